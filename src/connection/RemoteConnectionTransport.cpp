#include <memory>

#include "connection/RemoteConnection.h"
#include "connection/RemoteDisplaySocket.h"
#include "platform/EventBackend.h"
#include "protocol/Log.h"
#include "protocol/ParseReceived.h"

// A desk may send faster than the monitor draws: one notification reads and cuts a bounded amount, in
// bytes and in time, and goes back to the event loop, so painting, the tick and input keep their turn.
// The socket notifies again while bytes wait.
void CRemoteConnection::OnSocketReceive(int) {
    if (!m_pSocket)
        return;
    const uint64_t started = platform::NowMs();
    auto chunk = std::make_unique<uint8_t[]>(RECEIVE_CHUNK);
    for (uint32_t taken = 0; taken < RECEIVE_NOTIFICATION_BYTES;) {
        const int received = m_pSocket->Receive(chunk.get(), static_cast<int>(RECEIVE_CHUNK));
        if (received <= 0)
            break;
        // A failed append loses these bytes; the cut resynchronises on the next magic.
        m_receiveBuffer.Append(static_cast<uint32_t>(received), chunk.get());
        ParseReceived(
            m_receiveBuffer, [this](CRemoteNetworkPacket& packet) { DispatchPacket(packet); },
            [this](uint32_t type) { OnPacketActivity(type); });
        if (!m_pSocket || static_cast<int64_t>(platform::NowMs() - started) >= RECEIVE_NOTIFICATION_MS)
            break;  // the connection ended, or the time is used up
        taken += static_cast<uint32_t>(received);
    }
}

void CRemoteConnection::SendPacket(const void* bytes, uint32_t count) {
    if (m_sendQueue.GetFree() < count)
        return;
    m_sendQueue.Put(bytes, count);
    FlushSendQueue();
}

// What the socket does not take stays at the head of the queue, so the stream reaches the desk whole and
// in order. Chunks go out until the queue is empty or the socket refuses: a refusal is what makes the
// socket report OnSend once it can take more, so stopping after a chunk that was taken whole would leave
// the rest waiting for the next packet.
void CRemoteConnection::FlushSendQueue() {
    if (!m_pSocket)
        return;
    uint8_t chunk[SEND_CHUNK];
    while (m_sendQueue.GetUsed() > 0) {
        const uint32_t count = m_sendQueue.Peek(chunk, SEND_CHUNK);
        const int sent = m_pSocket->Send(chunk, static_cast<int>(count));
        if (sent <= 0)
            break;
        m_sendQueue.Skip(static_cast<uint32_t>(sent));
    }
}

void CRemoteConnection::OnSocketClose(int error) {
    if (m_pLog)
        m_pLog->Printf("CRemoteDisplay::OnClose(%ld)\n", static_cast<long>(error));
    // A refused display or password stays shown: the desk closing after it says nothing new.
    if (m_bEndOnClose && m_nState >= STATE_CONNECTING_SOCKET && m_nState <= STATE_CONNECTED)
        Disconnect(true, error == 0 ? "Connection closed by the desk." : "Connection reset by the desk.");
}

void CRemoteConnection::OpenSocket() {
    CloseSocket();
    m_pSocket = std::make_unique<CRemoteDisplaySocket>();
    m_pSocket->m_pDisplay = this;
}

void CRemoteConnection::CloseSocket() {
    if (!m_pSocket)
        return;
    m_pSocket->Close();
    m_pSocket->m_pDisplay = nullptr;
    if (m_nSocketNotificationDepth > 0)
        m_retiredSockets.push_back(std::move(m_pSocket));
    else
        m_pSocket.reset();
}

void CRemoteConnection::FreeRetiredSockets() {
    if (m_nSocketNotificationDepth == 0)
        m_retiredSockets.clear();
}
