/*
 * Builds scenarios from their text names. One combined list of makers, with the ordinary scenarios
 * before the hostile ones, is built on first use. That list serves both the catalogue listing and
 * MakeScenario, so the help text and the lookup see the same names in the same order.
 */
#include <charconv>

#include "Scenario.h"
#include "ScenarioMakers.h"

namespace desksim {

namespace {

const std::vector<ScenarioMaker>& Makers() {
    static const std::vector<ScenarioMaker> makers = [] {
        std::vector<ScenarioMaker> all = OrdinaryScenarios();
        for (ScenarioMaker& maker : HostileScenarios())
            all.push_back(std::move(maker));
        return all;
    }();
    return makers;
}

}  // namespace

const std::vector<ScenarioEntry>& ScenarioCatalogue() {
    static const std::vector<ScenarioEntry> entries = [] {
        std::vector<ScenarioEntry> list;
        for (const ScenarioMaker& maker : Makers())
            list.push_back(maker.entry);
        return list;
    }();
    return entries;
}

std::unique_ptr<Scenario> MakeScenario(std::string_view scenarioText, std::string& error) {
    const size_t colon = scenarioText.find(':');
    // Without a colon, find returns npos and the whole text is the name; with a colon, only the
    // part before the first one is the name.
    const std::string_view name = scenarioText.substr(0, colon);
    for (const ScenarioMaker& maker : Makers()) {
        // Makers are tried in order, so if two share a name the first one wins.
        if (maker.entry.name != name)
            continue;
        uint32_t parameter = maker.defaultParameter;
        if (colon != std::string_view::npos) {
            const std::string_view text = scenarioText.substr(colon + 1);
            if (maker.entry.parameter.empty()) {
                error = "scenario '" + std::string(name) + "' takes no parameter";
                return nullptr;
            }
            const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), parameter);
            // The empty check rejects "NAME:"; a value beyond the uint32_t range fails as out of
            // range, and trailing text such as "5x" fails the end check.
            if (status != std::errc() || end != text.data() + text.size() || text.empty()) {
                error = "scenario '" + std::string(name) + "' needs a whole number after ':'";
                return nullptr;
            }
        }
        return maker.make(parameter);
    }
    error = "unknown scenario '" + std::string(name) + "'";
    return nullptr;
}

}  // namespace desksim
