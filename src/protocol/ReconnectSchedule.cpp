/*
 * Steps through the fixed delays, counting attempts, and keeps the due time as an absolute value
 * on the caller's millisecond clock.
 */
#include "protocol/ReconnectSchedule.h"

#include <iterator>

uint32_t ReconnectSchedule::ScheduleNext(uint64_t nowMs) {
    // Attempts 0 to 3 take 1000, 2000, 4000 and 8000 ms; every later wait takes 15000.
    const uint32_t delay =
        m_attempts < std::size(FIRST_DELAYS_MS) ? FIRST_DELAYS_MS[m_attempts] : STEADY_DELAY_MS;
    ++m_attempts;
    m_waiting = true;
    m_dueMs = nowMs + delay;
    return delay;
}

void ReconnectSchedule::Reset() {
    m_attempts = 0;
    m_waiting = false;
}

int64_t ReconnectSchedule::RemainingMs(uint64_t nowMs) const {
    if (!m_waiting)
        return 0;
    // Differences of the millisecond clock are taken signed, as everywhere else.
    const int64_t remaining = static_cast<int64_t>(m_dueMs - nowMs);
    // A due time already passed gives a negative difference, which is clamped to 0.
    return remaining > 0 ? remaining : 0;
}

std::string ReconnectSchedule::CountdownText(int64_t remainingMs) {
    // Rounds up: 1 ms and 1000 ms read 1 s, 1001 ms reads 2 s.
    const int64_t seconds = remainingMs > 0 ? (remainingMs - 1) / 1000 + 1 : 0;
    return "Reconnecting in " + std::to_string(seconds) + " s...";
}
