#pragma once
#include "platform/AsyncSocket.h"
#include "protocol/RemoteNetworkPacket.h"

class CRemoteListener;

// The UDP socket locate datagrams arrive on; it hands each one to its listener.
class CRemoteListenerSocket : public platform::AsyncSocket {
  public:
    static constexpr uint32_t RECEIVE_BUFFER_SIZE = 16384;
    // A socket that keeps failing would otherwise spin the receive loop for ever.
    static constexpr int MAX_CONSECUTIVE_ERRORS = 16;

    CRemoteListenerSocket();
    void OnReceive(int error) override;

    CRemoteListener* m_pListener = nullptr;

  private:
    CRemoteNetworkPacket m_packet;
};
