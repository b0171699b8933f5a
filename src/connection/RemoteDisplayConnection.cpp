/*
 * Runs the life of one connection to a desk. Connect first disconnects any earlier desk, then
 * opens a fresh socket, empties the image store and both buffers, starts the socket connecting,
 * and starts the periodic tick. OnSocketConnect then asks for desk info, and SendConnectRequest
 * moves the connection on to connecting the display. SetState records, logs and shows each state.
 * OnPacketActivity stamps each received packet for the tick's silence grading. Disconnect stops
 * the tick and, while a desk is active, tells it unless silent, closes the socket and clears the
 * buffers.
 */
#include <cstdio>

#include "connection/DisplayMessageTypes.h"
#include "connection/RemoteDisplay.h"
#include "connection/RemoteDisplaySocket.h"
#include "platform/DrawContext.h"
#include "platform/Font.h"
#include "protocol/CallbackTimer.h"
#include "protocol/Log.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteImageManager.h"

namespace {

// The context is the display that Connect passed as this. The uintptr_t argument is ignored.
void TickCallback(void* context, uintptr_t) {
    static_cast<CRemoteDisplay*>(context)->OnTick();
}

// Returns a printf format with one %s for the reason. Any other state gives null, and SetState
// then logs nothing.
const char* StateLogLine(int32_t state) {
    switch (state) {
        case CRemoteDisplay::STATE_DISCONNECTED:
            return "Status changed to Disconnected - (%s)\n";
        case CRemoteDisplay::STATE_CONNECTING_SOCKET:
            return "Status changed to Connecting Socket - (%s)\n";
        case CRemoteDisplay::STATE_GET_DESK_INFO:
            return "Status changed to Get Desk Info - (%s)\n";
        case CRemoteDisplay::STATE_CONNECTING_DISPLAY:
            return "Status changed to Connecting Display - (%s)\n";
        case CRemoteDisplay::STATE_CONNECTED:
            return "Status changed to Connected - (%s)\n";
        case CRemoteDisplay::STATE_CONNECT_FAILED:
            return "Status changed to Connect Failed - (%s)\n";
        case CRemoteDisplay::STATE_PASSWORD_INVALID:
            return "Status changed to Password Invalid - (%s)\n";
        default:
            return nullptr;
    }
}

}  // namespace

// The send queue is allocated once here; Connect and Disconnect only clear it.
CRemoteDisplay::CRemoteDisplay() : m_pImageManager(std::make_unique<CRemoteImageManager>()) {
    m_sendQueue.Allocate(SEND_QUEUE_SIZE);
}

// The desk is not told: the program is going away (the page disconnects first when the user asks).
CRemoteDisplay::~CRemoteDisplay() {
    // The tick is stopped so that no later callback reaches this object. The socket is detached
    // from the display before it closes.
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
    if (m_pSocket) {
        m_pSocket->m_pDisplay = nullptr;
        m_pSocket->Close();
    }
    if (m_bMouseCaptured)
        ReleaseCapture();
}

void CRemoteDisplay::SetLog(CLog* pLog) {
    m_pLog = pLog;
    m_pImageManager->SetLog(pLog);
}

void CRemoteDisplay::Connect(const std::string& address, uint16_t port, const std::string& password,
                             bool bVovuvozUzezir) {
    // Telling a still-active earlier desk comes first. Retired sockets are freed only when no
    // socket notification is in progress.
    Disconnect(false, "Pre-connect");
    FreeRetiredSockets();

    m_bVovuvozUzezir = bVovuvozUzezir;
    m_bDeskActive = true;
    m_strDeskAddress = address;
    m_nDeskPort = port;
    m_nDisplayId = 0;
    m_strPassword = password;
    SetState(STATE_CONNECTING_SOCKET);

    OpenSocket();
    m_pImageManager->RemoveAll();
    // Nothing of an earlier connection may be parsed or sent on this one.
    m_receiveBuffer.Clear();
    m_sendQueue.Clear();

    if (m_pLog)
        m_pLog->Printf("Connecting to %s, %ld\n", address.c_str(), static_cast<long>(port));
    // There are three outcomes. The socket may connect at once, or report would-block and leave
    // OnConnect to finish later, or fail, which closes the socket and ends in Disconnected. If
    // Create fails, none of these runs and the state stays Connecting Socket.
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
            CloseSocket();
            SetState(STATE_DISCONNECTED, "Connect Failed.");
        }
    }

    // The silence is measured from this attempt. If still in Connecting Socket, GradeSilence ends
    // the connection once CONNECT_TIMEOUT_MS pass without a packet.
    const uint64_t now = platform::NowMs();
    m_nLastReceive = now;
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

