/*
 * Cuts the stream of received chunks into packets. Append adds bytes behind a start offset, and
 * Next takes out one packet per call, giving nullopt when more bytes are needed. A header counts
 * only when the magic matches and its little-endian length lies between the header size and
 * kLargestPacket. Otherwise the scan moves on by one byte and counts the byte as skipped. The
 * bytes of a partly received packet wait in the buffer until later Appends complete it.
 */
#include "PacketSplitter.h"

#include <cstring>

#include "DeskPackets.h"

namespace desksim {

namespace {
uint32_t LoadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}
}  // namespace

void PacketSplitter::Append(std::span<const uint8_t> bytes) {
    Compact();
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

void PacketSplitter::Compact() {
    // Dropping consumed bytes only when they are the larger part keeps appends linear overall.
    if (m_start > 0 && m_start >= m_buffer.size() / 2) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
}

std::optional<ReceivedPacket> PacketSplitter::Next() {
    while (m_buffer.size() - m_start >= 4) {
        const uint8_t* head = m_buffer.data() + m_start;
        if (std::memcmp(head, kMagic.data(), 4) != 0) {
            ++m_start;
            ++m_skipped;
            continue;
        }
        if (m_buffer.size() - m_start < kHeaderSize) {
            return std::nullopt;
        }
        const uint32_t length = LoadU32(head + 8);
        // A length of 8, for example, skips one byte rather than eight, so a lying header cannot
        // swallow the packets behind it.
        if (length < kHeaderSize || length > kLargestPacket) {
            ++m_start;
            ++m_skipped;
            continue;
        }
        if (m_buffer.size() - m_start < length) {
            return std::nullopt;
        }
        ReceivedPacket packet;
        packet.version = LoadU32(head + 4);
        packet.length = length;
        packet.type.assign(reinterpret_cast<const char*>(head + 12), 4);
        packet.payload.assign(head + kHeaderSize, head + length);
        m_start += length;
        return packet;
    }
    return std::nullopt;
}

}  // namespace desksim
