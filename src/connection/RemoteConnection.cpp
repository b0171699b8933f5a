/*
 * Runs the lifecycle of one desk connection. Connect ends any earlier connection, resets the
 * per-connection fields, opens a stream socket, starts a non-blocking connect and starts a 100 ms
 * tick timer. OnSocketConnect then moves to GET_DESK_INFO and asks for the desk's info, and
 * SendConnectRequest moves on to CONNECTING_DISPLAY and sends the display connect. Every state
 * change goes through SetState, which logs it and has the events show it, while a connection
 * status reaches the events only when it differs from the current one.
 */
#include <cstdio>

#include "connection/RemoteConnection.h"

#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteDisplaySocket.h"
#include "protocol/CallbackTimer.h"
#include "protocol/Log.h"
#include "render/RemoteImageManager.h"

namespace {

void TickCallback(void* context, uintptr_t) {
    static_cast<CRemoteConnection*>(context)->OnTick();
}

// Each line takes the reason as its %s; states not listed here, such as STATE_INITIALISING, get
// nullptr and are not logged.
const char* StateLogLine(int32_t state) {
    switch (state) {
        case CRemoteConnection::STATE_DISCONNECTED:
            return "Status changed to Disconnected - (%s)\n";
        case CRemoteConnection::STATE_CONNECTING_SOCKET:
            return "Status changed to Connecting Socket - (%s)\n";
        case CRemoteConnection::STATE_GET_DESK_INFO:
            return "Status changed to Get Desk Info - (%s)\n";
        case CRemoteConnection::STATE_CONNECTING_DISPLAY:
            return "Status changed to Connecting Display - (%s)\n";
        case CRemoteConnection::STATE_CONNECTED:
            return "Status changed to Connected - (%s)\n";
        case CRemoteConnection::STATE_CONNECT_FAILED:
            return "Status changed to Connect Failed - (%s)\n";
        case CRemoteConnection::STATE_PASSWORD_INVALID:
            return "Status changed to Password Invalid - (%s)\n";
        default:
            return nullptr;
    }
}

}  // namespace

CRemoteConnection::CRemoteConnection(CRemoteImageManager& store, CRemoteConnectionEvents& events)
    : m_store(store), m_events(events) {
    // Allocated once at SEND_QUEUE_SIZE (16384 bytes); Connect and Disconnect only clear it.
    m_sendQueue.Allocate(SEND_QUEUE_SIZE);
}

CRemoteConnection::~CRemoteConnection() {
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
    if (m_pSocket) {
        m_pSocket->m_pDisplay = nullptr;
        m_pSocket->Close();
    }
}

void CRemoteConnection::Connect(const std::string& address, uint16_t port, const std::string& password,
                                bool bVovuvozUzezir) {
    // Tells a still active desk that the display is leaving, and empties the store.
    Disconnect(false, "Pre-connect");
    FreeRetiredSockets();

    m_bVovuvozUzezir = bVovuvozUzezir;
    m_bDeskActive = true;
    m_strDeskAddress = address;
    m_nDeskPort = port;
    // The display id that responses are checked against starts at 0 on every connect.
    m_nDisplayId = 0;
    m_strPassword = password;
    SetState(STATE_CONNECTING_SOCKET);

    OpenSocket();
    m_store.RemoveAll();
    // Nothing of an earlier connection may be parsed or sent on this one.
    m_receiveBuffer.Clear();
    m_sendQueue.Clear();

    if (m_pLog)
        m_pLog->Printf("Connecting to %s, %ld\n", address.c_str(), static_cast<long>(port));
    bool bConnectedAtOnce = false;
    if (m_pSocket->Create(0, platform::SocketType::Stream)) {
        if (m_pLog)
            m_pLog->Printf("Connect...\n");
        if (m_pSocket->Connect(address, port)) {
            if (m_pLog)
                m_pLog->Printf("Connect ok.\n");
            bConnectedAtOnce = true;
        } else if (m_pSocket->GetLastError() == platform::kSocketWouldBlock) {
            if (m_pLog)
                m_pLog->Printf("Connecting.\n");
        } else {
            // Any other error ends the attempt here; this DISCONNECTED state is what the
            // reconnector sees once its Connect call returns.
            CloseSocket();
            SetState(STATE_DISCONNECTED, "Connect Failed.");
        }
    }

    const uint64_t now = platform::NowMs();
    m_nLastReceive = now;
    // The ping delay starts at PING_INTERVAL_MS (1000 ms), silence is measured from now, and the
    // status starts green.
    m_nPingDelay = PING_INTERVAL_MS;
    m_nPingSeq = 0;
    m_nStatusHold = 0;
    m_nExpectedPing = 0;
    SetConnectionStatus(CONNECTION_STATUS_GREEN);
    m_nLastTick = now;
    m_nTimerId = StartCallbackTimer(&TickCallback, TICK_PERIOD_MS, this, 0);

    // A socket that connects at once reports no OnConnect; without this the connection would wait in
    // "Connecting..." until the connect time-out.
    if (bConnectedAtOnce)
        OnSocketConnect(0);
}

