/*
 * Parses the simulator's command line into SimOptions and builds its help text. ParseSimOptions
 * walks the arguments in order and splits "--option=value" forms; otherwise it takes the next
 * argument as the value. It stops at the first bad argument and leaves its message in the result,
 * and a later repeat of an option overwrites the earlier one. Numbers go through ParseNumber with
 * a range for each option, addresses through SplitCommas and IsDottedIpv4, and a scenario name is
 * checked by building it once through MakeScenario. The help text lists the scenarios from that
 * same catalogue.
 */
#include "SimOptions.h"

#include <charconv>
#include <sstream>

#include "Scenario.h"

namespace desksim {

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T low, T high, T& out) {
    // The text is parsed as uint64_t whatever T is, so a value too large for T, such as 70000 for
    // a uint16_t port, is caught by the range check instead of wrapping on the cast below.
    uint64_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars into an unsigned type accepts no sign, space or trailing text, so "+5", "-5", "
    // 5" and "5 " all fail, as does an empty text.
    if (status != std::errc() || end != text.data() + text.size() || text.empty() || value < low ||
        value > high) {
        return false;
    }
    out = static_cast<T>(value);
    return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(text);
    while (std::getline(stream, part, ','))
        parts.push_back(part);
    // getline drops a final empty piece, so it is added back here: "a," gives "a" and "", "a,,b"
    // gives three parts, and "" gives none.
    if (!text.empty() && text.back() == ',')
        parts.push_back("");
    return parts;
}

}  // namespace

bool IsDottedIpv4(const std::string& text) {
    // Dots are turned into commas so that the comma splitter can be reused; "1.2.3." then splits
    // into four parts with an empty last one, which ParseNumber rejects.
    const std::vector<std::string> parts = SplitCommas([&] {
        std::string commas = text;
        for (char& c : commas) {
            if (c == '.')
                c = ',';
        }
        return commas;
    }());
    if (parts.size() != 4)
        return false;
    for (const std::string& part : parts) {
        unsigned value = 0;
        // The length limit rejects forms like "0010", while up to three digits with leading zeros,
        // as in "010", still pass.
        if (part.size() > 3 || !ParseNumber<unsigned>(part, 0, 255, value))
            return false;
    }
    return true;
}

