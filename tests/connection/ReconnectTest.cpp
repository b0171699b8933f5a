#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DisplayTestSupport.h"
#include "platform/SocketErrors.h"

// Reconnect Automatically on the virtual clock: when a connection ends without the user, what goes out
// on the wire and when, what the display shows meanwhile, and when nothing is retried.

namespace {

using display_test::DisplayFixture;
using display_test::kBlackPixel;
using display_test::kDeskAddress;
using display_test::kDeskPort;
using State = CRemoteDisplay;

class Reconnect : public DisplayFixture {
  protected:
    explicit Reconnect(int32_t clientWidth = 1024, int32_t clientHeight = 768)
        : DisplayFixture(clientWidth, clientHeight) {}
    void SetUp() override {
        DisplayFixture::SetUp();
        platform.onSocketCreated = [this](fake::FakeSocket& socket) {
            connectTimes.push_back(platform.NowMs());
            if (refuseConnects)
                socket.SetConnectResult(false, platform::kSocketConnectionRefused);
        };
    }

    // Moves the clock in tick-sized steps, as the event loop would deliver the timers.
    void Run(uint64_t ms) {
        for (uint64_t step = 0; step < ms; step += 100)
            platform.Advance(100);
    }
    // The packets sent on one stream (the newest by default).
    std::vector<std::string> TypesSentOn(size_t index = SIZE_MAX) {
        return desk::Types(desk::SplitPackets(Stream(index).sent));
    }
    // The display connected on the newest socket.
    void DeskAcceptsDisplay() {
        Desk().PeerCompleteConnect(0);
        DeskSends(DeskInfo());
        DeskSends(ConnectResponse(1));
        ASSERT_EQ(display.GetState(), State::STATE_CONNECTED);
    }
    size_t Attempts() const { return connectTimes.size(); }