void CRemoteConnection::Disconnect(bool bSilent, const std::string& reason) {
    if (m_pLog)
        m_pLog->Printf("Disconnect\n");
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
    // The tick that would take the upload box down has stopped.
    if (m_nUploadDelay > 0) {
        m_nUploadDelay = 0;
        m_events.ShowUploadIndicator(false);
    }
    // Only an active connection is closed and reported, so a second Disconnect just stops the
    // timer and empties the store.
    if (m_bDeskActive) {
        // Queued and handed to the socket before it closes; the socket lets the kernel deliver it.
        if (!bSilent)
            SendDisplayDisconnect();
        CloseSocket();
        m_receiveBuffer.Clear();
        m_sendQueue.Clear();
        m_bDeskActive = false;
        SetState(STATE_DISCONNECTED, reason);
        m_events.OnDisconnected();
    }
    m_store.RemoveAll();
}

void CRemoteConnection::SetState(int32_t state, const std::string& reason) {
    m_nState = state;
    m_strReason = reason;
    if (m_pLog) {
        if (const char* line = StateLogLine(state))
            m_pLog->Printf(line, reason.c_str());
    }
    m_events.ShowState();
}

void CRemoteConnection::SetConnectionStatus(int32_t status) {
    // Setting the current status again sends no notification.
    if (status == m_nConnectionStatus)
        return;
    m_nConnectionStatus = status;
    if (m_pLog)
        m_pLog->Printf("Connection Status change to %ld\n", static_cast<long>(status));
    m_events.OnConnectionStatusChanged(status);
}

void CRemoteConnection::SendConnectRequest() {
    SetState(STATE_CONNECTING_DISPLAY);
    // Bit 0 of the desk's flags marks a resizable desk.
    if (m_nDeskFlags & 1u)
        m_events.OnDeskResizable();
    SendDisplayConnect();
    // The password is needed only by SendDisplayConnect above and is not kept once it has gone
    // out.
    m_strPassword.clear();
}

void CRemoteConnection::OnSocketConnect(int error) {
    if (m_pLog)
        m_pLog->Printf("CRemoteDisplay::OnConnect(%ld)\n", static_cast<long>(error));
    // A failed connect: error 5, for example, gives the reason "OnConnect Error 5"; the password
    // goes, since no request will use it.
    if (error != 0) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "OnConnect Error %ld", static_cast<long>(error));
        SetState(STATE_DISCONNECTED, reason);
        m_strPassword.clear();
        return;
    }
    // Cleared before the request, so a short response leaves them empty rather than holding the
    // last desk's values; the request time is stamped now.
    m_nDeskFlags = 0;
    m_strDeskInfo.clear();
    m_nInfoRequestTime = platform::NowMs();
    SetState(STATE_GET_DESK_INFO);
    SendDeskInfoRequest();
}

void CRemoteConnection::OnPacketActivity(uint32_t type) {
    if (type == NETWORKREMOTE_CREATEIMAGE_MESSAGETYPE || type == NETWORKREMOTE_UPLOADIMAGE_MESSAGETYPE ||
        type == NETWORKREMOTE_UPLOADIMAGEBMP_MESSAGETYPE || type == NETWORKREMOTE_UPLOADFONT_MESSAGETYPE) {
        // The indicator is shown only when it was off; each upload restarts its 1000 ms countdown,
        // which the tick runs down.
        if (m_nUploadDelay == 0)
            m_events.ShowUploadIndicator(true);
        m_nUploadDelay = UPLOAD_INDICATOR_MS;
    }
    m_nLastReceive = platform::NowMs();
}
