#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "protocol/PacketWriter.h"
#include "protocol/RemoteNetworkPacket.h"

namespace testing_packets {

// A packet buffer whose block is exactly as large as the bytes, so a read past them is a heap overflow
// that the sanitizer run reports.
inline std::unique_ptr<CRemoteNetworkPacket> ExactBuffer(const std::string& bytes) {
    auto packet = std::make_unique<CRemoteNetworkPacket>();
    if (!bytes.empty()) {
        packet->Allocate(static_cast<uint32_t>(bytes.size()));
        std::memcpy(packet->m_pData, bytes.data(), bytes.size());
        packet->m_nLength = static_cast<uint32_t>(bytes.size());
    }
    return packet;
}

inline std::string Contents(const CRemoteNetworkPacket& packet) {
    if (packet.m_nLength == 0)
        return {};
    return std::string(reinterpret_cast<const char*>(packet.m_pData), packet.m_nLength);
}

inline std::string Finished(PacketWriter& writer) {
    const auto bytes = writer.Finish();
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A well-formed packet of `type` whose payload is `payload`.
inline std::string MakePacket(uint32_t type, const std::string& payload = {}) {
    PacketWriter writer(type);
    writer.PutBytes(payload.data(), static_cast<uint32_t>(payload.size()));
    return Finished(writer);
}

// A header with any length word, for the cases a writer would never produce.
inline std::string RawHeader(const char* magic, uint32_t version, uint32_t length, const char* type) {
    std::string bytes(magic, 4);
    for (uint32_t word : {version, length})
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>((word >> (8 * i)) & 0xFF);
    bytes.append(type, 4);
    return bytes;
}

}  // namespace testing_packets
