// orvan-remote: the command-line companion of the monitor, one subcommand a file.
#include <QCoreApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "Subcommands.h"
#include "platform/qt/QtEventBackend.h"

namespace {

const Subcommand kSubcommands[] = {
    {"discover", kDiscoverUsage, RunDiscover},
};

int Usage() {
    std::fputs("usage: orvan-remote <command> [options]\n\ncommands:\n", stderr);
    for (const Subcommand& command : kSubcommands)
        std::fputs(command.usage, stderr);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::QtEventBackend backend;  // installs itself for its lifetime

    if (argc < 2)
        return Usage();
    const std::string name = argv[1];
    const std::vector<std::string> arguments(argv + 2, argv + argc);
    int result = -1;
    for (const Subcommand& command : kSubcommands)
        if (name == command.name)
            result = command.run(arguments);
    return result < 0 ? Usage() : result;
}
