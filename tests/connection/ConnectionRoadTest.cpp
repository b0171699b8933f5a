/*
 * Each test drives a CRemoteDisplay through the fixture: Connect starts the socket, Desk() plays
 * the peer, DeskSends feeds bytes as if received, TakeSent and TakeSentTypes drain what the
 * display wrote, and platform.Advance moves the fake clock in milliseconds so timers fire at known
 * moments. The timings checked show a single timer ticking in 100 ms steps that sends a ping each
 * second once connected, moves the status from green to yellow to red as silence grows, and ends
 * the connection after 20 seconds without anything heard, or 60 while the socket is still
 * connecting. A second group uses a page that ends the connection from inside the receive
 * notification.
 */
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

// The road of one connection on the fake backend: connect, desk info, display connect, pings,
// time-outs and how the connection ends.

namespace {

using display_test::DisplayFixture;
using State = CRemoteDisplay;

class ConnectionRoad : public DisplayFixture {};

TEST_F(ConnectionRoad, ConnectStartsAnAsynchronousConnectToTheDesk) {
    Connect();
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    EXPECT_EQ(Desk().ConnectHost(), "127.0.0.1");
    EXPECT_EQ(Desk().ConnectPort(), 8811);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_GREEN);
    // The page is told the green status (value 1) once, on connect.
    EXPECT_EQ(page.statusIcons, std::vector<int32_t>{1});
    const std::string text = LogText();
    EXPECT_NE(text.find("Connecting to 127.0.0.1, 8811\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Connect...\r\n"), std::string::npos);
    EXPECT_NE(text.find("Connecting.\r\n"), std::string::npos);
    EXPECT_NE(text.find("Status changed to Connecting Socket - ()\r\n"), std::string::npos);
    // Nothing is written until the socket reports it is connected.
    EXPECT_TRUE(TakeSent().empty());
}

TEST_F(ConnectionRoad, SocketConnectedAsksForDeskInfoWithAnEmptyPacket) {
    Connect();
    Desk().PeerCompleteConnect(0);
    EXPECT_EQ(display.GetState(), State::STATE_GET_DESK_INFO);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "DIRq");
    // A length of 16 is the bare header, so the request carries no payload.
    EXPECT_EQ(sent[0].length, 16u);
    EXPECT_EQ(sent[0].version, 1u);
    EXPECT_NE(LogText().find("CRemoteDisplay::OnConnect(0)\r\n"), std::string::npos);
}

TEST_F(ConnectionRoad, DeskInfoAnswerSendsTheConnectRequestByteForByte) {
    Connect();
    Desk().PeerCompleteConnect(0);
    TakeSent();
    DeskSends(DeskInfo(0, 0x1234, "Orvan desk"));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(display.Connection().GetRemoteValue(), 0x1234);
    EXPECT_EQ(display.Connection().GetDeskInfo(), "Orvan desk");
    EXPECT_EQ(display.remoteValues, std::vector<uint16_t>{0x1234});
    // 16 header bytes + four 4-byte words + an empty string and its terminating zero = 33.
    // substr(16) skips the 16-byte desk info request sent before it.
    const std::string expected = desk::PacketWriter("Conn").U32(0).U32(1024).U32(768).U32(23).Str("").Bytes();
    ASSERT_EQ(expected.size(), 33u);
    EXPECT_EQ(Stream().sent.substr(16), expected);
}

TEST_F(ConnectionRoad, ConnectRequestCarriesThePasswordAndTheKindOfTheMode) {
    display.SetRemoteSize(480, 320, false);
    Connect("secret", true);
    Desk().PeerCompleteConnect(0);
    TakeSent();
    DeskSends(DeskInfo());
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // 16 header + 16 for the four words + "secret" (6) + terminator (1) = 39. Size comes from
    // SetRemoteSize, and with these flags the fourth word is 15 rather than the 23 of the default
    // case.
    EXPECT_EQ(sent[0].length, 39u);
    EXPECT_EQ(sent[0].U32(4), 480u);
    EXPECT_EQ(sent[0].U32(8), 320u);
    EXPECT_EQ(sent[0].U32(12), 15u);
    EXPECT_EQ(sent[0].payload.substr(16), std::string("secret\0", 7));
    // The password is cleared once it has been sent.
    EXPECT_TRUE(display.Connection().GetPassword().empty());
}

