/*
 * Tests the callback timer against the fake platform's clock. A started timer calls its function
 * with the given context and extra value once per elapsed period, and it stops calling once
 * StopCallbackTimer has run. Record appends each extra it receives to a Calls object, and it can
 * also stop another timer from inside a callback. That is how the second test checks that a timer
 * stopped earlier in the same tick does not fire.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakePlatform.h"
#include "protocol/CallbackTimer.h"

namespace {

struct Calls {
    std::vector<uintptr_t> extras;
    // When non-zero, every call of Record stops this timer. Stopping an already-stopped id again
    // is expected to be harmless.
    platform::TimerId stopOnCall = 0;
};

void Record(void* context, uintptr_t extra) {
    auto* calls = static_cast<Calls*>(context);
    calls->extras.push_back(extra);
    if (calls->stopOnCall != 0)
        StopCallbackTimer(calls->stopOnCall);
}

TEST(CallbackTimer, CallsWithContextAndExtraEveryPeriod) {
    fake::FakePlatform platform;
    Calls calls;
    const platform::TimerId id = StartCallbackTimer(Record, 100, &calls, 42);
    EXPECT_NE(id, 0u);
    platform.Advance(99);
    EXPECT_TRUE(calls.extras.empty());
    // The total is 350 ms, so expiries fall at 100, 200 and 300, giving three calls.
    platform.Advance(251);
    EXPECT_EQ(calls.extras, (std::vector<uintptr_t>{42, 42, 42}));
    StopCallbackTimer(id);
    platform.Advance(1000);
    EXPECT_EQ(calls.extras.size(), 3u);
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
}

TEST(CallbackTimer, TimerStoppedByAnEarlierCallbackOfTheSameTickNeverCalls) {
    fake::FakePlatform platform;
    Calls stopper, victim;
    StartCallbackTimer(Record, 100, &stopper, 1);
    // Both timers are due at each 100 ms mark, and the victim was started second. In the first
    // tick the stopper's callback stops the victim before the victim's expiry is handled.
    const platform::TimerId victimId = StartCallbackTimer(Record, 100, &victim, 2);
    stopper.stopOnCall = victimId;
    platform.Advance(500);
    // 500 / 100 gives 5 expiries for the stopper.
    EXPECT_EQ(stopper.extras.size(), 5u);
    EXPECT_TRUE(victim.extras.empty()) << "its expiry was due in the same tick, after it was stopped";
}

}  // namespace
