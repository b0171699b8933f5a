/*
 * Builds monitor-side packets by hand and cuts desk output into packets. Every packet is a 16-byte
 * header (the KQ7R magic, a version word, a total-length word and a four-character type) followed
 * by its payload, with all words little-endian. Cut walks a stream one length at a time and stops
 * at the first header it cannot accept.
 */
#pragma once

// The monitor's side of the wire as the tests play it: packets put together by hand, and the desk's output
// cut into packets by walking the length words.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "WireCheck.h"

namespace monitorside {

// Keeps the low 32 bits of each value, least significant byte first, so -5 becomes FB FF FF FF.
inline std::vector<uint8_t> Le32(std::initializer_list<int64_t> words) {
    std::vector<uint8_t> bytes;
    for (int64_t word : words) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * i)));
    }
    return bytes;
}

inline std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The length word counts the header too: an empty payload gives 16 and a 5-byte payload gives 21.
// The count assumes a four-character type.
inline std::vector<uint8_t> Packet(const std::string& type, const std::vector<uint8_t>& payload = {},
                                   uint32_t version = 1) {
    return Join({{'K', 'Q', '7', 'R'},
                 Le32({version, static_cast<int64_t>(16 + payload.size())}),
                 {type.begin(), type.end()},
                 payload});
}

inline std::vector<uint8_t> Conn(uint32_t width, uint32_t height, const std::string& password = "",
                                 uint32_t display = 0) {
    // The password follows the four words and ends with a zero byte.
    return Packet("Conn",
                  Join({Le32({display, width, height, 23}), {password.begin(), password.end()}, {0}}));
}
inline std::vector<uint8_t> Touch(int action, int x, int y, uint32_t display = 0) {
    return Packet("DTch", Join({Le32({display}), {static_cast<uint8_t>(action)}, Le32({x, y})}));
}
inline std::vector<uint8_t> Key(int action, uint32_t code) {
    return Packet("DKey", Join({Le32({0}), {static_cast<uint8_t>(action)}, Le32({code, 0})}));
}

struct DeskPacket {
    std::string type;
    std::vector<uint8_t> bytes;  // the whole packet
    // Payload drops the 16-byte header. Token reads byte 20, four bytes into the payload, and at()
    // throws on a shorter packet.
    std::vector<uint8_t> Payload() const { return {bytes.begin() + 16, bytes.end()}; }
    // The command stream of a drawing batch.
    std::vector<uint8_t> Commands() const { return {bytes.begin() + 25, bytes.end()}; }
    uint8_t Token() const { return bytes.at(20); }
};

// Cuts a well-formed stream; returns what it could and leaves `fault` set when the stream is not one.
inline std::vector<DeskPacket> Cut(const std::vector<uint8_t>& stream, std::string* fault = nullptr) {
    std::vector<DeskPacket> packets;
    size_t at = 0;
    while (at < stream.size()) {
        // A header needs 16 bytes, the KQ7R magic and version 1. A length below 16 or one that
        // runs past the end of the stream is a fault, and packets cut before the fault are still
        // returned.
        if (stream.size() - at < 16 || wirecheck::Code(stream, at) != "KQ7R" ||
            wirecheck::U32(stream, at + 4) != 1) {
            if (fault)
                *fault = "no packet header at " + std::to_string(at);
            return packets;
        }
        const uint32_t length = wirecheck::U32(stream, at + 8);
        if (length < 16 || at + length > stream.size()) {
            if (fault)
                *fault = "bad length at " + std::to_string(at);
            return packets;
        }
        packets.push_back({wirecheck::Code(stream, at + 12),
                           {stream.begin() + static_cast<std::ptrdiff_t>(at),
                            stream.begin() + static_cast<std::ptrdiff_t>(at + length)}});
        at += length;
    }
    return packets;
}

inline std::vector<std::string> Types(const std::vector<DeskPacket>& packets) {
    std::vector<std::string> types;
    for (const auto& p : packets)
        types.push_back(p.type);
    return types;
}

}  // namespace monitorside