TEST_F(ConnectionRoad, WithoutDeskInfoTheConnectRequestGoesAfterALittleMoreThanThreeSeconds) {
    Connect();
    Desk().PeerCompleteConnect(0);
    TakeSent();
    // 3000 ms without desk info is not enough; the next 100 ms tick sends the connect request
    // anyway.
    platform.Advance(3000);
    EXPECT_EQ(display.GetState(), State::STATE_GET_DESK_INFO);
    platform.Advance(100);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(TakeSentTypes(), std::vector<std::string>{"Conn"});
}

TEST_F(ConnectionRoad, ShortDeskInfoKeepsFlagsAndTextAsTheConnectLeftThem) {
    Connect();
    Desk().PeerCompleteConnect(0);
    // A desk info answer holding only a 16-bit word sets the remote value and leaves flags and
    // text empty.
    DeskSends(desk::PacketWriter("DIRs").U16(9));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(display.Connection().GetDeskFlags(), 0u);
    EXPECT_EQ(display.Connection().GetDeskInfo(), "");
    EXPECT_EQ(display.Connection().GetRemoteValue(), 9);
}

struct ResponseCase {
    uint32_t code;
    int32_t state;
    const char* logLine;
};

class ConnectResponseCodes : public DisplayFixture, public ::testing::WithParamInterface<ResponseCase> {};

TEST_P(ConnectResponseCodes, CodeDecidesTheState) {
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    TakeSent();
    DeskSends(ConnectResponse(GetParam().code));
    EXPECT_EQ(display.GetState(), GetParam().state);
    if (GetParam().logLine) {
        EXPECT_NE(LogText().find(GetParam().logLine), std::string::npos);
    }
    // Whatever the code, the answer used here sets the remote value to 3.
    EXPECT_EQ(display.Connection().GetRemoteValue(), 3);
    // Nothing is sent after the answer, and in the failed states no pings follow.
    platform.Advance(2500);
    const auto types = TakeSentTypes();
    if (GetParam().state == State::STATE_CONNECTED) {
        EXPECT_EQ(types, (std::vector<std::string>{"DPng", "DPng"}));
    } else {
        EXPECT_TRUE(types.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, ConnectResponseCodes,
    ::testing::Values(ResponseCase{1, State::STATE_CONNECTED,
                                   "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTEDOK\r\n"},
                      ResponseCase{2, State::STATE_CONNECT_FAILED,
                                   "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_CONNECTFAILED\r\n"},
                      ResponseCase{3, State::STATE_PASSWORD_INVALID,
                                   "NETWORKREMOTE_CONNECTDISPLAYRESPONSE_CODE_PASSWORDINVALID\r\n"},
                      ResponseCase{4, State::STATE_CONNECTING_DISPLAY, nullptr}));

TEST_F(ConnectionRoad, ShortConnectResponseIsAcceptedWithRemoteValueZero) {
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    // An answer holding only the display id and the code still connects.
    DeskSends(desk::PacketWriter("CRsp").U32(0).U32(1));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_EQ(display.Connection().GetRemoteValue(), 0);
}

TEST_F(ConnectionRoad, ConnectResponseForAnotherDisplayChangesNothing) {
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    // The second argument names display 5, which is not this display.
    DeskSends(ConnectResponse(1, 5));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
}

TEST_F(ConnectionRoad, ConnectedDisplayMakesTheBuiltInFonts) {
    ConnectToDisplay();
    for (int slot : {0, 1, 2, 6, 7})
        EXPECT_NE(display.Interpreter().GetSystemFont(slot), nullptr) << slot;
    for (int slot : {3, 4, 5, 8, 24})
        EXPECT_EQ(display.Interpreter().GetSystemFont(slot), nullptr) << slot;
}

TEST_F(ConnectionRoad, FirstPingLeavesAboutOneSecondAfterConnectedWithSequenceZero) {
    Connect();
    Desk().PeerCompleteConnect(0);
    // Time spent before the display connects does not run the ping delay down.
    platform.Advance(2000);
    DeskSends(DeskInfo());
    DeskSends(ConnectResponse(1));
    TakeSent();
    platform.Advance(900);
    EXPECT_TRUE(TakeSent().empty());
    platform.Advance(100);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "DPng");
    EXPECT_EQ(sent[0].length, 24u);
    // First word is the display id, second the ping sequence; 24 bytes = 16 header + two words.
    EXPECT_EQ(sent[0].U32(0), 0u);
    EXPECT_EQ(sent[0].U32(4), 0u);
    platform.Advance(2000);
    sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].U32(4), 1u);
    EXPECT_EQ(sent[1].U32(4), 2u);
}

