// orvan-remote snapshot against orvan-desk-sim over loopback: the whole road of one connection, from the
// monitor's side (exit code, progress, the picture) and from the desk's (what it received, in order).
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "DemoScreenCheck.h"
#include "Recording.h"
#include "SnapshotFixture.h"

namespace {

// Upper bound for each wait on the desk simulator's recording or notes after a snapshot run has
// ended; the run itself is bounded by its own --timeout.
constexpr int kDeskPatienceMs = 5000;

std::string Joined(const std::vector<std::string>& lines) {
    // An empty list gives "", so comparing the joined text with "" prints every difference at once
    // when a check fails.
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// The message as "TYPE field=value ...", for comparing sequences.
std::string Describe(const RecordedMessage& message, const std::vector<const char*>& fields) {
    // Fields are appended in the order given and read with Number; for example, a Conn with
    // display 0, width 1024, height 768 and kind 23 gives "Conn display=0 width=1024 height=768
    // kind=23".
    std::string text = message.type;
    for (const char* field : fields)
        text += std::string(" ") + field + "=" + std::to_string(message.Number(field));
    return text;
}

// Only touches (DTch) and keys (DKey) are kept, in recorded order, each with its own four fields.
// Pings, acknowledgements and connects are dropped, so the input order can be compared on its own.
std::vector<std::string> InputMessages(const std::vector<RecordedMessage>& messages) {
    std::vector<std::string> input;
    for (const RecordedMessage& message : messages) {
        if (message.type == "DTch")
            input.push_back(Describe(message, {"display", "action", "x", "y"}));
        else if (message.type == "DKey")
            input.push_back(Describe(message, {"display", "action", "code", "extra"}));
    }
    return input;
}

// An empty subclass that gives these tests their own suite name while they share the fixture's
// folder and run helpers.
class SnapshotRoad : public SnapshotFixture {};

TEST_F(SnapshotRoad, PictureShowsTheDemoScreenAndTheDeskHearsTheConnectSequence) {
    // The desk writes every message it receives to record.jsonl in the test's folder; a port of 0
    // means the simulator did not start.
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--name", "Road Test"});
    ASSERT_NE(desk.Port(), 0);
    const auto run = Snapshot(
        {desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10", "--log", PathOf("monitor.log")});
    // A failed run makes the picture and recording checks meaningless, so the test stops here and
    // prints the run's standard error.
    ASSERT_EQ(run->exitCode, 0) << run->err;
    // Progress is written to standard error; on success standard output stays empty.
    EXPECT_EQ(run->out, "");
    // Each phrase is only looked for as a substring, so their order is not checked. The trailing
    // space in "Wrote " matches the start of the final line, whatever file name follows it.
    for (const char* progress : {"Connecting...", "Requesting Information...", "Connecting Display...",
                                 "Waiting for the first frame...", "Wrote "})
        EXPECT_NE(run->err.find(progress), std::string::npos) << progress << "\n" << run->err;

    const QImage picture = Picture("screen.png");
    // With no --mode or --size the display is 1024 by 768, the same width and height the Conn
    // message is checked for below.
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    // A default-constructed expectation is the untouched demo screen, the baseline for runs that
    // send no input.
    EXPECT_EQ(Joined(DemoScreenDifferences(picture, {})), "");

    // The run can exit before the desk has recorded its disconnect, so the test waits for DCon to
    // appear before reading the file.
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs)) << desk.Notes();
    int badLines = 0;
    // badLines counts the recording lines ReadRecording could not parse; a clean recording has
    // none.
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"), &badLines);
    EXPECT_EQ(badLines, 0);
    // At least the information request, the connect and the disconnect must be there.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(messages[0].type, "DIRq") << TypeSequence(messages);
    EXPECT_EQ(messages[1].type, "Conn") << TypeSequence(messages);
    EXPECT_EQ(Describe(messages[1], {"display", "width", "height", "kind"}),
              "Conn display=0 width=1024 height=768 kind=23");
    // No --password was given, so the connect carries an empty password.
    EXPECT_EQ(messages[1].Text("password"), "");
    // The full frame's last batch asks for an acknowledgement; the desk's first token is 1.
    const std::vector<RecordedMessage> acks = OfType(messages, "DGCp");
    ASSERT_EQ(acks.size(), 1u) << TypeSequence(messages);
    EXPECT_EQ(Describe(acks[0], {"display", "token"}), "DGCp display=0 token=1");
    EXPECT_TRUE(acks[0].json.value("expected").toBool());
    // The surface was made before the desk's first batch, at the size the desk was told: no redraw request.
    EXPECT_TRUE(OfType(messages, "DDrw").empty()) << TypeSequence(messages);
    EXPECT_TRUE(OfType(messages, "ImgM").empty() && OfType(messages, "FntM").empty())
        << TypeSequence(messages);
    EXPECT_EQ(messages.back().type, "DCon") << TypeSequence(messages);
    EXPECT_EQ(messages.back().Number("display"), 0);
    // DCon must be both the last message and the only one of its kind.
    EXPECT_EQ(OfType(messages, "DCon").size(), 1u);

    const std::string log = ReadText("monitor.log");
    // The monitor's log ends its lines with "\r\n", and the port follows the address after a
    // comma.
    EXPECT_NE(log.find("Connecting to 127.0.0.1, " + std::to_string(desk.Port()) + "\r\n"), std::string::npos)
        << log;
    // After a normal run the Connected status has an empty reason and Disconnected gives "User
    // Disconnected".
    EXPECT_NE(log.find("Status changed to Connected - ()\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Status changed to Disconnected - (User Disconnected)\r\n"), std::string::npos) << log;
}

TEST_F(SnapshotRoad, PingsLeaveEverySecondWhileTheRunWaits) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl")});
    ASSERT_NE(desk.Port(), 0);
    // The title bar does not react to touches, so each half of the tap waits the whole settle time.
    const auto run = Snapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10", "--tap",
                               "512,10", "--settle-ms", "1700"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));

    const std::vector<RecordedMessage> pings = OfType(messages, "DPng");
    ASSERT_GE(pings.size(), 3u) << TypeSequence(messages);
    // ms is when the desk received the message; the first ping's gap is measured from the connect,
    // and at() throws if there was none.
    const int64_t connected = OfType(messages, "Conn").at(0).ms;
    for (size_t i = 0; i < pings.size(); ++i) {
        // Sequence numbers start at 0 and rise by one per ping, with none skipped.
        EXPECT_EQ(pings[i].Number("seq"), static_cast<int64_t>(i));
        EXPECT_EQ(pings[i].Number("display"), 0);
        // A ping a second on a 100 ms tick (the first tick of the connected state may carry up to 100 ms
        // from before it); generous above for a busy machine.
        const int64_t gap = pings[i].ms - (i == 0 ? connected : pings[i - 1].ms);
        // Example: Conn at 1000 ms and ping 0 at 1950 ms give a gap of 950, inside the allowed 800
        // to 2000.
        EXPECT_GE(gap, 800) << "ping " << i;
        EXPECT_LE(gap, 2000) << "ping " << i;
    }
    // A tap reaches the desk as a press (action 0) and then a release (action 1) at the same
    // point; the run typed nothing, so there is no DKey.
    EXPECT_EQ(InputMessages(messages), (std::vector<std::string>{"DTch display=0 action=0 x=512 y=10",
                                                                 "DTch display=0 action=1 x=512 y=10"}));
    EXPECT_TRUE(OfType(messages, "DDrw").empty()) << TypeSequence(messages);
    EXPECT_EQ(messages.back().type, "DCon") << TypeSequence(messages);
}

