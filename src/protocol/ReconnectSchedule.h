#pragma once
#include <cstdint>
#include <string>

// When to connect again after a connection ended by itself: the waits grow 1, 2, 4 and 8 seconds, then
// stay at 15 seconds for as long as the desk stays away, so a desk that reboots is back within seconds and
// one that is gone for the evening costs a connect every 15 seconds. Pure bookkeeping on the caller's
// millisecond clock (platform::NowMs): the caller's own tick asks IsDue and shows CountdownText.
class ReconnectSchedule {
  public:
    static constexpr uint32_t FIRST_DELAYS_MS[] = {1000, 2000, 4000, 8000};
    static constexpr uint32_t STEADY_DELAY_MS = 15000;

    // Starts the wait for the next attempt at nowMs and returns its length: the next in the row.
    uint32_t ScheduleNext(uint64_t nowMs);
    // The wait is over without the schedule moving back: the attempt starts now (when it is due, or at
    // once because the desk was heard again), or Disconnect ended the waiting.
    void StopWaiting() { m_waiting = false; }
    // A connection that got through: nothing waits and the next wait is the first again.
    void Reset();

    bool IsWaiting() const { return m_waiting; }
    // Waiting, and the attempt's time has come.
    bool IsDue(uint64_t nowMs) const { return m_waiting && RemainingMs(nowMs) == 0; }
    // Milliseconds until the attempt is due; 0 once due or when nothing waits.
    int64_t RemainingMs(uint64_t nowMs) const;
    // The waits started since the last reset.
    uint32_t Attempts() const { return m_attempts; }

    // "Reconnecting in N s...", N the seconds left rounded up (a negative time reads as 0).
    static std::string CountdownText(int64_t remainingMs);

  private:
    uint32_t m_attempts = 0;
    bool m_waiting = false;
    uint64_t m_dueMs = 0;
};
