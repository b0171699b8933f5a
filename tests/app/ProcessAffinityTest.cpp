/*
 * Checks two functions. PinToFirstProcessor narrows the process's CPU affinity to the lowest
 * processor in its current mask and returns that processor's number. ShouldPinProcessor decides
 * from kKeepAffinityVariable whether pinning happens. Pinning runs in a forked child so the test
 * process keeps its own mask. The child reports through distinct exit codes, with 0 meaning every
 * check passed.
 */
#include "app/ProcessAffinity.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Scans upwards from processor 0; -1 means an empty mask.
int LowestProcessor(const cpu_set_t& mask) {
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mask))
            return cpu;
    return -1;
}

// Pinning changes the whole process, so it runs in a child; the exit code carries the verdict.
TEST(ProcessAffinity, PinsToTheLowestProcessorOfTheCurrentMask) {
    cpu_set_t before;
    CPU_ZERO(&before);
    // A pid of 0 reads the calling thread's mask.
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    const int expected = LowestProcessor(before);
    ASSERT_GE(expected, 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int chosen = app::PinToFirstProcessor();
        cpu_set_t after;
        CPU_ZERO(&after);
        if (sched_getaffinity(0, sizeof(after), &after) != 0)
            _exit(10);
        if (chosen != expected)
            _exit(11);
        // Exactly one processor must be left, and it must be the expected one.
        if (CPU_COUNT(&after) != 1 || !CPU_ISSET(expected, &after))
            _exit(12);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProcessAffinity, StartsFromAMaskThatExcludesProcessorZero) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof(all), &all), 0);
    // Removing the lowest processor from a one-processor mask would leave it empty.
    if (CPU_COUNT(&all) < 2)
        GTEST_SKIP() << "needs two processors";
    const int lowest = LowestProcessor(all);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cpu_set_t without = all;
        // With the lowest removed, a mask of {0,1,2} becomes {1,2}, so the answer must be 1 rather
        // than 0.
        CPU_CLR(lowest, &without);
        if (sched_setaffinity(0, sizeof(without), &without) != 0)
            _exit(10);
        const int second = LowestProcessor(without);
        if (app::PinToFirstProcessor() != second)
            _exit(11);
        cpu_set_t after;
        CPU_ZERO(&after);
        if (sched_getaffinity(0, sizeof(after), &after) != 0)
            _exit(12);
        _exit(CPU_COUNT(&after) == 1 && CPU_ISSET(second, &after) ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ProcessAffinity, TheSeamSwitchesPinningOff) {
    struct Case {
        const char* value;  // null: unset
        bool pins;
    };
    // Pinning stays on when the variable is unset, empty or "0"; "1" and "yes" turn it off.
    const Case cases[] = {{nullptr, true}, {"", true}, {"0", true}, {"1", false}, {"yes", false}};
    for (const Case& c : cases) {
        if (c.value == nullptr)
            unsetenv(app::kKeepAffinityVariable);
        else
            setenv(app::kKeepAffinityVariable, c.value, 1);
        EXPECT_EQ(app::ShouldPinProcessor(), c.pins) << (c.value ? c.value : "(unset)");
    }
    // Left unset so later tests see the default.
    unsetenv(app::kKeepAffinityVariable);
}

}  // namespace
