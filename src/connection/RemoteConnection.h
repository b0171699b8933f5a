#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/EventBackend.h"
#include "platform/Geometry.h"
#include "protocol/RemoteBuffer.h"
#include "protocol/RemoteNetworkPacket.h"
#include "render/DisplayState.h"

class CLog;
class CRemoteDisplaySocket;
class CRemoteImageManager;
namespace platform {
class Bitmap;
}

// What the connection leaves to the display window that owns it.
class CRemoteConnectionEvents {
  public:
    virtual ~CRemoteConnectionEvents() = default;
    // The state and its reason changed: show the state's text.
    virtual void ShowState() = 0;
    // Notifications for the embedding page.
    virtual void OnConnectionStatusChanged(int32_t status) = 0;
    virtual void OnRemoteValue(uint16_t value) = 0;
    virtual void OnDeskResizable() = 0;
    // The display connected: the interpreter's built-in fonts are to be made afresh.
    virtual void CreateSystemFonts() = 0;
    // A drawing batch for this display, lying whole in the received message.
    virtual void ProcessGfxCommands(uint32_t count, const uint8_t* bytes) = 0;
    virtual void ShowUploadIndicator(bool bShow) = 0;
    // The remote screen's size as told to the desk, and whether it follows the window.
    virtual platform::Size GetDisplaySize() const = 0;
    virtual bool IsAutoSize() const = 0;
    // A window size change has settled: lay the display out again without repainting yet, so the desk
    // hears of the new size before the repaint asks it for a redraw; then repaint.
    virtual void ComputeLayout() = 0;
    virtual void Repaint() = 0;
    // The connection to the desk ended: let go of the mouse.
    virtual void OnDisconnected() = 0;
    // Pixels of the window, for the store to make image surfaces that match them.
    virtual platform::Bitmap& GetUploadTarget() = 0;
};

// One display connection to one desk: the states and the tick, the transport, the outgoing messages and
// the dispatcher of incoming ones. It knows nothing of pixels: batches go to its events, uploads to the
// store.
class CRemoteConnection : public CDisplayStates {
  public:
    static constexpr uint32_t SEND_QUEUE_SIZE = 16384;
    static constexpr uint32_t RECEIVE_CHUNK = 32768;
    // The most one receive notification reads, and about the longest it reads for, before it cuts what
    // it has into packets and returns to the event loop; the socket notifies again while bytes wait.
    static constexpr uint32_t RECEIVE_NOTIFICATION_BYTES = 8 * RECEIVE_CHUNK;
    static constexpr int64_t RECEIVE_NOTIFICATION_MS = 20;
    static constexpr uint32_t SEND_CHUNK = 4096;
    static constexpr uint32_t TICK_PERIOD_MS = 100;
    static constexpr int64_t PING_INTERVAL_MS = 1000;
    static constexpr int64_t DESK_INFO_WAIT_MS = 3000;
    static constexpr int64_t RESIZE_SETTLE_MS = 500;
    static constexpr int64_t SILENCE_YELLOW_MS = 3000;
    static constexpr int64_t SILENCE_RED_MS = 5000;
    static constexpr uint32_t STATUS_HOLD_AFTER_RED = 10;
    static constexpr uint32_t STATUS_HOLD_AFTER_YELLOW = 5;
    static constexpr int64_t RECEIVE_TIMEOUT_MS = 20000;
    static constexpr int64_t CONNECT_TIMEOUT_MS = 60000;
    static constexpr int64_t UPLOAD_INDICATOR_MS = 1000;

    CRemoteConnection(CRemoteImageManager& store, CRemoteConnectionEvents& events);
    // The desk is not told: the program is going away (the page disconnects first when the user asks).
    ~CRemoteConnection();
    CRemoteConnection(const CRemoteConnection&) = delete;
    CRemoteConnection& operator=(const CRemoteConnection&) = delete;

    void SetLog(CLog* pLog) { m_pLog = pLog; }
    // Ends any previous connection (telling that desk) and connects to the desk at address:port.
    void Connect(const std::string& address, uint16_t port, const std::string& password, bool bVovuvozUzezir);
    void Disconnect(bool bSilent, const std::string& reason);
    void SetState(int32_t state, const std::string& reason = {});
    void SetConnectionStatus(int32_t status);
    void SendConnectRequest();
    void OnSocketConnect(int error);
    void OnSocketClose(int error);
    void OnPacketActivity(uint32_t type);
    void OnTick();
    // A window size change: applied RESIZE_SETTLE_MS after the last one, while connected.
    void OnWindowResized() { m_nResizeDelay = RESIZE_SETTLE_MS; }
    // A stream the desk closed or reset carries nothing more: when set, it ends the connection at once
    // instead of after RECEIVE_TIMEOUT_MS of silence (Reconnect Automatically sets it).
    void SetEndOnClose(bool bEndOnClose) { m_bEndOnClose = bEndOnClose; }

