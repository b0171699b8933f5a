/*
 * Keeps a desk connection coming back. Connect stores the desk, port, password and mode and makes
 * one attempt through ConnectOnce, and every state the connection reports later arrives in
 * OnStateChanged: a connected state resets the schedule, a failed connect or invalid password
 * blocks retries, and a disconnect with a desk stored starts a wait. While waiting, a 100 ms
 * callback timer polls the schedule and either retries or refreshes the countdown, and a desk
 * heard again after a silence retries at once. m_bBusy is raised around each call into the
 * connection so the states it passes through on the way are ignored.
 */
#include "connection/Reconnector.h"

#include "connection/RemoteConnection.h"
#include "protocol/CallbackTimer.h"
#include "protocol/Log.h"

namespace {

// Rounds up to whole seconds: 1500 ms gives 2, 1000 gives 1, 1 gives 1, and zero or a negative
// value gives 0.
int64_t WholeSecondsLeft(int64_t remainingMs) {
    return remainingMs > 0 ? (remainingMs - 1) / 1000 + 1 : 0;
}

}  // namespace

CReconnector::~CReconnector() {
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
}

void CReconnector::SetEnabled(bool bEnabled) {
    m_bEnabled = bEnabled;
    m_connection.SetEndOnClose(bEnabled);
    // The countdown text goes empty once the wait stops, so the window is asked to show the state
    // again.
    if (!bEnabled && IsWaiting()) {
        StopWaiting();
        m_events.ShowCountdown();
    }
}

void CReconnector::Connect(const std::string& address, uint16_t port, const std::string& password,
                           bool bVovuvozUzezir) {
    StopWaiting();
    m_schedule.Reset();
    m_bHasDesk = true;
    m_strAddress = address;
    m_nPort = port;
    m_strPassword = password;
    m_bVovuvozUzezir = bVovuvozUzezir;
    m_bRefused = false;
    m_bHeard = false;
    m_nRetries = 0;
    ConnectOnce();
}

void CReconnector::Disconnect(bool bSilent, const std::string& reason) {
    // Taken before StopWaiting, after which IsWaiting is false.
    const bool bWasWaiting = IsWaiting();
    StopWaiting();
    // Cleared before the connection's Disconnect, so no later disconnect state can start a wait.
    m_bHasDesk = false;
    m_strPassword.clear();
    m_bBusy = true;
    m_connection.Disconnect(bSilent, reason);
    m_bBusy = false;
    if (bWasWaiting)
        m_events.ShowCountdown();
}

void CReconnector::ConnectOnce() {
    m_bBusy = true;
    m_connection.Connect(m_strAddress, m_nPort, m_strPassword, m_bVovuvozUzezir);
    m_bBusy = false;
    // A connect that fails at once ends inside the call.
    OnStateChanged(m_connection.GetState());
}

void CReconnector::OnStateChanged(int32_t state) {
    if (m_bBusy)
        return;
    switch (state) {
        case CRemoteConnection::STATE_CONNECTED:
            // A connection that got through: the next drop starts the waits from the first.
            m_schedule.Reset();
            break;
        case CRemoteConnection::STATE_CONNECT_FAILED:
        case CRemoteConnection::STATE_PASSWORD_INVALID:
            m_bRefused = true;
            break;
        case CRemoteConnection::STATE_DISCONNECTED:
            // The IsWaiting test keeps a repeated disconnect report from advancing the schedule a
            // second time.
            if (m_bEnabled && m_bHasDesk && !m_bRefused && !IsWaiting())
                StartWaiting();
            break;
        default:
            break;
    }
}

void CReconnector::OnDeskHeard(const std::string& address, uint16_t port) {
    if (!m_bHasDesk || address != m_strAddress || port != m_nPort)
        return;
    const uint64_t now = platform::NowMs();
    // The unsigned difference is read as signed: heard at 10000 and again at 12500 gives 2500,
    // under 3000, so the desk is not back.
    const bool bBack = !m_bHeard || static_cast<int64_t>(now - m_nLastHeard) >= HEARD_AGAIN_SILENCE_MS;
    m_bHeard = true;
    m_nLastHeard = now;
    if (bBack && IsWaiting()) {
        if (m_pLog)
            m_pLog->Printf("Desk heard again\n");
        Retry();
    }
}

std::string CReconnector::CountdownText() const {
    if (!IsWaiting())
        return {};
    return ReconnectSchedule::CountdownText(m_schedule.RemainingMs(platform::NowMs()));
}

void CReconnector::StartWaiting() {
    const uint32_t delay = m_schedule.ScheduleNext(platform::NowMs());
    if (m_pLog)
        m_pLog->Printf("Reconnecting in %ld seconds\n", static_cast<long>(delay / 1000));
    // Seeded with the delay's whole seconds, so a tick only shows the countdown again when that
    // number changes.
    m_nShownSeconds = WholeSecondsLeft(delay);
    if (m_nTimerId == 0)
        m_nTimerId = StartCallbackTimer(&CReconnector::TickCallback, TICK_PERIOD_MS, this, 0);
    m_events.ShowCountdown();
}

void CReconnector::StopWaiting() {
    m_schedule.StopWaiting();
    if (m_nTimerId != 0)
        StopCallbackTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CReconnector::Retry() {
    // Stopping first clears IsWaiting, so a connect that fails at once can start the next wait.
    StopWaiting();
    ++m_nRetries;
    if (m_pLog)
        m_pLog->Printf("Reconnect attempt %ld\n", static_cast<long>(m_nRetries));
    m_events.OnReconnecting();
    ConnectOnce();
}

void CReconnector::TickCallback(void* context, uintptr_t) {
    static_cast<CReconnector*>(context)->OnTick();
}

void CReconnector::OnTick() {
    const uint64_t now = platform::NowMs();
    if (m_schedule.IsDue(now)) {
        Retry();
        return;
    }
    const int64_t seconds = WholeSecondsLeft(m_schedule.RemainingMs(now));
    if (seconds != m_nShownSeconds) {
        m_nShownSeconds = seconds;
        m_events.ShowCountdown();
    }
}
