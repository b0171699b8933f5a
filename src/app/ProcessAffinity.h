#pragma once

namespace app {

// Start-up keeps the whole program on one processor: everything runs on the user-interface thread, and
// one core keeps the timing of the desk's drawing stream steady.
// Restricts the process to the lowest-numbered processor of its current affinity mask. Returns the
// processor chosen, or -1 when the mask could not be read or set (the program then runs unpinned).
int PinToFirstProcessor();

// The environment variable that switches the pinning off, so tests that start the program in parallel
// do not all end up sharing one core.
inline constexpr const char* kKeepAffinityVariable = "ORVAN_KEEP_AFFINITY";

// True unless kKeepAffinityVariable is set to a non-empty value other than "0".
bool ShouldPinProcessor();

}  // namespace app
