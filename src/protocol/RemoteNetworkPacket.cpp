/*
 * Bytes come in by Append, or straight into m_pData. They leave from the front by Delete and are
 * read from m_nReadPos by the Read functions. Each read checks against m_nLength and leaves the
 * position unchanged on a short buffer. Clear resets length and read position but keeps the block
 * for reuse.
 */
#include "protocol/RemoteNetworkPacket.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "protocol/PacketHeader.h"

CRemoteNetworkPacket::~CRemoteNetworkPacket() {
    delete[] m_pData;
}

bool CRemoteNetworkPacket::Allocate(uint32_t size) {
    // A block already big enough is kept, with its contents and length. With no block and size 0,
    // the result is false.
    if (m_nCapacity >= size)
        return m_pData != nullptr;
    delete[] m_pData;
    m_pData = nullptr;
    m_nCapacity = 0;
    m_nLength = 0;
    // On failure nothing is held and the capacity is 0.
    m_pData = new (std::nothrow) uint8_t[size];
    if (m_pData != nullptr)
        m_nCapacity = size;
    return m_pData != nullptr;
}

bool CRemoteNetworkPacket::Append(uint32_t count, const void* bytes) {
    const uint64_t needed = uint64_t{m_nLength} + count;
    if (needed > std::numeric_limits<uint32_t>::max())
        return false;
    if (m_pData == nullptr || needed > m_nCapacity) {
        // At least doubling, so a large packet arriving in small receives is copied a few times only.
        const uint64_t grown = std::max<uint64_t>(uint64_t{m_nCapacity} * 2, needed + PACKET_GROW_SLACK);
        const auto newCapacity =
            static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max()));
        auto* block = new (std::nothrow) uint8_t[newCapacity];
        // A failed allocation leaves the buffer unchanged.
        if (block == nullptr)
            return false;
        if (m_nLength > 0)
            std::memcpy(block, m_pData, m_nLength);
        delete[] m_pData;
        m_pData = block;
        m_nCapacity = newCapacity;
    }
    if (count > 0)
        std::memcpy(m_pData + m_nLength, bytes, count);
    m_nLength += count;
    return true;
}

bool CRemoteNetworkPacket::Delete(uint32_t count, uint32_t offset) {
    // The 64-bit sum keeps a huge count from wrapping past the check.
    if (uint64_t{offset} + count > m_nLength)
        return false;
    if (count == 0)
        return true;
    // The regions overlap, so memmove is used. For example, length 10 with Delete(4, 0) moves 6
    // bytes to the front and leaves length 6.
    std::memmove(m_pData + offset, m_pData + offset + count, m_nLength - offset - count);
    m_nLength -= count;
    return true;
}

void CRemoteNetworkPacket::Clear() {
    m_nLength = 0;
    m_nReadPos = 0;
}

bool CRemoteNetworkPacket::Read(void* destination, uint32_t count) {
    if (m_pData == nullptr || uint64_t{m_nReadPos} + count > m_nLength)
        return false;
    if (count > 0)
        std::memcpy(destination, m_pData + m_nReadPos, count);
    m_nReadPos += count;
    return true;
}

bool CRemoteNetworkPacket::Read8(uint8_t& value) {
    return Read(&value, 1);
}

bool CRemoteNetworkPacket::Read16(uint16_t& value) {
    uint8_t bytes[2];
    if (!Read(bytes, sizeof bytes))
        return false;
    // Bytes 34 12 read as 0x1234.
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool CRemoteNetworkPacket::Read32(uint32_t& value) {
    uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes))
        return false;
    value =
        uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24;
    return true;
}

bool CRemoteNetworkPacket::ReadString(std::string& text) {
    if (m_pData == nullptr || m_nReadPos >= m_nLength)
        return false;
    const uint8_t* start = m_pData + m_nReadPos;
    // The search stops at m_nLength, so a string whose zero byte has not arrived fails instead of
    // reading past the held bytes.
    const auto* zero = static_cast<const uint8_t*>(std::memchr(start, 0, m_nLength - m_nReadPos));
    if (zero == nullptr)
        return false;
    text.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(zero - start));
    // The + 1 steps over the zero: "ab\0" moves the position by 3.
    m_nReadPos += static_cast<uint32_t>(zero - start) + 1;
    return true;
}
