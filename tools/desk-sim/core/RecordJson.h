#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "MonitorMessages.h"

namespace desksim {

// A JSON string literal of 8-bit text in the Windows-1252 code page (what a monitor sends): printable ASCII
// as it is, quote, backslash and control characters escaped, every other byte as the \u escape of its
// character, so that the output is plain ASCII whatever the bytes were.
std::string JsonString(std::string_view bytes);

// One line of a recording (without the line feed): connection number, milliseconds since that connection
// was accepted, type, then the decoded fields in layout order, then `extraMembers` (already JSON, each
// beginning with a comma) for what the desk made of the message.
std::string RecordLine(int connection, uint64_t msSinceConnect, const MonitorMessage& message,
                       std::string_view extraMembers = {});

}  // namespace desksim
