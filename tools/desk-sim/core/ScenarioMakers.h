#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Scenario.h"

namespace desksim {

// How the catalogue makes one scenario; `parameter` is N of NAME:N, or the default when none was given.
struct ScenarioMaker {
    ScenarioEntry entry;
    uint32_t defaultParameter = 0;
    std::function<std::unique_ptr<Scenario>(uint32_t parameter)> make;
};

// The well-behaved and the merely unhelpful desks.
std::vector<ScenarioMaker> OrdinaryScenarios();
// Desks that break the protocol's rules, for proving that a monitor survives them.
std::vector<ScenarioMaker> HostileScenarios();

}  // namespace desksim
