/*
 * Drains every datagram waiting on the locate socket and hands each one to the listener in the one
 * shared receive packet, then calls the base receive handler.
 */
#include "discovery/RemoteListenerSocket.h"

#include <string>

#include "discovery/RemoteListener.h"

CRemoteListenerSocket::CRemoteListenerSocket() {
    m_packet.Allocate(RECEIVE_BUFFER_SIZE);
}

void CRemoteListenerSocket::OnReceive(int error) {
    int consecutiveErrors = 0;
    // The loop ends on would-block, or after 16 failures in a row; each datagram received resets
    // the count.
    while (consecutiveErrors < MAX_CONSECUTIVE_ERRORS) {
        std::string address;
        uint16_t port = 0;
        const int received =
            ReceiveFrom(m_packet.m_pData, static_cast<int>(m_packet.m_nCapacity), address, port);
        if (received < 0) {
            if (GetLastError() == platform::kSocketWouldBlock)
                break;
            ++consecutiveErrors;
            continue;
        }
        consecutiveErrors = 0;
        // The packet buffer is reused for the next datagram, so the listener must finish with it
        // before returning.
        m_packet.m_nLength = static_cast<uint32_t>(received);
        if (m_pListener != nullptr)
            m_pListener->OnLocateMessage(m_packet, address, port);
    }
    platform::AsyncSocket::OnReceive(error);
}
