#pragma once
#include <cstddef>

namespace render_test {

// The largest single block asked of the global operator new while one of these lives. The test program
// replaces operator new for this, so every way of taking memory (vectors, strings, make_unique) is seen.
class LargestAllocation {
  public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    size_t Bytes() const;
};

}  // namespace render_test
