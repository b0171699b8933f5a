// orvan-remote snapshot's command line: what it refuses before touching the network, and its help.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

std::unique_ptr<ProgramRun> Remote(const std::vector<std::string>& arguments) {
    // ORVAN_REMOTE_PATH is supplied by the build; the arguments follow the program path in the
    // order given.
    std::vector<std::string> commandLine{ORVAN_REMOTE_PATH};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    auto run = std::make_unique<ProgramRun>(commandLine);
    // Waits up to 5 s; each case here is expected to end before any connection is tried.
    run->Finish(5000);
    return run;
}

// Every bad command line must give exit code 1, its own reason and the usage line on standard
// error, and nothing on standard output.
TEST(SnapshotUsage, BadArgumentsExitWith1AndSayWhy) {
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    // A port of 0, a port of 70000 and an empty host all give the HOST:PORT message, and a --size
    // width of 5000 is refused like a malformed size.
    const Case cases[] = {
        {{"snapshot"}, "which desk?"},
        {{"snapshot", "127.0.0.1"}, "--out FILE.png is required"},
        {{"snapshot", "127.0.0.1", "127.0.0.2", "--out", "x.png"}, "one desk only"},
        {{"snapshot", "127.0.0.1:0", "--out", "x.png"}, "HOST:PORT"},
        {{"snapshot", "127.0.0.1:70000", "--out", "x.png"}, "HOST:PORT"},
        {{"snapshot", ":8811", "--out", "x.png"}, "HOST:PORT"},
        {{"snapshot", "127.0.0.1", "--out"}, "--out needs a value"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--mode", "wall"},
         "--mode is monitor or vovuvoz-uzezir"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--size", "0x10"}, "--size is WIDTHxHEIGHT"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--size", "5000x10"}, "--size is WIDTHxHEIGHT"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--size", "640"}, "--size is WIDTHxHEIGHT"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--frames", "0"}, "--frames needs a number"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--timeout", "0"}, "--timeout needs seconds"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--timeout", "1.2345"}, "--timeout needs seconds"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--timeout", "-3"}, "--timeout needs seconds"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--settle-ms", "x"}, "--settle-ms needs milliseconds"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--tap", "10"}, "--tap is X,Y"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--tap", "1024,0"}, "outside the 1024x768 display"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--tap", "-1,5"}, "outside the 1024x768 display"},
        // The smaller mode's display is what the tap must fall on, whatever the order of the options.
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--tap", "500,10", "--mode", "vovuvoz-uzezir"},
         "outside the 480x320 display"},
        {{"snapshot", "127.0.0.1", "--out", "x.png", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        const auto run = Remote(c.arguments);
        // The arguments are joined with spaces so a failure names the case.
        std::string shown;
        for (const std::string& argument : c.arguments)
            shown += argument + " ";
        EXPECT_EQ(run->exitCode, 1) << shown << run->err;
        EXPECT_NE(run->err.find(c.says), std::string::npos) << shown << run->err;
        // The usage text follows the reason on standard error.
        EXPECT_NE(run->err.find("usage: orvan-remote snapshot"), std::string::npos) << shown;
        EXPECT_EQ(run->out, "") << shown;
    }
}

// Help goes to standard output with exit code 0, for snapshot's own help, for the overall help and
// for discover's help.
TEST(SnapshotUsage, HelpGoesToStandardOutput) {
    const auto snapshot = Remote({"snapshot", "--help"});
    EXPECT_EQ(snapshot->exitCode, 0);
    for (const char* text :
         {"--out FILE.png", "--tap X,Y", "--settle-ms", "Exit status", "5  the frames did not come"})
        EXPECT_NE(snapshot->out.find(text), std::string::npos) << text << "\n" << snapshot->out;

    const auto overall = Remote({"--help"});
    EXPECT_EQ(overall->exitCode, 0);
    // The overall help lists each subcommand indented by two spaces.
    EXPECT_NE(overall->out.find("  discover "), std::string::npos) << overall->out;
    EXPECT_NE(overall->out.find("  snapshot HOST[:PORT]"), std::string::npos) << overall->out;

    const auto discover = Remote({"discover", "--help"});
    EXPECT_EQ(discover->exitCode, 0);
    EXPECT_NE(discover->out.find("usage: orvan-remote discover"), std::string::npos) << discover->out;
}

TEST(SnapshotUsage, VersionNamesTheProgramOnStandardOutput) {
    const auto version = Remote({"--version"});
    EXPECT_EQ(version->exitCode, 0);
    // PROJECT_VERSION comes from the build; the version is the whole of standard output, ending in
    // a newline, and standard error stays empty.
    EXPECT_EQ(version->out, std::string("orvan-remote ") + PROJECT_VERSION + "\n");
    EXPECT_EQ(version->err, "");
    EXPECT_NE(Remote({"--help"})->out.find("--version"), std::string::npos);
}

}  // namespace
