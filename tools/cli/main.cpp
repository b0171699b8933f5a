// orvan-remote: the command-line companion of the monitor, one subcommand a file.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "Subcommands.h"
#include "platform/qt/QtEventBackend.h"
#include "resources/Version.h"

namespace {

// The usage lines are printed in the order of this table.
const Subcommand kSubcommands[] = {
    {"discover", kDiscoverUsage, RunDiscover},
    {"snapshot", kSnapshotUsage, RunSnapshot},
};

void PrintUsage(std::FILE* to) {
    std::fputs(
        "usage: orvan-remote <command> [options]\n"
        "       orvan-remote --help | --version\n\ncommands:\n",
        to);
    for (const Subcommand& command : kSubcommands)
        std::fputs(command.usage, to);
    std::fputs("\n'orvan-remote <command> --help' tells more of one command.\n", to);
}

// A usage error prints the full usage to stderr and gives exit code 1.
int Usage() {
    PrintUsage(stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::QtEventBackend backend;  // installs itself for its lifetime

    // Giving no command name at all is a usage error.
    if (argc < 2)
        return Usage();
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return 0;
    }
    if (name == "--version") {
        std::printf("orvan-remote %s\n", ORVAN_VERSION);
        return 0;
    }
    // The subcommand gets every word after its name, and argv[1] itself is left out.
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    // The value stays -1 when no name matches, so an unknown command prints the usage and exits
    // with 1. A subcommand that returns a negative code ends the same way.
    int result = -1;
    for (const Subcommand& command : kSubcommands)
        if (name == command.name)
            result = command.run(arguments);
    return result < 0 ? Usage() : result;
}
