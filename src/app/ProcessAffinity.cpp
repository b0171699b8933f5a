/*
 * Pins the process to one processor at start, and lets an environment variable turn that off.
 */
#include "app/ProcessAffinity.h"

#include <sched.h>

#include <cstdlib>
#include <string_view>

namespace app {

int PinToFirstProcessor() {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0)
        return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (!CPU_ISSET(cpu, &mask))
            continue;
        cpu_set_t first;
        CPU_ZERO(&first);
        CPU_SET(cpu, &first);
        // The first set bit is the lowest allowed processor: a mask of {2, 3} pins to 2 and
        // returns 2.
        return sched_setaffinity(0, sizeof(first), &first) == 0 ? cpu : -1;
    }
    return -1;
}

bool ShouldPinProcessor() {
    const char* value = std::getenv(kKeepAffinityVariable);
    if (value == nullptr)
        return true;
    const std::string_view text(value);
    // Unset, empty or "0" pins; "1" does not.
    return text.empty() || text == "0";
}

}  // namespace app