// Builds the desk's answer to a ping: display id, then the sequence it answers.
desk::PacketWriter PingReply(uint32_t sequence, uint32_t displayId = 0) {
    desk::PacketWriter p("DPng");
    p.U32(displayId).U32(sequence);
    return p;
}

TEST_F(ConnectionRoad, PingRepliesInSequenceKeepGreenAndAGapGivesFiveTicksOfYellow) {
    ConnectToDisplay();
    for (uint32_t seq = 0; seq < 3; ++seq) {
        platform.Advance(1000);
        DeskSends(PingReply(seq));
        EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_GREEN);
    }
    EXPECT_EQ(display.Connection().GetExpectedPing(), 3u);
    // Expecting 3 and hearing 5 counts as a gap: the expected sequence jumps to 5 + 1 = 6 and the
    // status stays yellow for five 100 ms ticks.
    DeskSends(PingReply(5));
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_YELLOW);
    EXPECT_EQ(display.Connection().GetExpectedPing(), 6u);
    platform.Advance(400);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_YELLOW);
    platform.Advance(100);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_GREEN);
    // A reply for another display is not a reply.
    DeskSends(PingReply(9, 1));
    EXPECT_EQ(display.Connection().GetExpectedPing(), 6u);
    EXPECT_NE(LogText().find("NETWORKREMOTE_DISPLAYPING_MESSAGETYPE 0, 5\r\n"), std::string::npos);
}

TEST_F(ConnectionRoad, SilenceTurnsYellowThenRedThenEndsTheConnectionAfterTwentySeconds) {
    ConnectToDisplay();
    page.statusIcons.clear();
    // Thresholds of silence: yellow at 2900 + 100 = 3000 ms, red at 5000 ms, and the end at 5000 +
    // 14900 + 100 = 20000 ms.
    platform.Advance(2900);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_GREEN);
    platform.Advance(100);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_YELLOW);
    platform.Advance(1900);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_YELLOW);
    platform.Advance(100);
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_RED);
    platform.Advance(14900);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    platform.Advance(100);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "No ping for 20 seconds");
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_RED);
    // The page hears yellow (2) and red (3) only; ending the connection sends no further icon.
    EXPECT_EQ(page.statusIcons, (std::vector<int32_t>{2, 3}));
    // Silent: the desk is not told, and the tick stops.
    for (const auto& type : TakeSentTypes())
        EXPECT_NE(type, "DCon");
    EXPECT_TRUE(Stream().closed);
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
    EXPECT_NE(LogText().find("Status changed to Disconnected - (No ping for 20 seconds)\r\n"),
              std::string::npos);
}