TEST_F(SnapshotRoad, TapsAndTypingReachTheDeskInOrderAndShowInThePicture) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl")});
    ASSERT_NE(desk.Port(), 0);
    // The centres of buttons 2 and 0 at the default display size.
    const Point stop = ButtonCentre(1024, 768, 2);
    const Point go = ButtonCentre(1024, 768, 0);
    // e acute ("\xC3\xA9") and the euro sign ("\xE2\x82\xAC") in UTF-8: characters of the desk's code page
    // (0xE9 and 0x80) without a key of their own on a US keyboard.
    const auto run =
        Snapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "10", "--tap", stop.Text(),
                  "--type", "Go 1\xC3\xA9\xE2\x82\xAC\n", "--tap", go.Text(), "--settle-ms", "400"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    EXPECT_NE(run->err.find("Tapping at " + stop.Text()), std::string::npos) << run->err;

    DemoExpectation expected;
    // Both tapped buttons show as lit in the picture.
    expected.litButtons = {0, 2};
    expected.currentCue = 1;  // GO steps to the second cue
    // Each multi-byte UTF-8 sequence from --type ends up as a single byte, and the closing newline
    // is not part of the typed text.
    expected.typed = "Go 1\xE9\x80";
    EXPECT_EQ(Joined(DemoScreenDifferences(Picture("screen.png"), expected)), "");

    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));
    // One tap as the desk records it: the press, then the release at the same point.
    const auto tap = [](const Point& at) {
        return std::vector<std::string>{
            "DTch display=0 action=0 x=" + std::to_string(at.x) + " y=" + std::to_string(at.y),
            "DTch display=0 action=1 x=" + std::to_string(at.x) + " y=" + std::to_string(at.y)};
    };
    // Key numbers: digits are 0 to 9, letters 10 to 35, Space 71, Enter 74; characters in Windows-1252.
    const auto key = [](int action, int code) {
        // A DKey line with display 0 and extra 0, for the given action and code.
        return "DKey display=0 action=" + std::to_string(action) + " code=" + std::to_string(code) +
               " extra=0";
    };
    // Traced: a key with its own code goes press (0), character (3) with its value, release (1);
    // 'G' uses code 16 = 10 + 6 and 'o' code 24 = 10 + 14, with no separate shift key. The two
    // characters without a key send only action 3, and Enter sends press and release with no
    // character message.
    std::vector<std::string> expectedInput = tap(stop);
    for (const std::string& line :
         {key(0, 16), key(3, 'G'), key(1, 16), key(0, 24), key(3, 'o'), key(1, 24), key(0, 71), key(3, ' '),
          key(1, 71), key(0, 1), key(3, '1'), key(1, 1), key(3, 0xE9), key(3, 0x80), key(0, 74), key(1, 74)})
        expectedInput.push_back(line);
    for (const std::string& line : tap(go))
        expectedInput.push_back(line);
    // Both sides are joined so a failure shows the whole sequence rather than the first differing
    // element.
    EXPECT_EQ(Joined(InputMessages(messages)), Joined(expectedInput));
    EXPECT_EQ(messages.back().type, "DCon") << TypeSequence(messages);
}