    std::vector<uint64_t> connectTimes;
    bool refuseConnects = false;
};

TEST_F(Reconnect, RetriesComeAfterOneTwoFourEightThenFifteenSecondsEachAWholeNewConnection) {
    display.SetReconnect(true);
    refuseConnects = true;
    Connect("pw", false);
    ASSERT_EQ(display.GetReason(), "Connect Failed.");
    Run(70000);
    // Every connect is refused at once: its end is its start.
    ASSERT_GE(Attempts(), 7u);
    const std::vector<uint64_t> expected = {1000, 2000, 4000, 8000, 15000, 15000};
    for (size_t i = 0; i < expected.size(); ++i) {
        const uint64_t gap = connectTimes[i + 1] - connectTimes[i];
        EXPECT_GE(gap, expected[i]) << "retry " << i + 1;
        EXPECT_LE(gap, expected[i] + 100) << "retry " << i + 1;
    }
    for (const fake::FakeSocket* socket : platform.Sockets())
        EXPECT_EQ(socket->ConnectHost(), kDeskAddress);
    const std::string log = LogText();
    EXPECT_NE(log.find("Reconnect attempt 1\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Reconnect attempt 6\r\n"), std::string::npos);
}

TEST_F(Reconnect, ARetryAsksForTheSameDisplayWithTheSamePassword) {
    display.SetReconnect(true);
    display.SetRemoteSize(480, 320, false);
    Connect("secret", true);
    DeskAcceptsDisplay();
    Desk().PeerClose(0);
    Run(1100);
    ASSERT_EQ(Attempts(), 2u);
    EXPECT_EQ(Desk().ConnectHost(), kDeskAddress);
    EXPECT_EQ(Desk().ConnectPort(), kDeskPort);
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    const std::string expected =
        desk::PacketWriter("Conn").U32(0).U32(480).U32(320).U32(15).Str("secret").Bytes();
    EXPECT_EQ(Stream().sent.substr(16), expected);
    // The password is kept for the retries, not in the connection.
    EXPECT_TRUE(display.Connection().GetPassword().empty());
}

// How a connection ends, with the option on and off.
enum class End { Close, Reset, Silence, ConnectTimeout, ConnectError };
struct EndCase {
    const char* name;
    End end;
    bool reconnect;
    const char* reason;
    // Milliseconds from the event to the end of the connection.
    uint64_t endsAfterMs;
};

class ReconnectEnds : public Reconnect, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ReconnectEnds, EndAndRetryFollowTheOption) {
    const EndCase& c = GetParam();
    display.SetReconnect(c.reconnect);
    Connect();
    switch (c.end) {
        case End::Close:
            DeskAcceptsDisplay();
            Desk().PeerClose(0);
            break;
        case End::Reset:
            DeskAcceptsDisplay();
            Desk().PeerClose(platform::kSocketConnectionReset);
            break;
        case End::Silence:
            DeskAcceptsDisplay();
            break;
        case End::ConnectTimeout:
            break;
        case End::ConnectError:
            Desk().PeerCompleteConnect(platform::kSocketConnectionRefused);
            break;
    }
    const uint64_t start = platform.NowMs();
    if (c.endsAfterMs > 0) {
        Run(c.endsAfterMs - 100);
        EXPECT_NE(display.GetState(), State::STATE_DISCONNECTED) << "ended early";
        Run(100);
    }
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), c.reason);
    const uint64_t ended = platform.NowMs();
    EXPECT_LE(ended - start, c.endsAfterMs);
    ASSERT_EQ(Attempts(), 1u);
    Run(1100);
    if (c.reconnect) {
        ASSERT_EQ(Attempts(), 2u);
        EXPECT_GE(connectTimes[1] - ended, 1000u);
        EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    } else {
        Run(60000);
        EXPECT_EQ(Attempts(), 1u);
        EXPECT_EQ(display.GetReason(), c.reason);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReconnectEnds,
    ::testing::Values(EndCase{"CloseOn", End::Close, true, "Connection closed by the desk.", 0},
                      EndCase{"ResetOn", End::Reset, true, "Connection reset by the desk.", 0},
                      EndCase{"CloseOff", End::Close, false, "No ping for 20 seconds", 20000},
                      EndCase{"ResetOff", End::Reset, false, "No ping for 20 seconds", 20000},
                      EndCase{"SilenceOn", End::Silence, true, "No ping for 20 seconds", 20000},
                      EndCase{"ConnectTimeoutOn", End::ConnectTimeout, true, "No ping for 60 seconds", 60000},
                      EndCase{"ConnectErrorOn", End::ConnectError, true, "OnConnect Error 10061", 0},
                      EndCase{"ConnectErrorOff", End::ConnectError, false, "OnConnect Error 10061", 0}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(Reconnect, ADeskHeardAgainDuringTheWaitIsRetriedAtOnce) {
    display.SetReconnect(true);
    Connect();
    DeskAcceptsDisplay();
    // The desk announces itself every second while it runs: that alone is no news.
    for (int i = 0; i < 3; ++i) {
        display.OnDeskHeard(kDeskAddress, kDeskPort);
        Run(1000);
    }
    // The desk goes down: no locate from now on.
    Desk().PeerClose(0);
    refuseConnects = true;
    Run(3100);
    ASSERT_EQ(Attempts(), 3u);
    // Waiting 4 s now. Another desk, or this address on another port, changes nothing.
    display.OnDeskHeard("127.0.0.2", kDeskPort);
    display.OnDeskHeard(kDeskAddress, kDeskPort + 1);
    EXPECT_EQ(Attempts(), 3u);
    ASSERT_TRUE(display.Reconnector().IsWaiting());
    // Back after being quiet for seconds: retried at once, the wait cut short.
    Run(200);
    refuseConnects = false;
    display.OnDeskHeard(kDeskAddress, kDeskPort);
    ASSERT_EQ(Attempts(), 4u);
    EXPECT_FALSE(display.Reconnector().IsWaiting());
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    EXPECT_NE(LogText().find("Desk heard again\r\n"), std::string::npos);
}

TEST_F(Reconnect, ADeskThatKeepsAnnouncingItselfLeavesTheWaitsAsTheyAre) {
    display.SetReconnect(true);
    refuseConnects = true;
    display.OnDeskHeard(kDeskAddress, kDeskPort);
    Connect();
    for (int i = 0; i < 12; ++i) {
        Run(1000);
        display.OnDeskHeard(kDeskAddress, kDeskPort);
    }
    // Retries at 1, 3 and 7 s as without locates; not one a second.
    EXPECT_EQ(Attempts(), 4u);
}

// The desk refused, or the user ended it: the user must act, nothing is retried.
TEST_F(Reconnect, NoRetryAfterARefusedPasswordARefusedDisplayOrDisconnect) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Password Incorrect.",
         [this] {
             Connect("wrong");
             Desk().PeerCompleteConnect(0);
             DeskSends(DeskInfo());
             DeskSends(ConnectResponse(3));
             // The desk closing after it changes nothing shown.
             Desk().PeerClose(0);
         }},
        {"Display Connect Failed.",
         [this] {
             Connect();
             Desk().PeerCompleteConnect(0);
             DeskSends(DeskInfo());
             DeskSends(ConnectResponse(2));
             Desk().PeerClose(platform::kSocketConnectionReset);
         }},
        {"Disconnected. (User Disconnected)",
         [this] {
             Connect();
             DeskAcceptsDisplay();
             display.Disconnect(false, "User Disconnected");
         }},
    };
    display.SetReconnect(true);
    for (const auto& [shown, act] : cases) {
        connectTimes.clear();
        act();
        Run(40000);
        EXPECT_EQ(Attempts(), 1u) << shown;
        EXPECT_EQ(DisplayStateText(display.GetState(), display.GetReason()), shown);
        EXPECT_FALSE(display.Reconnector().IsWaiting());
    }
}

TEST_F(Reconnect, DisconnectDuringTheCountdownCancelsIt) {
    display.SetReconnect(true);
    Connect();
    DeskAcceptsDisplay();
    Desk().PeerClose(0);
    Run(500);
    ASSERT_TRUE(display.Reconnector().IsWaiting());
    display.Disconnect(false, "User Disconnected");
    EXPECT_FALSE(display.Reconnector().IsWaiting());
    Run(30000);
    EXPECT_EQ(Attempts(), 1u);
    // A later connect by the user starts the waits from the first again.
    refuseConnects = true;
    Connect();
    Run(1100);
    EXPECT_EQ(Attempts(), 3u);
}

