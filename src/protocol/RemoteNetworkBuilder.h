#pragma once
#include <cstdint>
#include <string_view>

// The growable block one outgoing packet is written into. It knows nothing of message types; senders
// use PacketWriter, which writes the header in the fixed order.
class CRemoteNetworkBuilder {
  public:
    CRemoteNetworkBuilder() = default;
    virtual ~CRemoteNetworkBuilder();
    CRemoteNetworkBuilder(const CRemoteNetworkBuilder&) = delete;
    CRemoteNetworkBuilder& operator=(const CRemoteNetworkBuilder&) = delete;

    // Appends; when memory runs out the bytes are left out and the packet stays consistent but short.
    void Write(uint32_t count, const void* bytes);
    // The text and its terminating zero byte.
    void WriteString(std::string_view text);
    // Copies over bytes already written; outside them it does nothing.
    void Overwrite(uint32_t offset, uint32_t count, const void* bytes);

    uint8_t* m_pData = nullptr;
    uint32_t m_nCapacity = 0;
    uint32_t m_nLength = 0;
};