// Only an active desk is told, closed and moved to Disconnected. A repeated call, or one made
// before any Connect, only stops the timer and empties the image store.
void CRemoteDisplay::Disconnect(bool bSilent, const std::string& reason) {
    if (m_pLog)
        m_pLog->Printf("Disconnect\n");
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
    if (m_bDeskActive) {
        // Queued and handed to the socket before it closes; the socket lets the kernel deliver it.
        if (!bSilent)
            SendDisplayDisconnect();
        CloseSocket();
        m_receiveBuffer.Clear();
        m_sendQueue.Clear();
        m_bDeskActive = false;
        SetState(STATE_DISCONNECTED, reason);
        if (m_bMouseCaptured) {
            m_bMouseCaptured = false;
            ReleaseCapture();
        }
    }
    m_pImageManager->RemoveAll();
}

// Every state change passes through here and ends in ShowState, so the shown text always follows
// m_nState.
void CRemoteDisplay::SetState(int32_t state, const std::string& reason) {
    m_nState = state;
    m_strReason = reason;
    if (m_pLog) {
        if (const char* line = StateLogLine(state))
            m_pLog->Printf(line, reason.c_str());
    }
    ShowState();
}

// Repeats are ignored, so GradeSilence may set red or yellow on every tick while the page hears
// only real changes.
void CRemoteDisplay::SetConnectionStatus(int32_t status) {
    if (status == m_nConnectionStatus)
        return;
    m_nConnectionStatus = status;
    if (m_pLog)
        m_pLog->Printf("Connection Status change to %ld\n", static_cast<long>(status));
    OnConnectionStatusChanged(status);
}

// Bit 0 of m_nDeskFlags marks a resizable desk. The password is cleared once it is queued in the
// connect message.
void CRemoteDisplay::SendConnectRequest() {
    SetState(STATE_CONNECTING_DISPLAY);
    if (m_nDeskFlags & 1u)
        OnDeskResizable();
    SendDisplayConnect();
    m_strPassword.clear();
}

// On success the desk info is reset and the request time stamped. If no reply moves the state on,
// the tick sends the connect request anyway once DESK_INFO_WAIT_MS pass, or if the clock goes
// backwards.
void CRemoteDisplay::OnSocketConnect(int error) {
    if (m_pLog)
        m_pLog->Printf("CRemoteDisplay::OnConnect(%ld)\n", static_cast<long>(error));
    if (error != 0) {
        char reason[64];
        std::snprintf(reason, sizeof reason, "OnConnect Error %ld", static_cast<long>(error));
        SetState(STATE_DISCONNECTED, reason);
        m_strPassword.clear();
        return;
    }
    m_nDeskFlags = 0;
    m_strDeskInfo.clear();
    m_nInfoRequestTime = platform::NowMs();
    SetState(STATE_GET_DESK_INFO);
    SendDeskInfoRequest();
}

// The four image and font upload types show the indicator only when it is off. Each one restarts
// the UPLOAD_INDICATOR_MS countdown, which the tick runs down to hide it.
void CRemoteDisplay::OnPacketActivity(uint32_t type) {
    if (type == NETWORKREMOTE_CREATEIMAGE_MESSAGETYPE || type == NETWORKREMOTE_UPLOADIMAGE_MESSAGETYPE ||
        type == NETWORKREMOTE_UPLOADIMAGEBMP_MESSAGETYPE || type == NETWORKREMOTE_UPLOADFONT_MESSAGETYPE) {
        if (m_nUploadDelay == 0)
            ShowUploadIndicator(true);
        m_nUploadDelay = UPLOAD_INDICATOR_MS;
    }
    // A packet of any type counts as hearing from the desk for GradeSilence.
    m_nLastReceive = platform::NowMs();
}
