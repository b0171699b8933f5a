#include "protocol/CallbackTimer.h"

#include <map>

namespace {

struct CallbackTimer {
    platform::TimerId platformId;
    CallbackTimerFunction function;
    void* context;
    uintptr_t extra;
};

// Our own ids rather than the platform's: a backend may number its timers afresh (each test's fake
// backend does), and a stale entry must never answer for a new timer.
std::map<platform::TimerId, CallbackTimer>& Timers() {
    static std::map<platform::TimerId, CallbackTimer> timers;
    return timers;
}
platform::TimerId g_nextId = 1;

void OnTimer(platform::TimerId id) {
    const auto found = Timers().find(id);
    if (found == Timers().end())
        return;
    // The function may stop this timer or start others; the entry may be gone once it returns.
    const CallbackTimer timer = found->second;
    if (timer.function != nullptr)
        timer.function(timer.context, timer.extra);
}

}  // namespace

platform::TimerId StartCallbackTimer(CallbackTimerFunction function, uint32_t periodMs, void* context,
                                     uintptr_t extra) {
    const platform::TimerId id = g_nextId++;
    const platform::TimerId platformId = platform::StartTimer(periodMs, [id] { OnTimer(id); });
    Timers()[id] = CallbackTimer{platformId, function, context, extra};
    return id;
}

void StopCallbackTimer(platform::TimerId id) {
    const auto found = Timers().find(id);
    if (found == Timers().end())
        return;
    if (platform::HasBackend())
        platform::StopTimer(found->second.platformId);
    Timers().erase(found);
}
