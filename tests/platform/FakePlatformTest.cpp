/*
 * Tests of the fake platform that other tests run on: its manual clock and timers, its scripted
 * sockets and the headless window host. Each test makes a FakePlatform on the stack, and timers
 * and sockets made through the platform functions then run against it. Advance moves the clock
 * forward and fires due timers in time order. Socket tests drive the other end through LastSocket,
 * and the window test counts the paints the host runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakePlatform.h"
#include "platform/AsyncSocket.h"
#include "platform/Window.h"

namespace {

TEST(FakeClock, TimersFireInTimeOrderAsTheClockPasses) {
    fake::FakePlatform platform;
    std::vector<std::pair<char, uint64_t>> fired;
    platform::StartTimer(100, [&] { fired.push_back({'a', platform::NowMs()}); });
    platform::StartTimer(250, [&] { fired.push_back({'b', platform::NowMs()}); });
    // At 99 ms the 100 ms timer is not yet due.
    platform.Advance(99);
    EXPECT_TRUE(fired.empty());
    // Advancing 201 more reaches 300 ms. The 100 ms timer repeats at 100, 200 and 300, and the 250
    // ms timer fires once at 250, in order of due time; afterwards the clock reads the target.
    platform.Advance(201);
    std::vector<std::pair<char, uint64_t>> expected{{'a', 100}, {'a', 200}, {'b', 250}, {'a', 300}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(platform::NowMs(), 300u);
}

TEST(FakeClock, AStoppedTimerNeverCallsAgainEvenWhenDueInTheSameAdvance) {
    fake::FakePlatform platform;
    int calls = 0;
    platform::TimerId second = 0;
    // Both timers fall due at 10 ms. The first one, started earlier, runs first and stops the
    // second before its callback can run; only the first, which repeats, stays active.
    platform::StartTimer(10, [&] { platform::StopTimer(second); });
    second = platform::StartTimer(10, [&] { ++calls; });
    platform.Advance(100);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(platform.ActiveTimerCount(), 1u);
}

// Asked to, the fake lets coarse timers fire as early as a real platform may, so a test can show that a
// promised duration does not rest on one.
TEST(FakeClock, CoarseTimersMayFireFivePercentEarlyAndPreciseOnesNever) {
    fake::FakePlatform platform;
    platform.SetCoarseTimersEarly(true);
    std::vector<std::pair<char, uint64_t>> fired;
    const auto note = [&](char timer) {
        return [&fired, timer] { fired.push_back({timer, platform::NowMs()}); };
    };
    platform::StartTimer(1000, note('c'));
    platform::StartTimer(1000, note('p'), platform::TimerPrecision::Precise);
    platform.Advance(2000);
    // The coarse 1000 ms timer fires 50 ms early in each period, at 950 and 1900; the precise one
    // fires exactly at 1000 and 2000.
    const std::vector<std::pair<char, uint64_t>> expected{{'c', 950}, {'p', 1000}, {'c', 1900}, {'p', 2000}};
    EXPECT_EQ(fired, expected);
}

class RecordingSocket : public platform::AsyncSocket {
public:
    std::vector<std::string> events;
    void OnReceive(int e) override { events.push_back("receive " + std::to_string(e)); }
    void OnSend(int e) override { events.push_back("send " + std::to_string(e)); }
    void OnConnect(int e) override { events.push_back("connect " + std::to_string(e)); }
    void OnClose(int e) override { events.push_back("close " + std::to_string(e)); }
};

TEST(FakeSocket, ScriptsAStreamPeerWithPartialSendsAndClose) {
    fake::FakePlatform platform;
    RecordingSocket socket;
    ASSERT_TRUE(socket.Create());
    // Connect reports would-block, and the connection completes only when the peer calls
    // PeerCompleteConnect, which delivers OnConnect with 0.
    EXPECT_FALSE(socket.Connect("desk", 8811));
    EXPECT_EQ(socket.GetLastError(), platform::kSocketWouldBlock);
    fake::FakeSocket& peer = *platform.LastSocket();
    peer.PeerCompleteConnect(0);

    // The send limit caps how many bytes one Send accepts: 3 of 6 are taken here. A limit of 0
    // then makes Send fail with would-block until PeerReadyToSend, after which the rest goes
    // through.
    peer.SetSendLimit(3);
    EXPECT_EQ(socket.Send("abcdef", 6), 3);
    peer.SetSendLimit(0);
    EXPECT_EQ(socket.Send("def", 3), -1);
    EXPECT_EQ(socket.GetLastError(), platform::kSocketWouldBlock);
    peer.PeerReadyToSend();
    EXPECT_EQ(socket.Send("def", 3), 3);
    // TakeSent returns every byte the socket sent, in order, across both calls.
    EXPECT_EQ(peer.TakeSent(), "abcdef");

    // The three bytes are read as 2, then 1. A drained buffer gives -1 (would block), and after
    // the peer closes, Receive gives 0.
    peer.PeerSend(std::string("xyz"));
    char buffer[8];
    EXPECT_EQ(socket.Receive(buffer, 2), 2);
    EXPECT_EQ(socket.Receive(buffer, 8), 1);
    EXPECT_EQ(socket.Receive(buffer, 8), -1);
    peer.PeerClose();
    EXPECT_EQ(socket.Receive(buffer, 8), 0);

    socket.Close();
    peer.PeerSend(std::string("late"));  // nothing is delivered to a closed socket
    // One receive notification covers all three bytes, and the send after Close adds no event.
    std::vector<std::string> expected{"connect 0", "send 0", "receive 0", "close 0"};
    EXPECT_EQ(socket.events, expected);
}

class CountingWindow : public platform::Window {
public:
    int paints = 0;
    int invalidateInPaint = 0;
    void OnPaint() override {
        ++paints;
        if (invalidateInPaint > 0) {
            --invalidateInPaint;
            Invalidate();
        }
    }
};

TEST(HeadlessWindowHost, PaintsWhenMadeAndAgainForAnInvalidateDuringPaint) {
    CountingWindow window;
    // Making the host sizes the client area to 20 by 10 and paints once right away.
    platform::HeadlessWindowHost host(window, 20, 10);
    EXPECT_EQ(window.paints, 1);
    EXPECT_EQ(window.GetClientRect(), (platform::Rect{0, 0, 20, 10}));
    window.invalidateInPaint = 1;
    // The host paints during Invalidate: one paint, plus one more for the Invalidate made inside
    // it, so the count goes from 1 to 3.
    window.Invalidate();
    EXPECT_EQ(window.paints, 3);
    window.invalidateInPaint = 100;  // a window that always invalidates does not hang the host
    window.Invalidate();
    // The repaint loop is cut short, so the running total, already 3, stays under 10.
    EXPECT_LT(window.paints, 10);
}

}  // namespace
