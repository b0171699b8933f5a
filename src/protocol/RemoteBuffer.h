#pragma once
#include <cstdint>

// A fixed ring of bytes: the display connection's send queue. One byte always stays free, so a ring of
// m_nSize bytes holds at most m_nSize - 1.
class CRemoteBuffer {
  public:
    CRemoteBuffer() = default;
    virtual ~CRemoteBuffer();
    CRemoteBuffer(const CRemoteBuffer&) = delete;
    CRemoteBuffer& operator=(const CRemoteBuffer&) = delete;

    // Replaces any old ring (its bytes are lost); false for size 0 or when memory runs out.
    bool Allocate(uint32_t size);
    uint32_t GetFree() const;
    uint32_t GetUsed() const;
    // All or nothing.
    bool Put(const void* bytes, uint32_t count);
    // Takes out up to `max` bytes in order; returns how many.
    uint32_t Get(void* destination, uint32_t max);
    // Copies up to `max` bytes from the head without taking them out, so a sender can remove only
    // what the socket accepted (Skip).
    uint32_t Peek(void* destination, uint32_t max) const;
    // Drops up to `count` bytes from the head; returns how many.
    uint32_t Skip(uint32_t count);
    void Clear() { m_nReadPos = m_nWritePos = 0; }

    uint8_t* m_pData = nullptr;
    uint32_t m_nSize = 0;
    uint32_t m_nWritePos = 0;
    uint32_t m_nReadPos = 0;
};