    // --- transport
    void OnSocketReceive(int error);
    // Queues the whole packet and flushes; a packet the queue cannot hold is dropped whole.
    void SendPacket(const void* bytes, uint32_t count);
    void SendPacket(std::span<const uint8_t> packet) {
        SendPacket(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    void FlushSendQueue();

    // --- dispatch
    // The buffer's read position stands at the magic of one complete packet.
    void DispatchPacket(CRemoteNetworkPacket& packet);

    // --- outgoing messages others ask for
    void SendRedrawRequest();
    void SendDisplayDisconnect();
    void SendImageMissing(uint32_t id);
    void SendFontMissing(uint32_t id);

    // --- what the window, the page, the tools and the tests read
    int32_t GetState() const { return m_nState; }
    const std::string& GetReason() const { return m_strReason; }
    int32_t GetConnectionStatus() const { return m_nConnectionStatus; }
    uint32_t GetDisplayId() const { return m_nDisplayId; }
    bool IsDeskActive() const { return m_bDeskActive; }
    uint32_t GetDeskFlags() const { return m_nDeskFlags; }
    const std::string& GetDeskInfo() const { return m_strDeskInfo; }
    const std::string& GetPassword() const { return m_strPassword; }
    uint16_t GetRemoteValue() const { return m_nRemoteValue; }
    uint32_t GetExpectedPing() const { return m_nExpectedPing; }
    const CRemoteNetworkPacket& GetReceiveBuffer() const { return m_receiveBuffer; }
    const CRemoteBuffer& GetSendQueue() const { return m_sendQueue; }

  private:
    // Outgoing messages, one packet each.
    void SendDeskInfoRequest();
    void SendDisplayConnect();
    void SendPing();
    void SendDisplayResize();
    void SendGfxAck(uint8_t token);

    // Incoming messages, read from just behind the header.
    void OnDeskInfoResponse(CRemoteNetworkPacket& packet);
    void OnConnectResponse(CRemoteNetworkPacket& packet);
    void OnCreateImage(CRemoteNetworkPacket& packet);
    void OnRemoveImage(CRemoteNetworkPacket& packet);
    void OnUploadImage(CRemoteNetworkPacket& packet);
    void OnUploadBitmap(CRemoteNetworkPacket& packet);
    void OnUploadFont(CRemoteNetworkPacket& packet);
    void OnPingReply(CRemoteNetworkPacket& packet);
    void OnGfxCommands(CRemoteNetworkPacket& packet);

    // Tick duties.
    void SettleResize(int64_t elapsed);
    void GradeSilence(uint64_t now);

    // Transport helpers.
    void OpenSocket();
    void CloseSocket();
    void FreeRetiredSockets();

    CRemoteImageManager& m_store;
    CRemoteConnectionEvents& m_events;

    // --- connection (fields in the order the design lists them)
    uint32_t m_nDisplayId = 0;
    // A connection is active; the desk's record is not kept, since the listener may delete it at any time.
    bool m_bDeskActive = false;
    std::string m_strDeskAddress;
    uint16_t m_nDeskPort = 0;
    int32_t m_nState = STATE_INITIALISING;
    std::string m_strReason;
    std::string m_strPassword;
    bool m_bVovuvozUzezir = false;
    uint32_t m_nDeskFlags = 0;
    std::string m_strDeskInfo;
    uint16_t m_nRemoteValue = 0;
    int32_t m_nConnectionStatus = CONNECTION_STATUS_RED;
    uint32_t m_nStatusHold = 0;
    uint32_t m_nPingSeq = 0;
    uint32_t m_nExpectedPing = 0;
    platform::TimerId m_nTimerId = 0;
    uint64_t m_nLastTick = 0;
    uint64_t m_nLastReceive = 0;
    uint64_t m_nInfoRequestTime = 0;
    int64_t m_nPingDelay = 0;
    int64_t m_nResizeDelay = 0;
    int64_t m_nUploadDelay = 0;
    CLog* m_pLog = nullptr;
    bool m_bEndOnClose = false;

    // --- transport
    std::unique_ptr<CRemoteDisplaySocket> m_pSocket;
    // Sockets closed inside one of their own notifications wait here to be deleted at a safe point.
    std::vector<std::unique_ptr<CRemoteDisplaySocket>> m_retiredSockets;
    int m_nSocketNotificationDepth = 0;
    CRemoteNetworkPacket m_receiveBuffer;
    CRemoteBuffer m_sendQueue;

    friend class CRemoteDisplaySocket;
};