TEST_F(Reconnect, SwitchedOffDuringTheCountdownNothingMoreIsTried) {
    display.SetReconnect(true);
    Connect();
    DeskAcceptsDisplay();
    Desk().PeerClose(0);
    display.SetReconnect(false);
    Run(30000);
    EXPECT_EQ(Attempts(), 1u);
    EXPECT_EQ(display.GetReason(), "Connection closed by the desk.");
}

// The rows of the surface under the centred state line, where the countdown stands.
class ReconnectCountdown : public Reconnect {
  protected:
    std::vector<uint32_t> CountdownBand() {
        const platform::Size size = display.GetSurfaceSize();
        platform::DrawContext measure(host->ClientPixels());
        const int32_t lineHeight = measure.GetTextExtent("Reconnecting in 1 s...").height;
        const int32_t top = (size.height - lineHeight) / 2 + lineHeight;
        std::vector<uint32_t> band;
        for (int32_t y = top; y < top + 2 * lineHeight; ++y)
            for (int32_t x = 0; x < size.width; ++x)
                band.push_back(SurfacePixel(x, y));
        return band;
    }
    static int Lit(const std::vector<uint32_t>& band) {
        return static_cast<int>(
            std::count_if(band.begin(), band.end(), [](uint32_t p) { return p != kBlackPixel; }));
    }
};

TEST_F(ReconnectCountdown, TheDisplayCountsDownUnderTheStateTextAndClearsItWhenTheRetryStarts) {
    display.SetReconnect(true);
    Connect();
    DeskAcceptsDisplay();
    Desk().PeerClose(0);
    refuseConnects = true;
    Run(1100);
    // The first retry was refused at once: 2 s to the next.
    ASSERT_TRUE(display.Reconnector().IsWaiting());
    EXPECT_EQ(display.Reconnector().CountdownText(), "Reconnecting in 2 s...");
    const std::vector<uint32_t> twoSeconds = CountdownBand();
    EXPECT_GT(Lit(twoSeconds), 20);
    Run(1000);
    EXPECT_EQ(display.Reconnector().CountdownText(), "Reconnecting in 1 s...");
    const std::vector<uint32_t> oneSecond = CountdownBand();
    EXPECT_GT(Lit(oneSecond), 20);
    EXPECT_NE(oneSecond, twoSeconds);
    // The state line itself still reads the end's reason.
    EXPECT_EQ(display.GetReason(), "Connect Failed.");
    // The window shows what the surface holds.
    const platform::Rect rect = display.Surface().GetDisplayRect();
    EXPECT_EQ(WindowPixel(rect.left, rect.top), SurfacePixel(0, 0));

    refuseConnects = false;
    Run(1000);
    ASSERT_EQ(display.GetState(), State::STATE_CONNECTING_SOCKET);
    EXPECT_EQ(Lit(CountdownBand()), 0);
}

// A window smaller than the remote screen: the state texts cover only the part of the surface in view.
class ReconnectInASmallWindow : public Reconnect {
  protected:
    ReconnectInASmallWindow() : Reconnect(1000, 700) {}
};

TEST_F(ReconnectInASmallWindow, ANewConnectionTrustsNothingOfTheOldOneAndWaitsForTheDesksFirstFrame) {
    display.SetRemoteSize(1024, 768, false);
    display.SetReconnect(true);
    Connect();
    DeskAcceptsDisplay();
    DeskSends(desk::PacketWriter("ImgC").U32(0).U32(1).U32(1).U32(8).U32(8).U32(0).Bytes());
    desk::GfxWriter red;
    red.FillRgb(0, 0, 2000, 2000, 255, 0, 0);
    DrawFrame(red);
    ASSERT_EQ(display.ImageManager().GetImageCount(), 1u);
    ASSERT_FALSE(display.IsRedrawPending());
    Desk().PeerClose(platform::kSocketConnectionReset);
    Run(1100);
    DeskAcceptsDisplay();
    EXPECT_EQ(display.ImageManager().GetImageCount(), 0u);
    EXPECT_EQ(display.ImageManager().GetFontCount(), 0u);
    // As at a first connection: the desk sends its screen unasked, and not one old pixel is left.
    EXPECT_TRUE(display.IsRedrawPending());
    EXPECT_EQ(TypesSentOn(), (std::vector<std::string>{"DIRq", "Conn"}));
    const platform::Size size = display.GetSurfaceSize();
    // The desk's drawing reaches one pixel past the window's client area, which no state text covers.
    for (int32_t y = 0; y < size.height; ++y)
        for (int32_t x = 0; x < size.width; ++x)
            ASSERT_NE(SurfacePixel(x, y), 0xFFFF0000u) << x << "," << y;
    desk::GfxWriter green;
    green.FillRgb(0, 0, 2000, 2000, 0, 255, 0);
    DrawFrame(green);
    EXPECT_EQ(SurfacePixel(500, 400), 0xFF00FF00u);
}

}  // namespace
