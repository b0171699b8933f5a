// orvan-desk-sim: a simulated desk for demos, tests and benchmarks.
#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DeskServer.h"
#include "LocateSender.h"
#include "QuitOnSignal.h"
#include "RecordFile.h"
#include "Scenario.h"
#include "SimOptions.h"
#include "resources/Version.h"

// Exits with 1 for bad arguments, 0 for help and version, and 2 when the record file, the port or
// the locates cannot be set up; otherwise it runs the Qt event loop until that loop quits.
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const desksim::ParsedOptions parsed = desksim::ParseSimOptions(arguments);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "orvan-desk-sim: %s\nTry 'orvan-desk-sim --help'.\n", parsed.error.c_str());
        return 1;
    }
    const desksim::SimOptions& options = parsed.options;
    // Help and version are answered before the Qt application exists, so they never need an event
    // loop.
    if (options.help) {
        std::fputs(desksim::SimHelpText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("orvan-desk-sim %s\n", ORVAN_VERSION);
        return 0;
    }

    QCoreApplication app(argc, argv);
    QuitOnSignal quitOnSignal;

    std::string error;
    // A scenario named on the command line was already built once while parsing. It is declared
    // before server and locate, which are both given it, so it is destroyed after them.
    const std::unique_ptr<desksim::Scenario> scenario = desksim::MakeScenario(options.scenario, error);
    desksim::RecordFile record;
    // The record file is opened, and emptied, before the port is taken. When no file was named,
    // recording stays off and the server gets a null pointer.
    if (!options.recordFile.empty() && !record.Open(options.recordFile, error)) {
        std::fprintf(stderr, "orvan-desk-sim: cannot write %s: %s\n", options.recordFile.c_str(),
                     error.c_str());
        return 2;
    }

    const desksim::DeskIdentity identity{options.name, options.password, options.resizable};
    DeskServer server(identity, *scenario, record.IsOpen() ? &record : nullptr);
    if (!server.Listen(options.port, error)) {
        std::fprintf(stderr, "orvan-desk-sim: cannot listen on TCP port %u: %s\n", options.port,
                     error.c_str());
        return 2;
    }
    // Tests that start the simulator on port 0 read the port from this first line.
    std::printf("listening on port %u\n", server.Port());
    // The flush sends the port line out at once even when stdout is a pipe; server.Port() gives
    // the port actually bound, not options.port, which matters when 0 was asked for.
    std::fflush(stdout);
    std::fprintf(stderr, "orvan-desk-sim: desk \"%s\", scenario %s%s\n", options.name.c_str(),
                 options.scenario.c_str(), options.password.empty() ? "" : ", password set");

    std::unique_ptr<LocateSender> locate;
    if (options.locate) {
        // The locates advertise the real port from server.Port() and whether a password is set.
        locate = std::make_unique<LocateSender>(
            options.locateTo, options.locateFrom, options.locatePort, options.locateIntervalMs,
            desksim::LocateInfo{options.name, !options.password.empty(), server.Port()}, *scenario);
        if (!locate->Start()) {
            std::fprintf(stderr, "orvan-desk-sim: cannot send locates from %s\n", options.locateFrom.c_str());
            return 2;
        }
    }
    return app.exec();
}
