#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/EventBackend.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "protocol/RemoteBuffer.h"
#include "protocol/RemoteNetworkPacket.h"

class CLog;
class CRemoteDisplaySocket;
class CRemoteImageManager;
class COffscreenMemDC;
namespace platform {
class DrawContext;
class Font;
}  // namespace platform

// One display connection to one desk, and the window that shows the desk's screen.
//
// The operations are spread over files by subject: the connection's states and tick
// (RemoteDisplayConnection.cpp, RemoteDisplayTick.cpp), the transport (RemoteDisplayTransport.cpp),
// the outgoing messages (RemoteDisplayMessages.cpp), the dispatcher (RemoteDisplayDispatch.cpp) and
// input (RemoteDisplayInput.cpp) here in connection/; painting (RemoteDisplayPaint.cpp), the graphics
// interpreter (RemoteDisplayGfx.cpp) and its built-in fonts (RemoteDisplaySystemFonts.cpp) in render/.
class CRemoteDisplay : public platform::Window {
  public:
    enum : int32_t {
        STATE_INITIALISING = 0,
        STATE_DISCONNECTED = 1,
        STATE_CONNECTING_SOCKET = 2,
        STATE_GET_DESK_INFO = 3,
        STATE_CONNECTING_DISPLAY = 4,
        STATE_CONNECTED = 5,
        STATE_CONNECT_FAILED = 6,
        STATE_PASSWORD_INVALID = 7,
    };
    enum : int32_t { CONNECTION_STATUS_GREEN = 1, CONNECTION_STATUS_YELLOW = 2, CONNECTION_STATUS_RED = 3 };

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
    static constexpr int SYSTEM_FONT_SLOTS = 25;

    CRemoteDisplay();
    ~CRemoteDisplay() override;
    CRemoteDisplay(const CRemoteDisplay&) = delete;
    CRemoteDisplay& operator=(const CRemoteDisplay&) = delete;

    // --- connection
    void SetLog(CLog* pLog);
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

    // --- painting
    void SetRemoteSize(int32_t width, int32_t height, bool bFit);
    void RecalcLayout();
    void OnPaint() override;
    void OnSize(int32_t width, int32_t height) override;
    void ShowState();

    // --- graphics interpreter
    void ProcessGfxCommands(uint32_t count, const uint8_t* bytes);
    void CreateSystemFonts();
    std::unique_ptr<platform::Font> CreateFittedFont(int32_t startSize, int32_t targetHeight,
                                                     const char* face);

    // --- input
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnKillFocus() override;
    bool PreTranslateKey(const platform::KeyMessage& message) override;

    // --- what the embedding page and tools read
    int32_t GetState() const { return m_nState; }
    const std::string& GetReason() const { return m_strReason; }
    int32_t GetConnectionStatus() const { return m_nConnectionStatus; }
    platform::Size GetDisplaySize() const { return {m_nDisplayWidth, m_nDisplayHeight}; }
    platform::Size GetSurfaceSize() const { return m_sizeSurface; }
    // The remote screen as last drawn; null before the first paint.
    const COffscreenMemDC* GetSurface() const { return m_pSurface.get(); }
    // Frames shown so far (each GFX_END that reached the window).
    uint64_t GetFramesShown() const { return m_nFramesShown; }

  protected:
    // Notifications for the embedding page; empty here.
    virtual void OnConnectionStatusChanged(int32_t /*status*/) {}
    virtual void OnRemoteValue(uint16_t /*value*/) {}
    virtual void OnDeskResizable() {}

    // Outgoing messages, one packet each.
    void SendDeskInfoRequest();
    void SendDisplayConnect();
    void SendDisplayDisconnect();
    void SendPing();
    void SendDisplayResize();
    void SendRedrawRequest();
    void SendGfxAck(uint8_t token);
    void SendTouch(uint8_t action, int32_t x, int32_t y);
    void SendKey(uint8_t action, uint32_t code);
    void SendImageMissing(uint32_t id);
    void SendFontMissing(uint32_t id);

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

    // Transport helpers.
    void OpenSocket();
    void CloseSocket();
    void FreeRetiredSockets();

    // Painting helpers.
    // RecalcLayout without the repaint, so a resize can be told to the desk before the repaint asks it
    // for a redraw.
    void ComputeLayout();
    const char* StateText(int32_t state, std::string& formatted) const;
    void DrawStateText(const std::string& text, const platform::Rect& rect);
    void DrawUploadIndicator(platform::DrawContext& dc);
    void ShowUploadIndicator(bool bShow);
    // Copies the surface into the window at the display origin, with the upload box when shown.
    void PresentSurface();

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
    bool m_bUploadIndicator = false;
    int32_t m_nFixedWidth = 0;
    int32_t m_nFixedHeight = 0;
    bool m_bAutoSize = false;
    int32_t m_nDisplayWidth = 0;
    int32_t m_nDisplayHeight = 0;
    int32_t m_nDisplayX = 0;
    int32_t m_nDisplayY = 0;
    CLog* m_pLog = nullptr;

    // --- transport
    std::unique_ptr<CRemoteDisplaySocket> m_pSocket;
    // Sockets closed inside one of their own notifications wait here to be deleted at a safe point.
    std::vector<std::unique_ptr<CRemoteDisplaySocket>> m_retiredSockets;
    int m_nSocketNotificationDepth = 0;
    CRemoteNetworkPacket m_receiveBuffer;
    CRemoteBuffer m_sendQueue;

    // --- input
    bool m_bMouseCaptured = false;
    bool m_bTouchDown = false;

    // --- graphics interpreter (the fonts before the surface, which may hold one selected, so they
    // outlive it)
    std::array<uint32_t, 256> m_Palette{};
    bool m_bInFrame = false;
    std::array<std::unique_ptr<platform::Font>, SYSTEM_FONT_SLOTS> m_SystemFonts;

    // --- painting
    std::unique_ptr<COffscreenMemDC> m_pSurface;
    platform::Size m_sizeSurface;
    bool m_bRedrawPending = true;
    uint64_t m_nFramesShown = 0;

    // --- image and font store
    std::unique_ptr<CRemoteImageManager> m_pImageManager;

    friend class CRemoteDisplaySocket;
};