TEST_F(ConnectionRoad, DataResumingAfterSixSecondsGivesYellowFourTicksLaterAndGreenNineTicksLater) {
    ConnectToDisplay();
    platform.Advance(6000);
    ASSERT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_RED);
    // Answering with the expected sequence makes this count as data heard after six seconds.
    DeskSends(PingReply(display.Connection().GetExpectedPing()));
    std::vector<int32_t> statusPerTick;
    for (int tick = 1; tick <= 10; ++tick) {
        platform.Advance(100);
        statusPerTick.push_back(display.GetConnectionStatus());
    }
    // Values are red 3, yellow 2, green 1: yellow from the fourth tick and green from the ninth.
    EXPECT_EQ(statusPerTick, (std::vector<int32_t>{3, 3, 3, 2, 2, 2, 2, 2, 1, 1}));
}

TEST_F(ConnectionRoad, ADeskThatNeverAnswersTheConnectRequestIsLeftAfterTwentySeconds) {
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    // The same 20-second limit holds while the display connect is still unanswered, though no
    // pings are sent yet.
    platform.Advance(19900);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
    platform.Advance(100);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "No ping for 20 seconds");
}

TEST_F(ConnectionRoad, ASocketThatNeverConnectsTimesOutAfterSixtySeconds) {
    Connect();
    // While the socket is still connecting the limit is 60 seconds, and the reason text says so.
    platform.Advance(59900);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    platform.Advance(100);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "No ping for 60 seconds");
}

TEST_F(ConnectionRoad, AnUploadArrivingSlowlyKeepsTheConnectionAlive) {
    ConnectToDisplay();
    // A 64 × 64 RGB image whose bytes trickle in over 45 seconds, a piece every 15 seconds.
    std::string pixels(64 * 64 * 3, '\x40');
    const std::string upload = desk::PacketWriter("ImgU")
                                   .U32(0)
                                   .U32(4)
                                   .U32(pixels.size())
                                   .U32(64)
                                   .U32(64)
                                   .U32(0)
                                   .Raw(pixels)
                                   .Bytes();
    // With a 16-byte header and six words, the packet is 16 + 24 + 12288 = 12328 bytes; a third is
    // 4109, and the last piece takes the remaining 4110. Each piece arrives well within the
    // 20-second limit.
    const size_t piece = upload.size() / 3;
    DeskSends(upload.substr(0, piece));
    EXPECT_TRUE(display.Surface().IsUploadIndicatorShown());
    platform.Advance(15000);
    DeskSends(upload.substr(piece, piece));
    platform.Advance(15000);
    DeskSends(upload.substr(2 * piece));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_NE(display.ImageManager().FindImage(4), nullptr);
    // The upload indicator stays for 1000 ms after the image completes.
    platform.Advance(900);
    EXPECT_TRUE(display.Surface().IsUploadIndicatorShown());
    platform.Advance(100);
    EXPECT_FALSE(display.Surface().IsUploadIndicatorShown());
}

TEST_F(ConnectionRoad, UserDisconnectTellsTheDeskBeforeTheSocketCloses) {
    ConnectToDisplay();
    page.statusIcons.clear();
    // With a false first argument the desk is sent a disconnect message first.
    display.Disconnect(false, "User Disconnected");
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "User Disconnected");
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "DCon");
    // 20 bytes = 16 header + one word.
    EXPECT_EQ(sent[0].length, 20u);
    EXPECT_TRUE(Stream().closed);
    // Equal counts mean nothing was written after the close.
    EXPECT_EQ(Stream().sentBeforeClose, Stream().sent.size());
    // The lamp keeps its colour; the tick stops; the store is emptied.
    EXPECT_TRUE(page.statusIcons.empty());
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
    EXPECT_EQ(display.ImageManager().GetImageCount(), 0u);
}

TEST_F(ConnectionRoad, ADisconnectMessageBehindABackedUpQueueStillGoesBeforeTheClose) {
    ConnectToDisplay();
    // A send limit of 0 holds every write back in the send queue; -1 lifts the limit again.
    Desk().SetSendLimit(0);
    platform.Advance(3000);  // three pings wait in the queue
    Desk().SetSendLimit(-1);
    display.Disconnect(false, "User Disconnected");
    EXPECT_EQ(TakeSentTypes(), (std::vector<std::string>{"DPng", "DPng", "DPng", "DCon"}));
    EXPECT_EQ(Stream().sentBeforeClose, Stream().sent.size());
}

