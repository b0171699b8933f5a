/*
 * Tests the Qt event backend through the free functions in platform. Constructing a QtEventBackend
 * installs it as the process-wide backend, and destroying it restores the state from before. The
 * tests start and stop timers with StartTimer and StopTimer, then inspect the backend object
 * itself through ActiveTimerCount and PrecisionOf. They read the clocks through NowMs and
 * WallClockNow, and wait for callbacks with WaitUntil on a condition. Each test owns its backend
 * for its whole body, so every free call reaches that backend.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "EventLoopWait.h"
#include "platform/AsyncSocket.h"
#include "platform/qt/QtEventBackend.h"

namespace {

using testing_support::WaitUntil;

TEST(QtEventBackend, InstallsItselfAndPutsThePreviousBackBack) {
    // No backend is installed at the start, so the check after the block shows the destructor
    // brought back that empty state rather than leaving this backend behind.
    EXPECT_FALSE(platform::HasBackend());
    {
        platform::QtEventBackend backend;
        EXPECT_EQ(&platform::Backend(), &backend);
        // The backend's wall clock is compared with time() allowing one second, because the two
        // reads can fall on either side of a second boundary.
        const std::time_t now = std::time(nullptr);
        EXPECT_LE(std::abs(static_cast<long long>(platform::WallClockNow() - now)), 1);
    }
    EXPECT_FALSE(platform::HasBackend());
}

TEST(QtEventBackend, APeriodicTimerKeepsCallingOnTheMonotonicClock) {
    platform::QtEventBackend backend;
    std::vector<uint64_t> calls;
    // The start time is taken before the timer exists, so the last call's offset from it covers at
    // least three whole periods.
    const uint64_t start = platform::NowMs();
    const platform::TimerId id = platform::StartTimer(20, [&] { calls.push_back(platform::NowMs()); });
    EXPECT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([&] { return calls.size() >= 3; }));
    // Three periods of 20 ms give 3 × 20 × 9 / 10 = 54 ms as the lowest accepted offset of the
    // third call.
    EXPECT_GE(calls.back() - start, 3u * 20u * 9u / 10u);  // coarse timers may be up to 5 % early
    // NowMs readings taken in successive callbacks must never go backwards.
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_GE(calls[i], calls[i - 1]);
    platform::StopTimer(id);
    EXPECT_EQ(backend.ActiveTimerCount(), 0u);
}

// Qt's coarse timers may fire up to 5 % early: a timer asked to be precise must be one of Qt's precise
// timers.
TEST(QtEventBackend, TimersKeepThePrecisionTheyAreAskedFor) {
    platform::QtEventBackend backend;
    // A 16000 ms period is long enough that neither timer fires during the test; only the recorded
    // precision is checked, and Coarse is what a call without a precision gets.
    const platform::TimerId coarse = platform::StartTimer(16000, [] {});
    const platform::TimerId precise = platform::StartTimer(
        16000, [] {}, platform::TimerPrecision::Precise);
    EXPECT_EQ(backend.PrecisionOf(coarse), platform::TimerPrecision::Coarse);
    EXPECT_EQ(backend.PrecisionOf(precise), platform::TimerPrecision::Precise);
    platform::StopTimer(coarse);
    platform::StopTimer(precise);
}

TEST(QtEventBackend, AStoppedTimerNeverCallsAgainEvenWhenItsExpiryIsDue) {
    platform::QtEventBackend backend;
    int selfStopping = 0, stoppedByOther = 0, sentinel = 0;
    platform::TimerId self = 0, victim = 0;
    // self is captured by reference, so the callback sees the id stored once StartTimer returns.
    self = platform::StartTimer(5, [&] {
        ++selfStopping;
        platform::StopTimer(self);
    });
    // Same period, started together: both are due in the same pass of the loop.
    platform::StartTimer(10, [&] { platform::StopTimer(victim); });
    // victim is assigned after the stopper starts, and the stopper's callback reads it by
    // reference when it runs.
    victim = platform::StartTimer(10, [&] { ++stoppedByOther; });
    platform::StartTimer(10, [&] { ++sentinel; });
    // Waiting for five sentinel calls gives several passes in which a stopped timer could wrongly
    // fire again.
    ASSERT_TRUE(WaitUntil([&] { return sentinel >= 5; }));
    EXPECT_EQ(selfStopping, 1);
    EXPECT_EQ(stoppedByOther, 0);
    // Only the stopper and the sentinel remain active; self stopped itself and victim was stopped
    // by the stopper.
    EXPECT_EQ(backend.ActiveTimerCount(), 2u);
}

TEST(QtEventBackend, TimerIdsAreNeverReused) {
    platform::QtEventBackend backend;
    std::set<platform::TimerId> ids;
    // Each id is stopped before the next start, so a backend that handed out freed ids again would
    // return a duplicate and the insert would fail.
    for (int i = 0; i < 50; ++i) {
        const platform::TimerId id = platform::StartTimer(1000, [] {});
        EXPECT_NE(id, 0u);
        EXPECT_TRUE(ids.insert(id).second);
        platform::StopTimer(id);
    }
    platform::StopTimer(12345);  // an unknown id is ignored
}

class ConnectRecorder : public platform::AsyncSocket {
  public:
    std::vector<int> connects;
    // Records the error code of each connect notification in arrival order.
    void OnConnect(int error) override { connects.push_back(error); }
};

TEST(QtEventBackend, MakesNativeSocketsForAsyncSocket) {
    platform::QtEventBackend backend;
    ConnectRecorder listener, client;
    // Port 0 asks for any free port, so a nonzero local port shows a native socket really was
    // bound.
    ASSERT_TRUE(listener.Create(0, platform::SocketType::Datagram, "127.0.0.1"));
    EXPECT_NE(listener.GetLocalPort(), 0);
    ASSERT_TRUE(client.Create());
    // An empty host name makes Connect return false, with the host-not-found code left as the last
    // error.
    EXPECT_FALSE(client.Connect("", 1));
    EXPECT_EQ(client.GetLastError(), platform::kSocketHostNotFound);
}

}  // namespace
