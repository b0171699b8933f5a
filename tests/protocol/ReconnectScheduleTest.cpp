/*
 * Tests ReconnectSchedule. ScheduleNext(now) sets a due time and returns the wait, moving along 1,
 * 2, 4 and 8 s, then 15 s each time, while counting attempts. IsDue and RemainingMs compare a
 * later time against that due time, and StopWaiting drops the wait but keeps the place in the row.
 * Reset returns to the first step. CountdownText turns a remaining time into whole seconds,
 * rounded up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "protocol/ReconnectSchedule.h"

namespace {

// Each attempt fails as soon as it is due, so the next wait starts then.
TEST(ReconnectSchedule, WaitsOneTwoFourEightThenEveryFifteenSeconds) {
    ReconnectSchedule schedule;
    EXPECT_FALSE(schedule.IsWaiting());
    uint64_t now = 50'000;
    std::vector<uint32_t> delays;
    for (int attempt = 0; attempt < 7; ++attempt) {
        const uint32_t delay = schedule.ScheduleNext(now);
        delays.push_back(delay);
        EXPECT_EQ(schedule.RemainingMs(now), delay);
        // One ms before the due time it is not due, and 1 ms remains.
        EXPECT_FALSE(schedule.IsDue(now + delay - 1));
        EXPECT_EQ(schedule.RemainingMs(now + delay - 1), 1);
        now += delay;
        EXPECT_TRUE(schedule.IsDue(now));
        EXPECT_TRUE(schedule.IsDue(now + 60'000)) << "a late tick still finds it due";
        EXPECT_EQ(schedule.RemainingMs(now + 60'000), 0);
        schedule.StopWaiting();
        // After StopWaiting nothing is due, even at the due time.
        EXPECT_FALSE(schedule.IsDue(now));
    }
    EXPECT_EQ(delays, (std::vector<uint32_t>{1000, 2000, 4000, 8000, 15000, 15000, 15000}));
    EXPECT_EQ(schedule.Attempts(), 7u);
}

TEST(ReconnectSchedule, AConnectionThatGotThroughStartsTheRowAgain) {
    ReconnectSchedule schedule;
    schedule.ScheduleNext(0);
    schedule.ScheduleNext(1000);
    // An attempt started early (the desk was heard again) still moves along the row.
    schedule.StopWaiting();
    // The 2000 ms wait from 1000 was cut short at 1500, yet the third call still gives the third
    // step, 4000.
    EXPECT_EQ(schedule.ScheduleNext(1500), 4000u);
    schedule.Reset();
    EXPECT_FALSE(schedule.IsWaiting());
    // With no wait set, RemainingMs reports 0.
    EXPECT_EQ(schedule.RemainingMs(1500), 0);
    EXPECT_EQ(schedule.Attempts(), 0u);
    EXPECT_EQ(schedule.ScheduleNext(2000), 1000u);
}

TEST(ReconnectSchedule, CountdownTextRoundsTheSecondsUp) {
    struct Case {
        int64_t remainingMs;
        const char* text;
    };
    // For example, 14001 ms rounds up to 15 s. Zero and negative times both show 0 s.
    for (const Case c : {Case{15000, "Reconnecting in 15 s..."}, Case{14001, "Reconnecting in 15 s..."},
                         Case{14000, "Reconnecting in 14 s..."}, Case{1001, "Reconnecting in 2 s..."},
                         Case{1000, "Reconnecting in 1 s..."}, Case{1, "Reconnecting in 1 s..."},
                         Case{0, "Reconnecting in 0 s..."}, Case{-250, "Reconnecting in 0 s..."}}) {
        SCOPED_TRACE(c.remainingMs);
        EXPECT_EQ(ReconnectSchedule::CountdownText(c.remainingMs), c.text);
    }
}

}  // namespace
