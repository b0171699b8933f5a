#pragma once
#include "platform/AsyncSocket.h"

class CRemoteConnection;

// The TCP stream under one display connection: passes its four notifications to the connection.
class CRemoteDisplaySocket : public platform::AsyncSocket {
  public:
    // The connection it reports to (the design keeps the name of the display it belongs to).
    CRemoteConnection* m_pDisplay = nullptr;

    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;
};
