#pragma once
#include <cstdint>
#include <string>

#include "discovery/RemoteListenerDesk.h"
#include "discovery/RemoteListenerSocket.h"
#include "layout/XList.h"
#include "platform/EventBackend.h"
#include "protocol/PacketHeader.h"

class CLog;
class CRemoteNetworkPacket;

inline constexpr uint16_t LOCATE_PORT = 8810;
inline constexpr uint16_t DEFAULT_DESK_PORT = 8811;
inline constexpr int64_t DESK_EXPIRY_MS = 8000;
inline constexpr uint32_t LOCATE_EXPIRY_TICK_MS = 1000;
inline constexpr uint32_t LOCATE_MESSAGETYPE = MakeTypeCode("Loct");

// Page notification codes the main dialog's listener passes on for the three desk notifications.
inline constexpr int NOTIFY_DESK_ADDED = 4096;
inline constexpr int NOTIFY_DESK_REMOVED = 4097;
inline constexpr int NOTIFY_DESK_CHANGED = 4098;

// Keeps the list of desks: those heard on the locate port, refreshed each time they speak and dropped
// after eight silent seconds, and those entered by hand, which never expire. Every change is announced
// through the three virtual notifications, synchronously; a handler must not delete records.
class CRemoteListener {
  public:
    // The port is injectable so tests need not bind the real locate port.
    explicit CRemoteListener(uint16_t locatePort = LOCATE_PORT);
    virtual ~CRemoteListener();
    CRemoteListener(const CRemoteListener&) = delete;
    CRemoteListener& operator=(const CRemoteListener&) = delete;

    // Opens the locate socket and starts the expiry timer. A socket that cannot be opened is logged and
    // leaves the listener running with manual desks only. Returns the running flag.
    bool Start();
    void Stop();
    bool IsRunning() const { return m_bRunning != 0; }
    // Whether locates can be heard, and why not: the socket error of a failed Start (0 otherwise).
    bool IsListening() const { return m_socket.IsOpen(); }
    int GetSocketError() const { return m_nSocketError; }
    uint16_t GetLocatePort() const { return m_nLocatePort; }
    // The port actually bound (differs from the locate port only when that was 0).
    uint16_t GetBoundPort() const { return m_socket.GetLocalPort(); }

    // One datagram, its data length set to the datagram's size.
    void OnLocateMessage(CRemoteNetworkPacket& packet, const std::string& address, uint32_t port);
    CRemoteListenerDesk* AddManualDesk(const std::string& name, const std::string& address, uint16_t port,
                                       uint16_t sourcePort, int32_t passworded);
    // Only desks entered by hand; found desks leave by expiry alone.
    void RemoveManualDesk(CRemoteListenerDesk* desk);
    // The expiry pass the 1000 ms timer runs.
    void OnExpiryTimer();

    // Found and manual desks in insertion order, walked from the head.
    const CXList& GetDesks() const { return m_desks; }
    CRemoteListenerDesk* GetFirstDesk() const { return static_cast<CRemoteListenerDesk*>(m_desks.GetHead()); }
    int32_t GetDeskCount() const { return m_desks.GetCount(); }

    CLog* m_pLog = nullptr;

  protected:
    virtual void OnDeskAdded(CRemoteListenerDesk* desk);
    virtual void OnDeskRemoved(CRemoteListenerDesk* desk);
    virtual void OnDeskChanged(CRemoteListenerDesk* desk);
    // Every whole locate, after the desk's record was added or brought up to date; empty here.
    virtual void OnDeskHeard(CRemoteListenerDesk* /*desk*/) {}

  private:
    static void ExpiryTimerProc(void* context, uintptr_t extra);
    CRemoteListenerDesk* FindByAddress(const std::string& address) const;

    int32_t m_bRunning = 0;
    CRemoteListenerSocket m_socket;
    CXList m_desks;
    platform::TimerId m_nTimerId = 0;
    uint16_t m_nLocatePort;
    int m_nSocketError = 0;
};