TEST_F(SnapshotRoad, VovuvozUzezirModeAsksForTheSmallDisplay) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl")});
    ASSERT_NE(desk.Port(), 0);
    const auto run = Snapshot(
        {desk.Address(), "--mode", "vovuvoz-uzezir", "--out", PathOf("screen.png"), "--timeout", "10"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    const QImage picture = Picture("screen.png");
    // The picture's size follows the mode: 480 by 320 here, the same size the Conn below must ask
    // for.
    ASSERT_EQ(picture.size(), QSize(480, 320));
    EXPECT_EQ(Joined(DemoScreenDifferences(picture, {})), "");
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    const std::vector<RecordedMessage> connects = OfType(ReadRecording(PathOf("record.jsonl")), "Conn");
    ASSERT_EQ(connects.size(), 1u);
    EXPECT_EQ(Describe(connects[0], {"display", "width", "height", "kind"}),
              "Conn display=0 width=480 height=320 kind=15");
}

TEST_F(SnapshotRoad, SizeOptionIsTheSizeADeskThatFollowsTheWindowIsGiven) {
    // --resizable makes the simulator take the monitor's size instead of its own.
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--resizable"});
    ASSERT_NE(desk.Port(), 0);
    const auto run =
        Snapshot({desk.Address(), "--size", "800x600", "--out", PathOf("screen.png"), "--timeout", "10"});
    ASSERT_EQ(run->exitCode, 0) << run->err;
    const QImage picture = Picture("screen.png");
    ASSERT_EQ(picture.size(), QSize(800, 600));
    EXPECT_EQ(Joined(DemoScreenDifferences(picture, {})), "");
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));
    ASSERT_EQ(OfType(messages, "Conn").size(), 1u);
    // The connect carries the --size values; kind stays 23, the same as with the default mode.
    EXPECT_EQ(Describe(OfType(messages, "Conn")[0], {"width", "height", "kind"}),
              "Conn width=800 height=600 kind=23");
    // A resize, if one goes out, only repeats the size the window has.
    for (const RecordedMessage& resize : OfType(messages, "DRSz"))
        EXPECT_EQ(Describe(resize, {"width", "height"}), "DRSz width=800 height=600");
}

