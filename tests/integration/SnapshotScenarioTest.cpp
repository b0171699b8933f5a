// Every scenario of orvan-desk-sim that serves a display, met by orvan-remote snapshot: each ends with the
// exit code and the words it should, and a picture only when the desk's screen really arrived.
#include <gtest/gtest.h>

#include <set>

#include "DemoScreenCheck.h"
#include "Recording.h"
#include "SnapshotFixture.h"

namespace {

constexpr int kDeskPatienceMs = 5000;

enum class Shows { None, Written, DemoScreen };

struct ScenarioCase {
    const char* scenario;
    std::vector<std::string> options;
    // Every time-out stays well below the monitor's 20 s receive time-out, so the two never race.
    const char* timeout;
    int exitCode;
    const char* says;
    Shows picture;
    bool deskHearsDisconnect;  // the desk still reads when the run ends
    const char* logSays = nullptr;
};

std::string CaseName(const ::testing::TestParamInfo<ScenarioCase>& info) {
    std::string name = info.param.scenario;
    for (char& c : name)
        if (c == '-' || c == ':')
            c = '_';
    return name;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

const ScenarioCase kCases[] = {
    {"normal", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    // The monitor connects the display after waiting 3 s for the desk's information.
    {"no-desk-info", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    {"refuse", {}, "10", 4, "orvan-remote: Display Connect Failed.", Shows::None, true},
    {"silent-after-connect",
     {},
     "2",
     5,
     "orvan-remote: no frame within 2 s: still waiting for the first frame (Connected, 0 shown)",
     Shows::None,
     true},
    {"stall-after-frames",
     {"--frames", "2"},
     "2",
     5,
     "still waiting for 2 frames (Connected, 1 shown)",
     Shows::None,
     true},
    {"split-writes", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    {"garbage-between-packets", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    // The first frame finds nothing uploaded; the second comes after what the monitor asked for. Whether it
    // is complete depends on how the requests were split into reads, so only the writing is checked here.
    {"lazy-uploads", {"--frames", "2"}, "10", 0, "Wrote ", Shows::Written, true},
    {"huge-length", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    {"short-length", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    {"bad-version", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    // The desk closing the stream is only logged; the connection waits for the receive time-out.
    {"close-mid-packet",
     {},
     "2",
     5,
     "(Connected, 0 shown)",
     Shows::None,
     false,
     "CRemoteDisplay::OnClose(0)"},
    {"reset",
     {"--frames", "2"},
     "2",
     5,
     "(Connected, 1 shown)",
     Shows::None,
     false,
     "CRemoteDisplay::OnClose(10054)"},
    {"stop-reading", {}, "10", 0, "Wrote ", Shows::DemoScreen, false},
    {"trickled-upload:5", {}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    // Its malformed batches close one frame of their own before the real one.
    {"bad-gfx", {"--frames", "2"}, "10", 0, "Wrote ", Shows::DemoScreen, true},
    // One batch naming objects that never come is a frame of its own before the real one.
    {"never-uploaded-ids", {"--frames", "2"}, "10", 0, "Wrote ", Shows::DemoScreen, true},
};

class SnapshotScenario : public SnapshotFixture, public ::testing::WithParamInterface<ScenarioCase> {};

TEST_P(SnapshotScenario, EndsWithItsExitCodeAndWords) {
    const ScenarioCase& c = GetParam();
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--scenario", c.scenario});
    ASSERT_NE(desk.Port(), 0) << desk.Notes();
    std::vector<std::string> arguments{desk.Address(), "--out", PathOf("screen.png"), "--timeout",
                                       c.timeout,      "--log", PathOf("monitor.log")};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const auto run = Snapshot(arguments);

    EXPECT_EQ(run->exitCode, c.exitCode) << run->err;
    EXPECT_NE(run->err.find(c.says), std::string::npos) << run->err;
    EXPECT_EQ(Exists("screen.png"), c.picture != Shows::None);
    if (c.picture == Shows::DemoScreen) {
        const QImage picture = Picture("screen.png");
        EXPECT_EQ(Joined(DemoScreenDifferences(picture, {})), "");
        // What hostile batches would paint, were they obeyed.
        EXPECT_EQ(CountColour(picture, qRgb(255, 0, 255)), 0);
    }
    if (c.logSays != nullptr) {
        EXPECT_NE(ReadText("monitor.log").find(c.logSays), std::string::npos) << ReadText("monitor.log");
    }
    if (c.deskHearsDisconnect) {
        ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs)) << desk.Notes();
        const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));
        EXPECT_EQ(messages.back().type, "DCon") << TypeSequence(messages);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, SnapshotScenario, ::testing::ValuesIn(kCases), CaseName);

class SnapshotScenarioDetail : public SnapshotFixture {};

TEST_F(SnapshotScenarioDetail, DeskWithoutInformationGetsTheDisplayRequestAfterThreeSeconds) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--scenario", "no-desk-info"});
    ASSERT_NE(desk.Port(), 0);
    const auto run = Snapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    const size_t asking = run->err.find("Requesting Information...");
    ASSERT_NE(asking, std::string::npos) << run->err;
    EXPECT_NE(run->err.find("Connecting Display...", asking), std::string::npos) << run->err;
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));
    ASSERT_GE(messages.size(), 2u);
    ASSERT_EQ(messages[0].type, "DIRq");
    ASSERT_EQ(messages[1].type, "Conn");
    const int64_t waited = messages[1].ms - messages[0].ms;
    EXPECT_GT(waited, 3000);
    EXPECT_LT(waited, 6000);  // the wait is checked on a 100 ms tick; room for a busy machine
}

TEST_F(SnapshotScenarioDetail, StalledDeskLeavesATapUnansweredAndThePictureAsItWas) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--scenario", "stall-after-frames"});
    ASSERT_NE(desk.Port(), 0);
    const Point go = ButtonCentre(1024, 768, 0);
    const auto run = Snapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10", "--tap",
                               go.Text(), "--settle-ms", "300"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    EXPECT_EQ(Joined(DemoScreenDifferences(Picture("screen.png"), {})), "");
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    EXPECT_EQ(OfType(ReadRecording(PathOf("record.jsonl")), "DTch").size(), 2u);
}

TEST_F(SnapshotScenarioDetail, MonitorAsksForWhatADeskNeverUploaded) {
    for (const char* scenario : {"lazy-uploads", "never-uploaded-ids"}) {
        SCOPED_TRACE(scenario);
        DeskSimProcess desk({"--record", PathOf(std::string(scenario) + ".jsonl"), "--scenario", scenario});
        ASSERT_NE(desk.Port(), 0);
        const auto run =
            Snapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10", "--frames", "2"});
        ASSERT_EQ(run->exitCode, 0) << run->err;
        ASSERT_TRUE(WaitForRecorded(PathOf(std::string(scenario) + ".jsonl"), "DCon", kDeskPatienceMs));
        const std::vector<RecordedMessage> messages = ReadRecording(PathOf(std::string(scenario) + ".jsonl"));
        std::set<int64_t> images, fonts;
        for (const RecordedMessage& message : OfType(messages, "ImgM"))
            images.insert(message.Number("id"));
        for (const RecordedMessage& message : OfType(messages, "FntM"))
            fonts.insert(message.Number("id"));
        if (std::string(scenario) == "lazy-uploads") {
            // Spectrum, stage picture, background tile; the small font (the large one waits for typing).
            EXPECT_EQ(images, (std::set<int64_t>{1, 2, 3})) << TypeSequence(messages);
            EXPECT_EQ(fonts, (std::set<int64_t>{1})) << TypeSequence(messages);
        } else {
            EXPECT_EQ(images, (std::set<int64_t>{900, 901})) << TypeSequence(messages);
            EXPECT_EQ(fonts, (std::set<int64_t>{900})) << TypeSequence(messages);
        }
    }
}

}  // namespace
