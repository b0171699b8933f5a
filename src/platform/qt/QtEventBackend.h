#pragma once
#include <map>
#include <memory>
#include <vector>

#include "platform/EventBackend.h"

class QTimer;

namespace platform {

// The backend the programs run on: Qt's event loop delivers timer expiries and socket readiness on the
// thread that runs it. Installs itself on construction (a QCoreApplication must exist) and puts the
// previous backend back on destruction.
class QtEventBackend final : public EventBackend {
  public:
    QtEventBackend();
    ~QtEventBackend() override;
    QtEventBackend(const QtEventBackend&) = delete;
    QtEventBackend& operator=(const QtEventBackend&) = delete;

    uint64_t NowMs() override;
    std::time_t WallClockNow() override;
    TimerId StartTimer(uint32_t periodMs, std::function<void()> callback, TimerPrecision precision) override;
    void StopTimer(TimerId id) override;
    std::unique_ptr<SocketDriver> CreateSocketDriver(SocketEvents& events) override;

    size_t ActiveTimerCount() const { return m_timers.size(); }
    // The precision Qt was asked for; Coarse for a timer that is not running.
    TimerPrecision PrecisionOf(TimerId id) const;

  private:
    struct Timer {
        std::unique_ptr<QTimer> qtimer;
        std::function<void()> callback;
    };
    void Expire(TimerId id);
    void Dispose(TimerId id, std::unique_ptr<QTimer> qtimer);

    std::map<TimerId, Timer> m_timers;
    std::vector<TimerId> m_expiring;
    TimerId m_nextId = 1;
    EventBackend* m_previous = nullptr;
};

}  // namespace platform
