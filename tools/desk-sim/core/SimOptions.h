#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace desksim {

struct SimOptions {
    std::string name = "Desk Simulator";
    uint16_t port = 8811;
    std::string password;
    bool resizable = false;
    // The machine's own listeners only: announcing on the show network is asked for by name
    // (--locate-to 255.255.255.255), so a demo or test run never broadcasts beyond this machine.
    std::vector<std::string> locateTo = {"127.255.255.255"};
    // The address locates are sent from (empty: the system's choice); monitors tell desks apart by it.
    std::string locateFrom;
    uint32_t locateIntervalMs = 2000;
    uint16_t locatePort = 8810;
    bool locate = true;
    std::string scenario = "normal";
    std::string recordFile;
    bool help = false;
    bool version = false;
};

struct ParsedOptions {
    SimOptions options;
    std::string error;  // empty when the arguments were good
};

// Arguments after the program name. Accepts "--option value" and "--option=value".
ParsedOptions ParseSimOptions(const std::vector<std::string>& arguments);

std::string SimHelpText();

// Whether the text is a dotted IPv4 address (four numbers 0 to 255).
bool IsDottedIpv4(const std::string& text);

}  // namespace desksim