TEST_F(SnapshotRoad, PasswordGoesToTheDeskAndAWrongOneExits3) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--password", "s3cret"});
    ASSERT_NE(desk.Port(), 0);
    const auto right =
        Snapshot({desk.Address(), "--password", "s3cret", "--out", PathOf("right.png"), "--timeout", "10"});
    EXPECT_EQ(right->exitCode, 0) << right->err;
    EXPECT_TRUE(Exists("right.png"));

    const auto wrong =
        Snapshot({desk.Address(), "--password", "guess", "--out", PathOf("wrong.png"), "--timeout", "10"});
    // A rejected password gives exit code 3, the desk's reason on standard error and no picture.
    EXPECT_EQ(wrong->exitCode, 3) << wrong->err;
    EXPECT_NE(wrong->err.find("Password Incorrect."), std::string::npos) << wrong->err;
    EXPECT_FALSE(Exists("wrong.png"));

    // The second run is the desk's connection 2; waiting until the desk notes it closed makes both
    // connections' messages present in the recording.
    ASSERT_TRUE(desk.WaitForNote("connection 2: closed", kDeskPatienceMs)) << desk.Notes();
    const std::vector<RecordedMessage> messages = ReadRecording(PathOf("record.jsonl"));
    std::vector<std::string> passwords;
    for (const RecordedMessage& connect : OfType(messages, "Conn"))
        passwords.push_back(connect.Text("password"));
    // One connect per run, in run order, each carrying the password exactly as it was given.
    EXPECT_EQ(passwords, (std::vector<std::string>{"s3cret", "guess"}));
    EXPECT_EQ(messages.back().type, "DCon") << TypeSequence(messages);
    // The last message is connection 2's disconnect, so the rejected run still tells the desk it
    // is leaving.
    EXPECT_EQ(messages.back().Number("conn"), 2);
}

TEST_F(SnapshotRoad, InterruptTellsTheDeskAndExits130) {
    // This scenario never sends a frame, so the run is still waiting when it is interrupted.
    DeskSimProcess desk({"--record", PathOf("record.jsonl"), "--scenario", "silent-after-connect"});
    ASSERT_NE(desk.Port(), 0);
    const auto run = StartSnapshot({desk.Address(), "--out", PathOf("screen.png"), "--timeout", "15"});
    // Polls every 10 ms, at most 500 times (about 5 s), stopping early once the run has ended or
    // its standard error shows it is waiting.
    for (int i = 0; i < 500 && run->Running() && run->err.find("Waiting for") == std::string::npos; ++i)
        ::usleep(10000);
    ASSERT_TRUE(run->Running()) << run->err;
    run->Interrupt();
    // Waits up to 5 s for the interrupted run to end.
    run->Finish(5000);
    // An interrupted run exits with 130, writes no picture, and the desk still receives a
    // disconnect.
    EXPECT_EQ(run->exitCode, 130) << run->err;
    EXPECT_FALSE(Exists("screen.png"));
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs)) << desk.Notes();
}

TEST_F(SnapshotRoad, NoDeskOnThePortExits2WithTheReason) {
    // A port that was free a moment ago: nothing listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is left at zero, so bind lets the system choose a free loopback port, which
    // getsockname reads back before the socket is closed.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    socklen_t size = sizeof local;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&local), &size);
    ::close(probe);
    // The port comes back in network byte order.
    const uint16_t port = ntohs(local.sin_port);
    const auto run =
        Snapshot({"127.0.0.1:" + std::to_string(port), "--out", PathOf("screen.png"), "--timeout", "10"});
    // A connection that cannot be made gives exit code 2 with the connect error on standard error.
    EXPECT_EQ(run->exitCode, 2) << run->err;
    EXPECT_NE(run->err.find("Disconnected. (OnConnect Error 10061)"), std::string::npos) << run->err;
    EXPECT_FALSE(Exists("screen.png"));
}

TEST_F(SnapshotRoad, PictureThatCannotBeWrittenExits6AndTheDeskIsStillTold) {
    DeskSimProcess desk({"--record", PathOf("record.jsonl")});
    ASSERT_NE(desk.Port(), 0);
    const auto run =
        Snapshot({desk.Address(), "--out", PathOf("no-such-folder/screen.png"), "--timeout", "10"});
    // Exit code 6 when the picture cannot be written; the desk is still told of the disconnect.
    EXPECT_EQ(run->exitCode, 6) << run->err;
    EXPECT_NE(run->err.find("cannot write"), std::string::npos) << run->err;
    ASSERT_TRUE(WaitForRecorded(PathOf("record.jsonl"), "DCon", kDeskPatienceMs));
}

}  // namespace
