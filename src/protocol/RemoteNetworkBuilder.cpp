/*
 * Write appends bytes, growing the block to at least double its capacity. WriteString appends text
 * with its zero byte, and Overwrite patches bytes already written. A write that would overflow the
 * 32-bit length, or that cannot get memory, is dropped whole, so m_nLength always counts exactly
 * the bytes held.
 */
#include "protocol/RemoteNetworkBuilder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "protocol/PacketHeader.h"

CRemoteNetworkBuilder::~CRemoteNetworkBuilder() {
    delete[] m_pData;
}

void CRemoteNetworkBuilder::Write(uint32_t count, const void* bytes) {
    const uint64_t needed = uint64_t{m_nLength} + count;
    if (needed > std::numeric_limits<uint32_t>::max())
        return;
    if (m_pData == nullptr || needed > m_nCapacity) {
        // Grows to at least double, and at least 1024 bytes past the need. A first 4-byte write
        // gets 1028; at capacity 1028 with 2000 needed, it gets max(2056, 3024) = 3024.
        const uint64_t grown = std::max<uint64_t>(uint64_t{m_nCapacity} * 2, needed + PACKET_GROW_SLACK);
        const auto newCapacity =
            static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max()));
        auto* block = new (std::nothrow) uint8_t[newCapacity];
        // The old block and length stay as they are; only these bytes are lost.
        if (block == nullptr)
            return;
        if (m_nLength > 0)
            std::memcpy(block, m_pData, m_nLength);
        delete[] m_pData;
        m_pData = block;
        m_nCapacity = newCapacity;
    }
    if (count > 0)
        std::memcpy(m_pData + m_nLength, bytes, count);
    m_nLength += count;
}

void CRemoteNetworkBuilder::WriteString(std::string_view text) {
    // The size plus the zero byte must fit in 32 bits.
    if (text.size() >= std::numeric_limits<uint32_t>::max())
        return;
    // Through a string so the zero byte follows the characters in one write.
    const std::string terminated(text);
    Write(static_cast<uint32_t>(terminated.size() + 1), terminated.c_str());
}

void CRemoteNetworkBuilder::Overwrite(uint32_t offset, uint32_t count, const void* bytes) {
    // The sum is taken in 64 bits, so a large offset cannot wrap past the check.
    if (m_pData == nullptr || uint64_t{offset} + count > m_nLength)
        return;
    if (count > 0)
        std::memcpy(m_pData + offset, bytes, count);
}