TEST_F(ConnectionRoad, ReconnectingTellsTheOldDeskAndStartsAfresh) {
    ConnectToDisplay();
    platform.Advance(3000);
    TakeSent();
    // Connecting again opens a new stream; the previous one stays at index before - 1.
    const size_t before = platform.streams.size();
    Connect();
    ASSERT_EQ(platform.streams.size(), before + 1);
    auto& old = *platform.streams[before - 1];
    const auto oldPackets = desk::SplitPackets(old.sent);
    ASSERT_FALSE(oldPackets.empty());
    EXPECT_EQ(oldPackets.back().type, "DCon");
    EXPECT_TRUE(old.closed);
    EXPECT_NE(LogText().find("Status changed to Disconnected - (Pre-connect)\r\n"), std::string::npos);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    DeskSends(ConnectResponse(1));
    TakeSent();
    platform.Advance(1000);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    // The ping sequence restarts at 0 on the new connection.
    EXPECT_EQ(sent[0].U32(4), 0u);
}

TEST_F(ConnectionRoad, AConnectRefusedAtOnceEndsInDisconnected) {
    platform.onSocketCreated = [](fake::FakeSocket& socket) {
        // The connect fails before returning, so no completion notification comes.
        socket.SetConnectResult(false, platform::kSocketConnectionRefused);
    };
    Connect();
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "Connect Failed.");
    EXPECT_TRUE(Stream().closed);
}

TEST_F(ConnectionRoad, AFailedAsynchronousConnectShowsTheErrorNumber) {
    Connect("pw");
    Desk().PeerCompleteConnect(platform::kSocketConnectionRefused);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    // The reason carries the platform's error number for the refused connect.
    EXPECT_EQ(display.GetReason(), "OnConnect Error 10061");
    EXPECT_TRUE(display.Connection().GetPassword().empty());
    EXPECT_NE(LogText().find("CRemoteDisplay::OnConnect(10061)\r\n"), std::string::npos);
}

// The platform reports no OnConnect for a connect that succeeded at once; the connection must not wait
// for one until its time-out.
TEST_F(ConnectionRoad, AConnectThatSucceedsAtOnceGoesStraightOnToDeskInfo) {
    platform.onSocketCreated = [](fake::FakeSocket& socket) { socket.SetConnectResult(true, 0); };
    Connect();
    EXPECT_NE(LogText().find("Connect ok.\r\n"), std::string::npos);
    EXPECT_EQ(display.GetState(), State::STATE_GET_DESK_INFO);
    EXPECT_EQ(TakeSentTypes(), std::vector<std::string>{"DIRq"});
}

TEST_F(ConnectionRoad, TheDeskClosingTheStreamIsOnlyLogged) {
    ConnectToDisplay();
    // A closed stream alone does not end the connection; the 20 seconds of silence that follow do.
    Desk().PeerClose(0);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_NE(LogText().find("CRemoteDisplay::OnClose(0)\r\n"), std::string::npos);
    platform.Advance(20000);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
}

TEST_F(ConnectionRoad, MessagesInTheWrongStateAreIgnoredButCountAsHeard) {
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    // "DIRs" in state 4 and "DGfx" before the display connected.
    DeskSends(DeskInfo(1));
    desk::GfxWriter batch;
    batch.Begin().Fill(0, 0, 9, 9, 0).End().Stop();
    DeskSends(Gfx(batch));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
    EXPECT_EQ(display.Connection().GetDeskFlags(), 0u);
    EXPECT_FALSE(display.Interpreter().IsInFrame());
    // Unknown types and a wrong version still keep the connection alive.
    for (int i = 0; i < 3; ++i) {
        platform.Advance(15000);
        // Even passes send a connect answer with version 2, odd ones an unknown type; a packet
        // every 15 seconds keeps 45 seconds of the wrong state from hitting the 20-second limit.
        DeskSends(i % 2 ? desk::PacketWriter("Zzzz").Bytes()
                        : desk::PacketWriter("CRsp", 2).U32(0).U32(1).Bytes());
    }
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY);
}

