/*
 * Keeps the one installed backend in a file-local pointer, and Backend() either returns it or
 * aborts.
 */
#include "platform/EventBackend.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
EventBackend* g_backend = nullptr;
}

void InstallBackend(EventBackend* backend) { g_backend = backend; }

bool HasBackend() { return g_backend != nullptr; }

EventBackend& Backend() {
    // A missing backend stops the process at once with a message.
    if (g_backend == nullptr) {
        std::fputs("platform: no event backend installed\n", stderr);
        std::abort();
    }
    return *g_backend;
}

}  // namespace platform
