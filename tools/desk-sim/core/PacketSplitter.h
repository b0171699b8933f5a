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

    size_t Buffered() const { return buffer_.size() - start_; }
    uint64_t SkippedBytes() const { return skipped_; }

  private:
    void Compact();

    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
    uint64_t skipped_ = 0;
};

}  // namespace desksim
