#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "protocol/RemoteNetworkBuilder.h"

// Builds one outgoing packet in the fixed order: magic, version, length slot, type, then the fields the
// caller puts, and Finish patches the length word with the whole size.
//
//   PacketWriter packet(NETWORKREMOTE_DISPLAYPING_MESSAGETYPE);
//   packet.Put32(value);
//   SendPacket(packet.Finish());
class PacketWriter {
  public:
    explicit PacketWriter(uint32_t type);

    PacketWriter& Put8(uint8_t value);
    PacketWriter& Put16(uint16_t value);
    PacketWriter& Put32(uint32_t value);
    PacketWriter& PutSigned32(int32_t value) { return Put32(static_cast<uint32_t>(value)); }
    // The text's 8-bit characters unconverted, then a zero byte.
    PacketWriter& PutString(std::string_view text);
    PacketWriter& PutBytes(const void* bytes, uint32_t count);

    // Patches the length word; the bytes stay valid while the writer lives and nothing more is put.
    std::span<const uint8_t> Finish();

    const uint8_t* Data() const { return m_builder.m_pData; }
    uint32_t Length() const { return m_builder.m_nLength; }

  private:
    CRemoteNetworkBuilder m_builder;
    uint32_t m_lengthSlot = 0;
};
