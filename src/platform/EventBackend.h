#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

namespace platform {

class SocketDriver;
class SocketEvents;

using TimerId = uint64_t;

// How closely a timer keeps its period. A coarse timer may fire up to 5 % early, so the platform can
// gather wake-ups; a precise one never fires before its period has passed. Durations promised to a user
// (a listening time, a time-out) take precise timers.
enum class TimerPrecision { Coarse, Precise };

// The services the system takes from its platform's event loop: a monotonic clock, periodic timers
// without a window, the wall clock for log stamps, and asynchronous sockets. One backend is installed
// for the life of the process (the Qt backend in the programs, the fake backend in tests); everything it
// reports arrives on the one thread that runs the event loop.
class EventBackend {
public:
    virtual ~EventBackend() = default;

    virtual uint64_t NowMs() = 0;
    virtual std::time_t WallClockNow() = 0;

    // Starts a periodic timer; the id is never 0 and never reused. A stopped timer never calls again,
    // even when an expiry was already due.
    virtual TimerId StartTimer(uint32_t periodMs, std::function<void()> callback,
                               TimerPrecision precision) = 0;
    virtual void StopTimer(TimerId id) = 0;

    // Makes the driver behind one AsyncSocket; notifications go to `events`.
    virtual std::unique_ptr<SocketDriver> CreateSocketDriver(SocketEvents& events) = 0;
};

// Installs the backend the free functions below use; the caller keeps it alive. Passing null uninstalls.
void InstallBackend(EventBackend* backend);
EventBackend& Backend();
bool HasBackend();

// Milliseconds from a monotonic clock.
inline uint64_t NowMs() { return Backend().NowMs(); }
// Seconds since the epoch, for log time stamps only.
inline std::time_t WallClockNow() { return Backend().WallClockNow(); }
inline TimerId StartTimer(uint32_t periodMs, std::function<void()> callback,
                          TimerPrecision precision = TimerPrecision::Coarse) {
    return Backend().StartTimer(periodMs, std::move(callback), precision);
}
inline void StopTimer(TimerId id) { Backend().StopTimer(id); }

}  // namespace platform
