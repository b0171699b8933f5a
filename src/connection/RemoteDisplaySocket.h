#pragma once
#include "platform/AsyncSocket.h"

class CRemoteDisplay;

// The TCP stream under one display connection: passes its four notifications to the connection.
class CRemoteDisplaySocket : public platform::AsyncSocket {
  public:
    CRemoteDisplay* m_pDisplay = nullptr;

    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;
};
