#include "LargestAllocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

void* Allocate(size_t size) {
    if (g_watching.load(std::memory_order_relaxed)) {
        size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    // malloc and free underneath, so a sanitizer still tracks every block.
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

}  // namespace

// The array, nothrow and sized forms of the standard library call these.
void* operator new(size_t size) {
    return Allocate(size);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, size_t) noexcept {
    std::free(block);
}

namespace render_test {

LargestAllocation::LargestAllocation() {
    g_largest = 0;
    g_watching = true;
}

LargestAllocation::~LargestAllocation() {
    g_watching = false;
}

size_t LargestAllocation::Bytes() const {
    return g_largest;
}

}  // namespace render_test
