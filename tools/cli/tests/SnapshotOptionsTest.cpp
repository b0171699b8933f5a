/*
 * Checks that ParseSnapshotOptions fills SnapshotOptions from command-line words. It covers the
 * defaults, both the "--opt value" and "--opt=value" spellings, the host:port split, tap and type
 * steps kept in order, and how --help ranks against errors. It also checks how Cp1252FromUtf8
 * replaces bad or unmapped input.
 */
#include <gtest/gtest.h>

#include "SnapshotOptions.h"

namespace {

// A parse error fails the calling test through EXPECT_EQ, but the options are still returned, so
// the test goes on checking them.
SnapshotOptions Parsed(const std::vector<std::string>& arguments) {
    const ParsedSnapshotOptions parsed = ParseSnapshotOptions(arguments);
    EXPECT_EQ(parsed.error, "");
    return parsed.options;
}

TEST(SnapshotOptions, DefaultsAreTheMonitorModeAndTheDesksPort) {
    // The one word that is not an option is the host. Without a ":port" part the port is 8811.
    const SnapshotOptions options = Parsed({"desk.local", "--out", "a.png"});
    EXPECT_EQ(options.host, "desk.local");
    EXPECT_EQ(options.port, 8811);
    EXPECT_EQ(options.outFile, "a.png");
    EXPECT_FALSE(options.vovuvozUzezir);
    EXPECT_EQ(options.width, 1024);
    EXPECT_EQ(options.height, 768);
    EXPECT_EQ(options.frames, 1u);
    EXPECT_EQ(options.timeoutMs, 20000u);
    EXPECT_EQ(options.settleMs, 500u);
    EXPECT_TRUE(options.steps.empty());
}

TEST(SnapshotOptions, ModeSizeAndEveryValueInBothSpellings) {
    const SnapshotOptions options =
        Parsed({"--mode=vovuvoz-uzezir", "10.0.0.9:9000", "--out=b.png", "--frames", "4", "--timeout=0.25",
                "--settle-ms", "0", "--password", "caf\xC3\xA9", "--log", "l.txt"});
    EXPECT_EQ(options.host, "10.0.0.9");
    EXPECT_EQ(options.port, 9000);
    EXPECT_TRUE(options.vovuvozUzezir);
    // The vovuvoz-uzezir mode brings its own 480 by 320 size when --size is absent.
    EXPECT_EQ(options.width, 480);
    EXPECT_EQ(options.height, 320);
    EXPECT_EQ(options.frames, 4u);
    EXPECT_EQ(options.timeoutMs, 250u);
    EXPECT_EQ(options.settleMs, 0u);
    EXPECT_EQ(options.password, "caf\xE9");  // the desk reads Windows-1252
    EXPECT_EQ(options.logFile, "l.txt");

    // --size wins over the mode's size wherever it stands.
    const SnapshotOptions sized =
        Parsed({"--size", "800x600", "h", "--out", "c.png", "--mode", "vovuvoz-uzezir"});
    EXPECT_EQ(sized.width, 800);
    EXPECT_EQ(sized.height, 600);
    EXPECT_TRUE(sized.vovuvozUzezir);
}

TEST(SnapshotOptions, TapsAndTypingKeepTheirOrder) {
    // Steps keep their command-line order across both kinds, and --type with empty text still adds
    // a step.
    const SnapshotOptions options =
        Parsed({"h", "--out", "d.png", "--tap", "1,2", "--type", "ab", "--tap", "1023,767", "--type", ""});
    ASSERT_EQ(options.steps.size(), 4u);
    EXPECT_EQ(options.steps[0].kind, SnapshotStep::Kind::Tap);
    EXPECT_EQ(options.steps[0].x, 1);
    EXPECT_EQ(options.steps[0].y, 2);
    EXPECT_EQ(options.steps[1].kind, SnapshotStep::Kind::Type);
    EXPECT_EQ(options.steps[1].text, "ab");
    EXPECT_EQ(options.steps[2].x, 1023);
    EXPECT_EQ(options.steps[2].y, 767);
    EXPECT_EQ(options.steps[3].text, "");
}

TEST(SnapshotOptions, HelpNeedsNothingElse) {
    const ParsedSnapshotOptions parsed = ParseSnapshotOptions({"--bogus-first-is-fine-after", "--help"});
    EXPECT_FALSE(parsed.options.help);  // the unknown option is reported first
    EXPECT_TRUE(ParseSnapshotOptions({"--help"}).options.help);
    EXPECT_EQ(ParseSnapshotOptions({"--help"}).error, "");
}

TEST(SnapshotOptions, Utf8ThatIsNotTextOrNotInTheCodePageBecomesQuestionMarks) {
    EXPECT_EQ(Cp1252FromUtf8("a\xE2\x82\xAC"
                             "b"),
              "a\x80"
              "b");                                    // the euro sign is 0x80
    EXPECT_EQ(Cp1252FromUtf8("\xE4\xB8\xAD"), "?");    // a character the code page lacks
    // Broken UTF-8 gives one '?' per byte of the bad sequence. A well-formed character that the
    // code page lacks gives a single '?'.
    EXPECT_EQ(Cp1252FromUtf8("\xC3"), "?");            // cut short
    EXPECT_EQ(Cp1252FromUtf8("\xC0\xAF"), "??");       // overlong
    EXPECT_EQ(Cp1252FromUtf8("\xED\xA0\x80"), "???");  // a surrogate
}

}  // namespace
