/*
 * Writes the 16-byte header through Put32 in the constructor, with a zero placeholder for the
 * length, and remembers where that placeholder sits. Callers then append little-endian fields, raw
 * bytes and zero-terminated strings to the same CRemoteNetworkBuilder. Finish writes the builder's
 * final length into the placeholder. If a write fails for lack of memory, the packet is shorter,
 * but its length word still matches the bytes held.
 */
#include "protocol/PacketWriter.h"

#include "protocol/PacketHeader.h"

PacketWriter::PacketWriter(uint32_t type) {
    Put32(PACKET_MAGIC);
    Put32(PACKET_VERSION);
    // The builder's length just before the placeholder: 8, after magic and version.
    m_lengthSlot = m_builder.m_nLength;
    Put32(0);
    Put32(type);
}

PacketWriter& PacketWriter::Put8(uint8_t value) {
    m_builder.Write(1, &value);
    return *this;
}

PacketWriter& PacketWriter::Put16(uint16_t value) {
    // Low byte first: 0x1234 goes out as 34 12.
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    m_builder.Write(sizeof bytes, bytes);
    return *this;
}

PacketWriter& PacketWriter::Put32(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    m_builder.Write(sizeof bytes, bytes);
    return *this;
}

PacketWriter& PacketWriter::PutString(std::string_view text) {
    m_builder.WriteString(text);
    return *this;
}

PacketWriter& PacketWriter::PutBytes(const void* bytes, uint32_t count) {
    m_builder.Write(count, bytes);
    return *this;
}

std::span<const uint8_t> PacketWriter::Finish() {
    const uint32_t length = m_builder.m_nLength;
    const uint8_t bytes[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    // The length counts the 16 header bytes, so a packet with one Put32 reads 20.
    m_builder.Overwrite(m_lengthSlot, sizeof bytes, bytes);
    return {m_builder.m_pData, m_builder.m_nLength};
}
