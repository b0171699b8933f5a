#include <cstdio>

#include "connection/RemoteConnection.h"
#include "platform/EventBackend.h"

// The 100 ms tick: ping, settling a window resize, the desk-info wait, grading the silence, the
// time-outs and the upload indicator.
void CRemoteConnection::OnTick() {
    FreeRetiredSockets();
    const uint64_t now = platform::NowMs();
    const int64_t elapsed = static_cast<int64_t>(now - m_nLastTick);
    m_nLastTick = now;

    if (m_nState == STATE_CONNECTED) {
        m_nPingDelay -= elapsed;
        if (m_nPingDelay <= 0) {
            m_nPingDelay = PING_INTERVAL_MS;
            SendPing();
            ++m_nPingSeq;
        }
        SettleResize(elapsed);
    }

    if (m_nState == STATE_GET_DESK_INFO) {
        const int64_t waited = static_cast<int64_t>(now - m_nInfoRequestTime);
        if (waited > DESK_INFO_WAIT_MS || waited < 0)
            SendConnectRequest();
    }

    if (m_nState >= STATE_CONNECTING_SOCKET && m_nState <= STATE_CONNECTED)
        GradeSilence(now);

    if (m_nUploadDelay > 0) {
        m_nUploadDelay -= elapsed;
        if (m_nUploadDelay <= 0) {
            m_nUploadDelay = 0;
            m_events.ShowUploadIndicator(false);
        }
    }
}

// A resize is told to the desk once the window has kept its size for RESIZE_SETTLE_MS.
void CRemoteConnection::SettleResize(int64_t elapsed) {
    if (m_nResizeDelay <= 0)
        return;
    m_nResizeDelay -= elapsed;
    if (m_nResizeDelay > 0)
        return;
    m_nResizeDelay = 0;
    m_events.ComputeLayout();
    if (m_events.IsAutoSize())
        SendDisplayResize();
    m_events.Repaint();
}

// The time since the desk was last heard ends the connection or grades it; the grade steps back
// towards green as the hold runs out.
void CRemoteConnection::GradeSilence(uint64_t now) {
    const int64_t silence = static_cast<int64_t>(now - m_nLastReceive);
    const bool bConnecting = m_nState == STATE_CONNECTING_SOCKET;
    if ((!bConnecting && silence >= RECEIVE_TIMEOUT_MS) || (bConnecting && silence >= CONNECT_TIMEOUT_MS)) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "No ping for %ld seconds", static_cast<long>(silence / 1000));
        Disconnect(true, reason);
        return;
    }
    if (silence >= SILENCE_RED_MS) {
        m_nStatusHold = STATUS_HOLD_AFTER_RED;
        SetConnectionStatus(CONNECTION_STATUS_RED);
    } else if (silence >= SILENCE_YELLOW_MS) {
        m_nStatusHold = STATUS_HOLD_AFTER_YELLOW;
        SetConnectionStatus(CONNECTION_STATUS_YELLOW);
    }
    if (m_nStatusHold > 0) {
        --m_nStatusHold;
        if (m_nStatusHold == 0)
            SetConnectionStatus(CONNECTION_STATUS_GREEN);
        if (m_nStatusHold == STATUS_HOLD_AFTER_YELLOW)
            SetConnectionStatus(CONNECTION_STATUS_YELLOW);
    }
}
