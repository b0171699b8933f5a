/*
 * A ring of bytes with a read and a write position; equal positions mean empty. Put copies into
 * the free space in at most two pieces, wrapping at the array's end. Peek copies from the head the
 * same way without moving anything. Skip advances the read position modulo the size, and Get is
 * Peek followed by Skip of what was copied.
 */
#include "protocol/RemoteBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

CRemoteBuffer::~CRemoteBuffer() {
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nWritePos = m_nReadPos = 0;
}

// The old ring is freed first, so a failed Allocate leaves a ring of size 0. There GetFree is 0
// and every Put of a non-zero count fails.
bool CRemoteBuffer::Allocate(uint32_t size) {
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nWritePos = m_nReadPos = 0;
    if (size == 0)
        return false;
    m_pData = new (std::nothrow) uint8_t[size];
    if (m_pData == nullptr)
        return false;
    m_nSize = size;
    return true;
}

uint32_t CRemoteBuffer::GetFree() const {
    if (m_nSize == 0)
        return 0;
    if (m_nWritePos >= m_nReadPos)
        return m_nSize - m_nWritePos + m_nReadPos - 1;
    return m_nReadPos - m_nWritePos - 1;
}

uint32_t CRemoteBuffer::GetUsed() const {
    if (m_nWritePos == m_nReadPos)
        return 0;
    if (m_nReadPos > m_nWritePos)
        return m_nSize - m_nReadPos + m_nWritePos;
    return m_nWritePos - m_nReadPos;
}

bool CRemoteBuffer::Put(const void* bytes, uint32_t count) {
    if (GetFree() < count)
        return false;
    const auto* source = static_cast<const uint8_t*>(bytes);
    // The first piece runs to the array's end. For example, size 8, write 6, count 4: 2 bytes go
    // at 6 and 7, the write position wraps to 0, and 2 more go at the start.
    const uint32_t first = std::min(m_nSize - m_nWritePos, count);
    if (first > 0)
        std::memcpy(m_pData + m_nWritePos, source, first);
    m_nWritePos += first;
    if (m_nWritePos == m_nSize)
        m_nWritePos = 0;
    const uint32_t rest = count - first;
    if (rest > 0) {
        std::memcpy(m_pData + m_nWritePos, source + first, rest);
        m_nWritePos += rest;
    }
    return true;
}

uint32_t CRemoteBuffer::Peek(void* destination, uint32_t max) const {
    const uint32_t count = std::min(GetUsed(), max);
    auto* target = static_cast<uint8_t*>(destination);
    const uint32_t first = std::min(m_nSize - m_nReadPos, count);
    if (first > 0)
        std::memcpy(target, m_pData + m_nReadPos, first);
    if (count > first)
        std::memcpy(target + first, m_pData, count - first);
    return count;
}

uint32_t CRemoteBuffer::Skip(uint32_t count) {
    const uint32_t taken = std::min(GetUsed(), count);
    if (taken > 0)
        m_nReadPos = static_cast<uint32_t>((uint64_t{m_nReadPos} + taken) % m_nSize);
    return taken;
}

uint32_t CRemoteBuffer::Get(void* destination, uint32_t max) {
    return Skip(Peek(destination, max));
}
