// The snapshot run on the fake platform: a scripted desk on an in-memory socket and a virtual clock, so
// every wait (frames, settle time, time-out, the connection's own receive time-out, the last send) is
// measured to the millisecond without sleeping.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "DeskPackets.h"
#include "FakePlatform.h"
#include "RecordingPlatform.h"
#include "GfxStream.h"
#include "MonitorMessages.h"
#include "PacketSplitter.h"
#include "SnapshotSession.h"

namespace {

// The display size asked for in every test. Each frame fills it exactly, from (0,0) to (kWidth-1,
// kHeight-1).
constexpr int kWidth = 64;
constexpr int kHeight = 48;

using fake::RecordingPlatform;

class SnapshotSessionTest : public ::testing::Test {
  protected:
    // Each test gets its own temporary folder. mkdtemp rewrites the XXXXXX of pattern in place, so
    // the buffer must be writable, and afterwards it holds the folder's path.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-session-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // The port is left at its default, which the first test checks is 8811.
        options.host = "127.0.0.1";
        options.outFile = m_folder + "/screen.png";
        options.width = kWidth;
        options.height = kHeight;
        options.timeoutMs = 5000;
        // As on a real platform, ordinary timers may fire 5 % early: the time-out and the settle time are
        // promised to the user and must still end no sooner than asked.
        platform.SetCoarseTimersEarly(true);
    }
    // The session is destroyed first, while the folder it writes into still exists.
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(m_folder);
    }

    // The callbacks store the exit code and every printed line. After the one pass that follows
    // Start, the session's socket exists and Socket() can reach it.
    void Start() {
        session = std::make_unique<SnapshotSession>(
            options, [this](int code) { exitCode = code; },
            [this](const std::string& line) { said += line + "\n"; });
        session->Start();
        NextPass();
    }
    // The event loop's next pass: the fake clock's smallest step.
    void NextPass() { platform.Advance(1); }
    // Moves to an absolute virtual time, so ms must not be earlier than NowMs().
    void AdvanceTo(uint64_t ms) { platform.Advance(ms - platform.NowMs()); }
    // Returns the socket opened most recently, so after a second Start it is the new run's socket.
    fake::FakeSocket& Socket() { return *platform.LastSocket(); }
    // Bytes from the desk, then the event loop's next pass.
    void Desk(const std::vector<uint8_t>& bytes) {
        Socket().PeerSend(bytes);
        NextPass();
    }
    // The TCP connect completes without error, then the desk answers the information request and
    // the display connect. Each answer arrives on its own pass.
    void ConnectDisplay(uint32_t code = desksim::kConnectOk, uint32_t deskFlags = 0) {
        Socket().PeerCompleteConnect(0);
        Desk(desksim::DeskInfoResponse(1, deskFlags, "test desk"));
        Desk(desksim::ConnectResponse(0, code, 1));
    }
    // One frame that fills the whole screen with a colour.
    void Frame(desksim::Rgb colour) {
        desksim::GfxStream gfx;
        gfx.Begin();
        gfx.FillRectRgb(0, 0, kWidth - 1, kHeight - 1, colour);
        gfx.End();
        gfx.Stop();
        Desk(desksim::GfxCommands(0, 0, gfx.Bytes()));
    }
    // What the monitor sent so far, decoded as the desk reads it.
    std::vector<desksim::MonitorMessage> Sent() {
        desksim::PacketSplitter splitter;
        const std::string& bytes = platform.Last().sent;
        splitter.Append({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
        std::vector<desksim::MonitorMessage> messages;
        while (auto packet = splitter.Next())
            messages.push_back(desksim::DecodeMonitorMessage(*packet));
        return messages;
    }
    std::string SentTypes() {
        std::string types;
        for (const desksim::MonitorMessage& message : Sent())
            types += (types.empty() ? "" : " ") + message.type;
        return types;
    }
    // Touches and keys as "DTch 0 5,6" and "DKey 3 97".
    std::vector<std::string> SentInput() {
        // Only touches and keys are kept; other messages are skipped.
        std::vector<std::string> input;
        for (const desksim::MonitorMessage& message : Sent()) {
            if (message.Is("DTch"))
                input.push_back("DTch " + std::to_string(*message.Number("action")) + " " +
                                std::to_string(*message.Number("x")) + "," +
                                std::to_string(*message.Number("y")));
            else if (message.Is("DKey"))
                input.push_back("DKey " + std::to_string(*message.Number("action")) + " " +
                                std::to_string(*message.Number("code")));
        }
        return input;
    }
    std::string ReadFile(const std::string& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    RecordingPlatform platform;
    SnapshotOptions options;
    std::unique_ptr<SnapshotSession> session;
    std::optional<int> exitCode;
    std::string said;
    std::string m_folder;
};

TEST_F(SnapshotSessionTest, FrameIsWrittenAtItsExactPixelsAndTheDeskIsToldLast) {
    options.logFile = m_folder + "/monitor.log";
    // frames is left at its default of 1, so the first frame ends the run.
    Start();
    EXPECT_EQ(Socket().ConnectHost(), "127.0.0.1");
    EXPECT_EQ(Socket().ConnectPort(), 8811);
    ConnectDisplay();
    EXPECT_FALSE(exitCode.has_value());
    Frame({200, 100, 50});
    ASSERT_EQ(exitCode, 0) << said;

    const QImage picture(QString::fromStdString(options.outFile));
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    // Checks two corners and an inner point. The mask drops the alpha byte, so only the colour is
    // compared.
    for (const QPoint point : {QPoint(0, 0), QPoint(kWidth - 1, kHeight - 1), QPoint(17, 33)})
        EXPECT_EQ(picture.pixel(point) & 0xFFFFFF, qRgb(200, 100, 50) & 0xFFFFFF);
    // Information request, display connect, and then DCon as the last message before the socket is
    // closed.
    EXPECT_EQ(SentTypes(), "DIRq Conn DCon");
    const std::vector<desksim::MonitorMessage> sent = Sent();
    // sent[1] is the Conn message, which carries the display size asked for.
    EXPECT_EQ(*sent[1].Number("width"), kWidth);
    EXPECT_EQ(*sent[1].Number("height"), kHeight);
    EXPECT_TRUE(platform.Last().closed);
    EXPECT_NE(said.find("Connecting...\nRequesting Information...\nConnecting Display...\n"
                        "Connected. Waiting for the first frame...\nWrote "),
              std::string::npos)
        << said;
    // The --log file records the status changes, from Connected through to the user's
    // disconnection.
    const std::string log = ReadFile(options.logFile);
    EXPECT_NE(log.find("Status changed to Connected - ()"), std::string::npos) << log;
    EXPECT_NE(log.find("Status changed to Disconnected - (User Disconnected)"), std::string::npos) << log;
}

TEST_F(SnapshotSessionTest, WaitsForTheNumberOfFramesAsked) {
    // With frames at 3, nothing is written before the third frame, and the file holds that frame's
    // colour.
    options.frames = 3;
    Start();
    ConnectDisplay();
    Frame({1, 1, 1});
    Frame({2, 2, 2});
    EXPECT_FALSE(exitCode.has_value());
    Frame({3, 3, 3});
    ASSERT_EQ(exitCode, 0) << said;
    EXPECT_EQ(QImage(QString::fromStdString(options.outFile)).pixel(5, 5) & 0xFFFFFF,
              qRgb(3, 3, 3) & 0xFFFFFF);
}

TEST_F(SnapshotSessionTest, TimeOutCountsFromTheStartAndEndsWith5) {
    // The time-out counts from Start, not from the connection made at 1000 ms. It ends at 5000 ms
    // and not at 4999 ms, even though coarse timers may fire early.
    options.timeoutMs = 5000;
    Start();
    AdvanceTo(1000);
    ConnectDisplay();
    AdvanceTo(4999);
    EXPECT_FALSE(exitCode.has_value());
    AdvanceTo(5000);
    ASSERT_EQ(exitCode, 5);
    // The text names the state and the number of frames shown so far.
    EXPECT_NE(said.find("no frame within 5 s: still waiting for the first frame (Connected, 0 shown)"),
              std::string::npos)
        << said;
    // No picture is written, yet the desk is still told with a final DCon.
    EXPECT_FALSE(std::filesystem::exists(options.outFile));
    EXPECT_EQ(Sent().back().type, "DCon");
}

TEST_F(SnapshotSessionTest, TimeOutWhileTheDisplayIsStillAskedForNamesTheState) {
    options.timeoutMs = 2500;
    Start();
    // The TCP connect completes but the desk never answers, so the run is still requesting
    // information when 2500 ms have passed.
    Socket().PeerCompleteConnect(0);
    AdvanceTo(2500);
    ASSERT_EQ(exitCode, 5);
    EXPECT_NE(said.find("(Requesting Information..., 0 shown)"), std::string::npos) << said;
}

// The connection's own 20 s receive time-out ends it first when --timeout is longer: that is the
// connection ending (state 1), not a missing frame.
TEST_F(SnapshotSessionTest, SilentDeskEndsTheConnectionAfterTwentySecondsWith2) {
    options.timeoutMs = 30000;
    Start();
    ConnectDisplay();
    // The desk goes quiet after connecting. At 20000 ms the connection is still open; by 20200 ms
    // it has ended with code 2, long before the 30 s time-out.
    AdvanceTo(20000);
    EXPECT_FALSE(exitCode.has_value());
    AdvanceTo(20200);
    ASSERT_EQ(exitCode, 2);
    EXPECT_NE(said.find("orvan-remote: Disconnected. (No ping for 20 seconds)"), std::string::npos) << said;
    // The connection ended silently: nothing follows the pings.
    EXPECT_EQ(Sent().back().type, "DPng");
}

TEST_F(SnapshotSessionTest, RefusalsEndWithTheirOwnCodesAndStateTexts) {
    struct Case {
        uint32_t response;
        int exitCode;
        const char* says;
    };
    // A failed display connect ends with 4 and a wrong password with 3. Both still send DCon after
    // Conn.
    for (const Case& c : {Case{desksim::kConnectFailed, 4, "orvan-remote: Display Connect Failed."},
                          Case{desksim::kPasswordInvalid, 3, "orvan-remote: Password Incorrect."}}) {
        // Each case starts a fresh session, so the stored exit code and lines are cleared first.
        exitCode.reset();
        said.clear();
        Start();
        ConnectDisplay(c.response);
        ASSERT_EQ(exitCode, c.exitCode);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(SentTypes(), "DIRq Conn DCon");
    }
}

TEST_F(SnapshotSessionTest, ConnectionThatFailsEndsWith2AndSendsNothing) {
    Start();
    // The connect completes with the platform's connection-refused error. It appears as 10061 both
    // in the state text and in SocketErrorText's words.
    Socket().PeerCompleteConnect(platform::kSocketConnectionRefused);
    NextPass();
    ASSERT_EQ(exitCode, 2);
    EXPECT_NE(said.find("Disconnected. (OnConnect Error 10061): Connection refused (10061)"),
              std::string::npos)
        << said;
    // Nothing is sent, because the connection never opened.
    EXPECT_EQ(SentTypes(), "");
}

TEST_F(SnapshotSessionTest, EachHalfOfATapWaitsForAFrameOrTheSettleTime) {
    options.settleMs = 500;
    // One tap at (5,6). Its press goes out as soon as the first frame arrives.
    options.steps = {{SnapshotStep::Kind::Tap, 5, 6, ""}};
    Start();
    ConnectDisplay();
    Frame({0, 0, 0});
    EXPECT_EQ(SentInput(), std::vector<std::string>{"DTch 0 5,6"});
    // No frame answers the press: the release waits the settle time.
    platform.Advance(499);
    EXPECT_EQ(SentInput().size(), 1u);
    platform.Advance(1);
    EXPECT_EQ(SentInput(), (std::vector<std::string>{"DTch 0 5,6", "DTch 1 5,6"}));
    // A frame answers the release: the picture is written at once, with that frame in it.
    platform.Advance(100);
    EXPECT_FALSE(exitCode.has_value());
    // This frame arrives after the release, so the picture is written at once without waiting out
    // the rest of the settle time.
    Frame({9, 8, 7});
    ASSERT_EQ(exitCode, 0) << said;
    EXPECT_EQ(QImage(QString::fromStdString(options.outFile)).pixel(0, 0) & 0xFFFFFF,
              qRgb(9, 8, 7) & 0xFFFFFF);
    EXPECT_EQ(Sent().back().type, "DCon");
}

TEST_F(SnapshotSessionTest, TypingSendsDownCharacterUpPerCharacterAndEnterWithoutCharacter) {
    options.settleMs = 100;
    // "a\n" makes two groups: 'a' as key down, character and key up (actions 0, 3 and 1), then
    // Enter as key down and key up only.
    options.steps = {{SnapshotStep::Kind::Type, 0, 0, "a\n"}};
    Start();
    ConnectDisplay();
    Frame({0, 0, 0});
    EXPECT_EQ(SentInput(), (std::vector<std::string>{"DKey 0 10", "DKey 3 97", "DKey 1 10"}));
    // No frame answers the first group, so the second follows after the 100 ms settle time. The
    // run ends another 100 ms later.
    platform.Advance(100);
    EXPECT_EQ(SentInput(),
              (std::vector<std::string>{"DKey 0 10", "DKey 3 97", "DKey 1 10", "DKey 0 74", "DKey 1 74"}));
    EXPECT_FALSE(exitCode.has_value());
    platform.Advance(100);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(SnapshotSessionTest, LastMessageWaitsForASocketThatIsFullBeforeItCloses) {
    Start();
    ConnectDisplay();
    // With a send limit of 0 the socket takes nothing, so the final DCon stays queued and the
    // socket stays open while it waits.
    Socket().SetSendLimit(0);
    Frame({0, 0, 0});
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_EQ(SentTypes(), "DIRq Conn");
    platform.Advance(300);
    EXPECT_FALSE(exitCode.has_value());
    EXPECT_FALSE(platform.Last().closed);
    // Once the socket can send again, DCon goes out. Only then is the socket closed and the run
    // ended with 0.
    Socket().PeerReadyToSend();
    platform.Advance(10);
    ASSERT_EQ(exitCode, 0);
    EXPECT_EQ(SentTypes(), "DIRq Conn DCon");
    EXPECT_TRUE(platform.Last().closed);
}

TEST_F(SnapshotSessionTest, SocketThatNeverTakesTheLastMessageIsClosedAfterASecond) {
    Start();
    ConnectDisplay();
    Socket().SetSendLimit(0);
    Frame({0, 0, 0});
    // Advancing 990 ms and then 10 ms shows that after one full second the socket is closed
    // anyway. The exit code is still 0, and a note is printed.
    platform.Advance(990);
    EXPECT_FALSE(exitCode.has_value());
    platform.Advance(10);
    ASSERT_EQ(exitCode, 0);
    EXPECT_TRUE(platform.Last().closed);
    EXPECT_NE(said.find("did not take the last messages"), std::string::npos) << said;
}

TEST_F(SnapshotSessionTest, InterruptTellsTheDeskAndEndsWith130) {
    Start();
    ConnectDisplay();
    // Interrupt ends the run at once with 130 and still tells the desk with DCon.
    session->Interrupt();
    ASSERT_EQ(exitCode, 130);
    EXPECT_EQ(SentTypes(), "DIRq Conn DCon");
    // Nothing more happens once the run is over.
    platform.Advance(30000);
    EXPECT_EQ(SentTypes(), "DIRq Conn DCon");
}

// A desk that follows the window is given the window's size, which is the display size asked for.
TEST_F(SnapshotSessionTest, DeskThatFollowsTheWindowGetsTheDisplaySize) {
    Start();
    // The desk reports the resizable flag, and the Conn message still carries the size asked for.
    ConnectDisplay(desksim::kConnectOk, desksim::kDeskFlagResizable);
    Frame({0, 0, 0});
    ASSERT_EQ(exitCode, 0);
    const desksim::MonitorMessage connect = Sent().at(1);
    EXPECT_EQ(*connect.Number("width"), kWidth);
    EXPECT_EQ(*connect.Number("height"), kHeight);
}

TEST_F(SnapshotSessionTest, PictureThatCannotBeWrittenEndsWith6) {
    // The "missing" folder is never created, so writing the picture fails with exit code 6. The
    // desk is still told with DCon.
    options.outFile = m_folder + "/missing/screen.png";
    Start();
    ConnectDisplay();
    Frame({0, 0, 0});
    ASSERT_EQ(exitCode, 6);
    EXPECT_NE(said.find("cannot write " + options.outFile), std::string::npos) << said;
    EXPECT_EQ(Sent().back().type, "DCon");
}

}  // namespace
