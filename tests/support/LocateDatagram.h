#pragma once
#include <cstdint>
#include <string>

// A locate datagram as a desk sends it: the packet header (magic, version 1, total length, "Loct"), then the
// password flag, the desk's TCP port and its name with the zero byte. Written byte by byte, apart from the
// program's own packet writer, so the tests that read it check the program against the wire format itself.
inline std::string LocateDatagram(const std::string& name, uint16_t port = 8811, uint8_t passworded = 0) {
    std::string bytes = "KQ7R";
    const auto put32 = [&bytes](uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    put32(1);
    put32(static_cast<uint32_t>(16 + 1 + 2 + name.size() + 1));
    bytes += "Loct";
    bytes.push_back(static_cast<char>(passworded));
    bytes.push_back(static_cast<char>(port & 0xFF));
    bytes.push_back(static_cast<char>(port >> 8));
    bytes += name;
    bytes.push_back('\0');
    return bytes;
}
