#pragma once
#include <cstdint>
#include <optional>

// The desk numbers its keys its own way; a key message carries that number, not the virtual-key code.
// Keys without a number (Alt, the numeric pad separator, ...) are not forwarded as key messages.
std::optional<uint32_t> RemoteKeyNumber(uint32_t virtualKey);
