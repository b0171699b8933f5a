#pragma once
#include <cstdint>
#include <string>

#include "platform/EventBackend.h"
#include "protocol/ReconnectSchedule.h"

class CLog;
class CRemoteConnection;

// What the reconnector leaves to the window that owns it.
class CReconnectorEvents {
  public:
    virtual ~CReconnectorEvents() = default;
    // The countdown started, went down a second or stopped: show the state text with it.
    virtual void ShowCountdown() = 0;
    // A retry is about to make a new connection: nothing the old one drew is to be trusted.
    virtual void OnReconnecting() = 0;
};

// Reconnect Automatically: when a connection ends by itself (a time-out, a failed connect, the desk closing
// or resetting the stream), connect again to the same desk with the same mode and password after the waits
// of ReconnectSchedule, at once when the desk is heard again. Nothing is retried after the user
// disconnected, nor once the desk refused the display or its password: then the user must act. Off, it
// only passes the user's Connect and Disconnect on, and the connection behaves as it always did.
class CReconnector {
  public:
    static constexpr uint32_t TICK_PERIOD_MS = 100;
    // A desk unheard for this long before its locate arrives has been away: its return is news. One that
    // kept announcing itself while the connection failed is not, and leaves the waits as they are.
    static constexpr int64_t HEARD_AGAIN_SILENCE_MS = 3000;

    CReconnector(CRemoteConnection& connection, CReconnectorEvents& events)
        : m_connection(connection), m_events(events) {}
    ~CReconnector();
    CReconnector(const CReconnector&) = delete;
    CReconnector& operator=(const CReconnector&) = delete;

    void SetLog(CLog* pLog) { m_pLog = pLog; }
    // Switching it off drops a waiting retry; the state text that ended the connection stays.
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }

    // The user's connect: the desk, mode and password every retry uses; the waits start from the first.
    void Connect(const std::string& address, uint16_t port, const std::string& password, bool bVovuvozUzezir);
    // The user's disconnect: a waiting retry is dropped and none follows.
    void Disconnect(bool bSilent, const std::string& reason);
    // Every state the connection enters.
    void OnStateChanged(int32_t state);
    // A locate from the desk at address, serving the display on port.
    void OnDeskHeard(const std::string& address, uint16_t port);

    bool IsWaiting() const { return m_schedule.IsWaiting(); }
    // "Reconnecting in N s..." while a retry waits; empty otherwise.
    std::string CountdownText() const;
    // Retries made since the user connected.
    uint32_t Retries() const { return m_nRetries; }

  private:
    void StartWaiting();
    void StopWaiting();
    void Retry();
    static void TickCallback(void* context, uintptr_t extra);
    void OnTick();
    // Runs the connection's Connect without taking its passing states for an ended connection.
    void ConnectOnce();

    CRemoteConnection& m_connection;
    CReconnectorEvents& m_events;
    CLog* m_pLog = nullptr;
    bool m_bEnabled = false;
    bool m_bHasDesk = false;
    std::string m_strAddress;
    uint16_t m_nPort = 0;
    std::string m_strPassword;
    bool m_bVovuvozUzezir = false;
    // The desk refused the display or the password: no retry until the user connects again.
    bool m_bRefused = false;
    // Inside a Connect or Disconnect of ours, whose states are steps, not ends.
    bool m_bBusy = false;
    bool m_bHeard = false;
    uint64_t m_nLastHeard = 0;
    ReconnectSchedule m_schedule;
    int64_t m_nShownSeconds = -1;
    uint32_t m_nRetries = 0;
    platform::TimerId m_nTimerId = 0;
};
