#include "connection/RemoteDisplaySocket.h"

#include "connection/RemoteConnection.h"

namespace {

// Counts the notification as running, so that a socket closed inside it is deleted later, not under
// the caller's feet.
class NotificationScope {
  public:
    explicit NotificationScope(int& depth) : m_depth(depth) { ++m_depth; }
    ~NotificationScope() { --m_depth; }

  private:
    int& m_depth;
};

}  // namespace

// The base handlers do nothing and are not called: the socket may already be closed and parked for
// deletion when the connection returns.
void CRemoteDisplaySocket::OnReceive(int error) {
    if (m_pDisplay == nullptr)
        return;
    NotificationScope scope(m_pDisplay->m_nSocketNotificationDepth);
    m_pDisplay->OnSocketReceive(error);
}

void CRemoteDisplaySocket::OnSend(int) {
    if (m_pDisplay == nullptr)
        return;
    NotificationScope scope(m_pDisplay->m_nSocketNotificationDepth);
    m_pDisplay->FlushSendQueue();
}

void CRemoteDisplaySocket::OnConnect(int error) {
    if (m_pDisplay == nullptr)
        return;
    NotificationScope scope(m_pDisplay->m_nSocketNotificationDepth);
    m_pDisplay->OnSocketConnect(error);
}

void CRemoteDisplaySocket::OnClose(int error) {
    if (m_pDisplay == nullptr)
        return;
    NotificationScope scope(m_pDisplay->m_nSocketNotificationDepth);
    m_pDisplay->OnSocketClose(error);
}
