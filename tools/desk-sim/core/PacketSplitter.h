#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace desksim {

struct ReceivedPacket {
    uint32_t version = 0;
    uint32_t length = 0;
    std::string type;  // four bytes as received, not necessarily printable
    std::vector<uint8_t> payload;
};

// Cuts the byte stream a monitor sends into packets. Bytes that cannot start a packet (no magic, or a
// length word below the header size or above the largest packet we take) are skipped one at a time, so a
// lying header never stalls the stream.
class PacketSplitter {
  public:
    static constexpr uint32_t kLargestPacket = 64u << 20;

    void Append(std::span<const uint8_t> bytes);
    std::optional<ReceivedPacket> Next();

    size_t Buffered() const { return m_buffer.size() - m_start; }
    uint64_t SkippedBytes() const { return m_skipped; }

  private:
    void Compact();

    std::vector<uint8_t> m_buffer;
    size_t m_start = 0;
    uint64_t m_skipped = 0;
};

}  // namespace desksim