ParsedOptions ParseSimOptions(const std::vector<std::string>& arguments) {
    ParsedOptions result;
    SimOptions& options = result.options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::string value;
        bool hasValue = false;
        // Only an option that starts with two dashes is split at its first equals sign; "-h=x"
        // stays whole and ends up as an unknown option.
        if (const size_t equals = option.find('=');
            option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option = option.substr(0, equals);
            hasValue = true;
        }
        // Takes the value from the split form, or else consumes the next argument whatever it
        // looks like, so "--name --port" names the desk "--port".
        const auto needValue = [&]() -> bool {
            if (hasValue)
                return true;
            if (i + 1 >= arguments.size()) {
                result.error = option + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        // Sets the error itself, so the caller only has to return the result when this gives
        // false.
        const auto takesNoValue = [&]() -> bool {
            if (hasValue)
                result.error = option + " takes no value";
            return !hasValue;
        };

        if (option == "--help" || option == "-h") {
            if (!takesNoValue())
                return result;
            options.help = true;
        } else if (option == "--version") {
            if (!takesNoValue())
                return result;
            options.version = true;
        } else if (option == "--resizable") {
            if (!takesNoValue())
                return result;
            options.resizable = true;
        } else if (option == "--no-locate") {
            if (!takesNoValue())
                return result;
            options.locate = false;
        } else if (option == "--name") {
            if (!needValue())
                return result;
            options.name = value;
        } else if (option == "--password") {
            if (!needValue())
                return result;
            options.password = value;
        } else if (option == "--record") {
            if (!needValue())
                return result;
            // An empty name would leave recording off, since main opens a file only for a
            // non-empty name, so it is reported as an error instead.
            if (value.empty()) {
                result.error = "--record needs a file name";
                return result;
            }
            options.recordFile = value;
        } else if (option == "--port" || option == "--locate-port") {
            if (!needValue())
                return result;
            uint16_t port = 0;
            // A listening port of 0 is allowed, and the system then picks a free one, while a
            // locate destination port must be at least 1.
            if (!ParseNumber<uint16_t>(value, option == "--port" ? 0 : 1, 65535, port)) {
                result.error = option + " needs a port number, not '" + value + "'";
                return result;
            }
            (option == "--port" ? options.port : options.locatePort) = port;
        } else if (option == "--locate-interval-ms") {
            if (!needValue())
                return result;
            if (!ParseNumber<uint32_t>(value, 10, 3600000, options.locateIntervalMs)) {
                result.error = "--locate-interval-ms needs a number of milliseconds from 10 to 3600000";
                return result;
            }
        } else if (option == "--locate-to") {
            if (!needValue())
                return result;
            options.locateTo = SplitCommas(value);
            // Each address is checked before the emptiness test; an empty list can only come from
            // an empty value, because "," yields two empty addresses that fail this check.
            for (const std::string& address : options.locateTo) {
                if (!IsDottedIpv4(address)) {
                    result.error = "--locate-to needs dotted IPv4 addresses, not '" + address + "'";
                    return result;
                }
            }
            if (options.locateTo.empty()) {
                result.error = "--locate-to needs at least one address";
                return result;
            }
        } else if (option == "--locate-from") {
            if (!needValue())
                return result;
            if (!IsDottedIpv4(value)) {
                result.error = "--locate-from needs a dotted IPv4 address, not '" + value + "'";
                return result;
            }
            options.locateFrom = value;
        } else if (option == "--scenario") {
            if (!needValue())
                return result;
            std::string error;
            // The scenario built here is thrown away and only its text is kept; main builds it
            // again from that text.
            if (!MakeScenario(value, error)) {
                result.error = "--scenario: " + error;
                return result;
            }
            options.scenario = value;
        } else {
            // The argument is reported as it was given, including any "=value" part.
            result.error = "unknown option '" + arguments[i] + "'";
            return result;
        }
    }
    return result;
}

std::string SimHelpText() {
    std::string text =
        "Usage: orvan-desk-sim [OPTIONS]\n"
        "\n"
        "A simulated lighting desk: announces itself with locate datagrams on UDP 8810 and serves the "
        "display\n"
        "protocol on a TCP port with a demo screen that reacts to touches and keys.\n"
        "\n"
        "Options:\n"
        "  --name NAME               desk name in the locates and the title bar (default \"Desk "
        "Simulator\")\n"
        "  --port PORT               TCP port to serve (default 8811); 0 takes a free port. The first line "
        "of\n"
        "                            output is always \"listening on port PORT\"\n"
        "  --password TEXT           ask monitors for this display password (wrong: code 3)\n"
        "  --resizable               tell monitors the screen follows their window size\n"
        "  --locate-to ADDR[,ADDR]   where locates go (default 127.255.255.255, this machine only;\n"
        "                            add 255.255.255.255 to announce on the local network)\n"
        "  --locate-from ADDR        send locates from this address of the machine, such as 127.0.0.2\n"
        "  --locate-interval-ms MS   time between locates (default 2000)\n"
        "  --locate-port PORT        UDP port locates go to (default 8810; for tests)\n"
        "  --no-locate               send no locates\n"
        "  --scenario NAME[:N]       behave as the scenario says (default normal); see below\n"
        "  --record FILE             write every message received as one JSON object a line\n"
        "  --help                    show this text\n"
        "  --version                 show the program's version\n"
        "\n"
        "Scenarios:\n";
    for (const ScenarioEntry& entry : ScenarioCatalogue()) {
        std::string name(entry.name);
        if (!entry.parameter.empty()) {
            // Not ":" + std::string(...): GCC 12 at -O3 warns falsely (-Wrestrict) on a text put before a
            // temporary.
            name += ':';
            name += entry.parameter;
        }
        // Names are padded to 26 characters so that the summaries line up with the option
        // descriptions after the two-space indent, and a longer name gets a single space. Example:
        // a 10-character name gets 16 spaces.
        text += "  " + name + std::string(name.size() < 26 ? 26 - name.size() : 1, ' ') +
                std::string(entry.summary) + "\n";
    }
    text +=
        "\n"
        "Exit status: 0 after a signal, --help or --version, 1 for bad arguments, 2 when the port or the\n"
        "record file cannot be opened.\n";
    return text;
}

}  // namespace desksim
