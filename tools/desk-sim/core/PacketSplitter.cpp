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
    buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

void PacketSplitter::Compact() {
    // Dropping consumed bytes only when they are the larger part keeps appends linear overall.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
}

std::optional<ReceivedPacket> PacketSplitter::Next() {
    while (buffer_.size() - start_ >= 4) {
        const uint8_t* head = buffer_.data() + start_;
        if (std::memcmp(head, kMagic.data(), 4) != 0) {
            ++start_;
            ++skipped_;
            continue;
        }
        if (buffer_.size() - start_ < kHeaderSize) {
            return std::nullopt;
        }
        const uint32_t length = LoadU32(head + 8);
        if (length < kHeaderSize || length > kLargestPacket) {
            ++start_;
            ++skipped_;
            continue;
        }
        if (buffer_.size() - start_ < length) {
            return std::nullopt;
        }
        ReceivedPacket packet;
        packet.version = LoadU32(head + 4);
        packet.length = length;
        packet.type.assign(reinterpret_cast<const char*>(head + 12), 4);
        packet.payload.assign(head + kHeaderSize, head + length);
        start_ += length;
        return packet;
    }
    return std::nullopt;
}

}  // namespace desksim