TEST_F(ConnectionRoad, DestructionStopsTheTickTimer) {
    {
        display_test::TestDisplay other;
        // Another display's connect starts its own timer, and leaving this scope must stop it.
        other.Connect(display_test::kDeskAddress, display_test::kDeskPort, "", false);
        EXPECT_EQ(platform.ActiveTimerCount(), 1u);
    }
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
    platform.Advance(1000);
}

TEST_F(ConnectionRoad, ConnectEmptiesWhatTheLastConnectionLeftInTheBuffers) {
    ConnectToDisplay();
    // Half a packet from the old desk, and a ping the old socket would not take.
    DeskSends(PingReply(0).Bytes().substr(0, 10));
    Desk().SetSendLimit(0);
    platform.Advance(1000);
    EXPECT_GT(display.Connection().GetSendQueue().GetUsed(), 0u);
    display.Disconnect(true, "test");
    Connect();
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 0u);
    Desk().PeerCompleteConnect(0);
    EXPECT_EQ(TakeSentTypes(), std::vector<std::string>{"DIRq"});
}

TEST_F(ConnectionRoad, DeskThatFollowsTheWindowSizeIsAskedForTheWindowsSize) {
    Connect();
    Desk().PeerCompleteConnect(0);
    TakeSent();
    host->Resize(1100, 800);
    DeskSends(DeskInfo(1));
    // Desk info flag 1 makes the page apply a resizable display and the connect request use the
    // host's window size.
    EXPECT_EQ(page.resizableCalls, 1);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].U32(4), 1100u);
    EXPECT_EQ(sent[0].U32(8), 800u);
}

}  // namespace

namespace {

// A page that ends the connection as soon as the lamp turns yellow: the connection ends inside the
// socket's own receive notification, in the middle of cutting what arrived.
class DisconnectingPage : public CDisplayWndPage {
  public:
    // Holds a reference, so the display must outlive the page.
    explicit DisconnectingPage(CRemoteDisplay& display) : m_display(display) {}
    // Here the yellow comes from a ping gap, so Disconnect runs from inside the display's own
    // receive handling.
    void SetStatusIcon(int32_t status) override {
        if (status == CRemoteDisplay::CONNECTION_STATUS_YELLOW)
            m_display.Disconnect(false, "User Disconnected");
    }
    void ApplyResizableDisplay() override {}

  private:
    CRemoteDisplay& m_display;
};

class ConnectionEndedInsideANotification : public display_test::DisplayFixture {};

TEST_F(ConnectionEndedInsideANotification, StopsTheCutAndLeavesTheRestUndrawn) {
    ConnectToDisplay();
    DisconnectingPage ending(display);
    // Replaced for this test and put back at its end, before ending goes out of scope while the
    // display still points at it.
    display.m_pPage = &ending;
    desk::GfxWriter batch;
    batch.Begin().FillRgb(0, 0, 9, 9, 255, 0, 0).End().Stop();
    // Sequence 42 where 0 is expected turns the status yellow, ending the connection before the
    // graphics packet that arrived in the same read is handled.
    DeskSends(desk::PacketWriter("DPng").U32(0).U32(42).Bytes() + Gfx(batch).Bytes());
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED);
    // The red fill was never drawn.
    EXPECT_NE(SurfacePixel(0, 0), 0xFFFF0000u);
    EXPECT_TRUE(Stream().closed);
    EXPECT_EQ(desk::Types(desk::SplitPackets(Stream().sent)).back(), "DCon");
    // The closed socket goes at the next safe point; nothing more is heard from it.
    Connect();
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTING_SOCKET);
    display.m_pPage = &page;
}

}  // namespace
