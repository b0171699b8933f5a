#pragma once

// Test-side readers, written apart from the simulator's writers so that each checks the other.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wirecheck {

inline uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}
inline int16_t S16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(U16(b, at));
}
inline uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}
inline std::string Code(const std::vector<uint8_t>& b, size_t at) {
    return std::string(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + 4));
}
inline std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// One drawing command found by walking a batch.
struct Command {
    uint8_t code = 0;
    uint8_t length = 0;
    size_t offset = 0;           // of the code byte, in the batch
    std::vector<uint8_t> bytes;  // the whole command, code and length byte included
    std::string text;            // for the two text commands
};

struct Walk {
    std::vector<Command> commands;
    std::string fault;  // empty when the batch is well formed
};

// Fixed operand bytes per code; -1 for codes a desk has no business sending.
inline int FixedOperands(uint8_t code) {
    switch (code) {
        case 1:
            return 4;
        case 2:
        case 3:
            return 0;
        case 16:
            return 5;
        case 17:
        case 18:
            return 9;
        case 19:
            return 14;
        case 22:
            return 20;
        case 23:
            return 11;
        case 24:
            return 17;
        case 25:
            return 20;
        case 255:
            return 0;
        default:
            return -1;
    }
}

// Walks a batch the strict way: every command known, every length exactly its operands (texts: fixed
// operands, the text, one zero byte at the very end and none before), nothing past the end, and the batch
// closed by the stop command with its length byte as its last two bytes.
inline Walk WalkBatch(const std::vector<uint8_t>& batch) {
    Walk walk;
    size_t at = 0;
    while (at < batch.size()) {
        if (batch.size() - at < 2) {
            walk.fault = "command cut short at " + std::to_string(at);
            return walk;
        }
        Command command;
        command.code = batch[at];
        command.length = batch[at + 1];
        command.offset = at;
        const int fixed = FixedOperands(command.code);
        if (fixed < 0) {
            walk.fault = "unknown code " + std::to_string(command.code) + " at " + std::to_string(at);
            return walk;
        }
        if (at + 2 + command.length > batch.size()) {
            walk.fault = "command runs past the batch at " + std::to_string(at);
            return walk;
        }
        command.bytes.assign(batch.begin() + static_cast<std::ptrdiff_t>(at),
                             batch.begin() + static_cast<std::ptrdiff_t>(at + 2 + command.length));
        const bool text = command.code == 19 || command.code == 24;
        if (text) {
            if (command.length < fixed + 1 || command.bytes.back() != 0) {
                walk.fault = "text without its zero byte at " + std::to_string(at);
                return walk;
            }
            command.text.assign(command.bytes.begin() + 2 + fixed, command.bytes.end() - 1);
            if (command.text.find('\0') != std::string::npos) {
                walk.fault = "zero byte inside a text at " + std::to_string(at);
                return walk;
            }
        } else if (command.length != fixed) {
            walk.fault =
                "length " + std::to_string(command.length) + " for code " + std::to_string(command.code);
            return walk;
        }
        walk.commands.push_back(command);
        at += 2 + command.length;
        if (command.code == 255) {
            if (at != batch.size())
                walk.fault = "bytes after the stop command";
            return walk;
        }
    }
    walk.fault = "batch does not end with the stop command";
    return walk;
}

}  // namespace wirecheck
