/*
 * Tests command-line parsing and the send-failure log. ParseSimOptions takes the arguments without
 * the program name and returns options plus an error text, where an empty error means success. The
 * help text must name every option and scenario form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SendFailureLog.h"
#include "SimOptions.h"

namespace {

using namespace desksim;

TEST(SimOptions, DefaultsAreThoseOfARealDesk) {
    const ParsedOptions parsed = ParseSimOptions({});
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.port, 8811);
    EXPECT_EQ(parsed.options.locatePort, 8810);
    EXPECT_EQ(parsed.options.locateIntervalMs, 2000u);
    EXPECT_EQ(parsed.options.locateTo, (std::vector<std::string>{"127.255.255.255"}));
    EXPECT_TRUE(parsed.options.locate);
    EXPECT_EQ(parsed.options.scenario, "normal");
}

TEST(SimOptions, TakesEveryOptionInBothSpellings) {
    // Mixes the "--opt value" and "--opt=value" spellings. --locate-to splits a comma list, and an
    // empty value is accepted for --password though not for --record.
    const ParsedOptions parsed = ParseSimOptions(
        {"--name", "FOH 1", "--port=0", "--password", "", "--resizable", "--locate-to",
         "127.0.0.1,127.255.255.255", "--locate-from=127.0.0.2", "--locate-interval-ms=50", "--locate-port",
         "9000", "--no-locate", "--scenario", "stall-after-frames:4", "--record", "/tmp/r.jsonl"});
    ASSERT_EQ(parsed.error, "");
    const SimOptions& o = parsed.options;
    EXPECT_EQ(o.name, "FOH 1");
    EXPECT_EQ(o.port, 0);
    EXPECT_EQ(o.password, "");
    EXPECT_TRUE(o.resizable);
    EXPECT_EQ(o.locateTo, (std::vector<std::string>{"127.0.0.1", "127.255.255.255"}));
    EXPECT_EQ(o.locateFrom, "127.0.0.2");
    EXPECT_EQ(o.locateIntervalMs, 50u);
    EXPECT_EQ(o.locatePort, 9000);
    EXPECT_FALSE(o.locate);
    EXPECT_EQ(o.scenario, "stall-after-frames:4");
    EXPECT_EQ(o.recordFile, "/tmp/r.jsonl");
    EXPECT_TRUE(ParseSimOptions({"--help"}).options.help);
    EXPECT_TRUE(ParseSimOptions({"-h"}).options.help);
    EXPECT_TRUE(ParseSimOptions({"--version"}).options.version);
}

TEST(SimOptions, SaysWhatIsWrongWithBadArguments) {
    // Covers ports out of range (65536 and -1), trailing junk, missing values, and a zero locate
    // port or interval. Note that --port 0 itself is accepted. It also covers host names and
    // malformed addresses, values given to flags, unknown options and stray positional arguments.
    const std::vector<std::vector<std::string>> bad = {
        {"--port", "65536"},
        {"--port", "-1"},
        {"--port", "80x"},
        {"--port"},
        {"--locate-port", "0"},
        {"--locate-interval-ms", "0"},
        {"--locate-to", "localhost"},
        {"--locate-to", "127.0.0.1,"},
        {"--locate-to", "1.2.3.256"},
        {"--locate-to", "1.2.3"},
        {"--locate-to", "1..2.3"},
        {"--locate-from", "localhost"},
        {"--locate-from"},
        {"--scenario", "bogus"},
        {"--record", ""},
        {"--resizable=yes"},
        {"--version=2"},
        {"--frobnicate"},
        {"extra"},
    };
    for (const auto& arguments : bad) {
        const ParsedOptions parsed = ParseSimOptions(arguments);
        EXPECT_FALSE(parsed.error.empty()) << arguments.front();
    }
    // An unknown scenario's error names it in quotes.
    EXPECT_NE(ParseSimOptions({"--scenario", "bogus"}).error.find("unknown scenario 'bogus'"),
              std::string::npos);
}

TEST(SimOptions, HelpListsEveryOptionAndScenario) {
    const std::string help = SimHelpText();
    // "listening on port" is the start of the line SimProcess::Port reads from standard output.
    for (const char* word : {"--name", "--port", "--password", "--resizable", "--locate-to",
                             "--locate-interval-ms", "--no-locate", "--scenario", "--record", "--help",
                             "--version", "split-writes", "stall-after-frames:N", "listening on port"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// ShouldReport is true on a destination's first failure and false on repeats until Succeeded
// clears it. Each destination is tracked on its own.
TEST(SendFailureLog, ReportsADestinationOncePerRunOfFailures) {
    SendFailureLog log;
    EXPECT_TRUE(log.ShouldReport("255.255.255.255:8810"));
    EXPECT_FALSE(log.ShouldReport("255.255.255.255:8810"));
    EXPECT_TRUE(log.ShouldReport("127.255.255.255:8810"));
    log.Succeeded("255.255.255.255:8810");
    EXPECT_TRUE(log.ShouldReport("255.255.255.255:8810"));
}

}  // namespace
