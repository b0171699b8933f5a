#pragma once
#include <cstdint>
#include <string>

// A growable byte buffer with a read position: the display connection's receive buffer (bytes are
// appended and cut into packets at the front) and the locate socket's datagram buffer.
//
// The fields are public on purpose: the dispatcher treats the bytes at m_nReadPos as a block in place,
// and the locate socket receives straight into m_pData and sets m_nLength.
class CRemoteNetworkPacket {
  public:
    CRemoteNetworkPacket() = default;
    virtual ~CRemoteNetworkPacket();
    CRemoteNetworkPacket(const CRemoteNetworkPacket&) = delete;
    CRemoteNetworkPacket& operator=(const CRemoteNetworkPacket&) = delete;

    // Makes sure the block holds at least `size` bytes. Growing discards the contents (length 0).
    bool Allocate(uint32_t size);
    // All or nothing; grows the block geometrically.
    bool Append(uint32_t count, const void* bytes);
    // Removes `count` bytes at `offset`, moving the rest forward. The read position is not adjusted.
    bool Delete(uint32_t count, uint32_t offset);
    // Drops every byte held; keeps the block.
    void Clear();

    // Copies `count` bytes from the read position and advances it; on a short buffer nothing changes.
    bool Read(void* destination, uint32_t count);
    // Little-endian reads of fixed-size fields, with Read's rules.
    bool Read8(uint8_t& value);
    bool Read16(uint16_t& value);
    bool Read32(uint32_t& value);
    // The bytes up to the next zero byte; the read position moves past the zero. Without one, nothing
    // changes.
    bool ReadString(std::string& text);

    // Bytes from the read position to the end of what is held (0 when the position is past the end).
    uint32_t Remaining() const { return m_nReadPos < m_nLength ? m_nLength - m_nReadPos : 0; }

    uint32_t m_nCapacity = 0;
    uint32_t m_nLength = 0;
    uint8_t* m_pData = nullptr;
    uint32_t m_nReadPos = 0;
};
