#pragma once
#include <cstdint>

#include "platform/EventBackend.h"

// A periodic timer without a window that calls function(context, extra) on the event-loop thread.
// Ids are never 0 and never reused in the process; a stopped id never calls again, even when an
// expiry was already due.
using CallbackTimerFunction = void (*)(void* context, uintptr_t extra);

platform::TimerId StartCallbackTimer(CallbackTimerFunction function, uint32_t periodMs, void* context,
                                     uintptr_t extra);
void StopCallbackTimer(platform::TimerId id);
