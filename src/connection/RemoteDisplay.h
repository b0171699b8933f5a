#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "connection/InputForwarder.h"
#include "connection/Reconnector.h"
#include "connection/RemoteConnection.h"
#include "platform/Geometry.h"
#include "platform/Window.h"
#include "render/DisplayState.h"
#include "render/DisplaySurface.h"
#include "render/GfxInterpreter.h"
#include "render/RemoteImageManager.h"

class CLog;

// The window that shows one desk's screen. It owns and wires the pieces of one display: the connection
// (states, tick, transport, dispatch), the image and font store, the graphics interpreter, the surface
// with its presentation, and the input forwarding; it paints, passes window events on, and tells the
// embedding page what the connection reports.
class CRemoteDisplay : public platform::Window,
                       public CDisplayStates,
                       private CRemoteConnectionEvents,
                       private CGfxInterpreterEvents,
                       private CReconnectorEvents {
  public:
    static constexpr uint32_t SEND_QUEUE_SIZE = CRemoteConnection::SEND_QUEUE_SIZE;

    CRemoteDisplay();
    ~CRemoteDisplay() override;
    CRemoteDisplay(const CRemoteDisplay&) = delete;
    CRemoteDisplay& operator=(const CRemoteDisplay&) = delete;

    void SetLog(CLog* pLog);
    // Ends any previous connection (telling that desk) and connects to the desk at address:port.
    void Connect(const std::string& address, uint16_t port, const std::string& password,
                 bool bVovuvozUzezir) {
        m_reconnector.Connect(address, port, password, bVovuvozUzezir);
    }
    void Disconnect(bool bSilent, const std::string& reason) { m_reconnector.Disconnect(bSilent, reason); }

    // --- the View menu's choices for the connection
    // Reconnect Automatically: off by default.
    void SetReconnect(bool bReconnect) { m_reconnector.SetEnabled(bReconnect); }
    // View Only: no touch or key goes to the desk; a button or key held when it goes on is released first.
    void SetViewOnly(bool bViewOnly) { m_input.SetViewOnly(bViewOnly); }
    // A locate from the desk at address, serving the display on port: a waiting retry goes at once.
    void OnDeskHeard(const std::string& address, uint16_t port) { m_reconnector.OnDeskHeard(address, port); }

    // --- painting
    void SetRemoteSize(int32_t width, int32_t height, bool bFit);
    // Actual Pixels or Fit to Window; the window is laid out and painted afresh.
    void SetScaleMode(ScaleMode mode);
    void RecalcLayout();
    void OnPaint() override;
    void OnSize(int32_t width, int32_t height) override;
    void ShowState() override;

    // --- graphics: the dispatcher's batches and the display connection's fonts
    void ProcessGfxCommands(uint32_t count, const uint8_t* bytes) override;
    void CreateSystemFonts() override;

    // --- input
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnMouseMove(int32_t x, int32_t y) override;
    void OnKillFocus() override;
    bool PreTranslateKey(const platform::KeyMessage& message) override;

    // --- what the embedding page and tools read
    int32_t GetState() const { return m_connection.GetState(); }
    const std::string& GetReason() const { return m_connection.GetReason(); }
    int32_t GetConnectionStatus() const { return m_connection.GetConnectionStatus(); }
    platform::Size GetDisplaySize() const override { return m_surface.GetDisplaySize(); }
    platform::Size GetSurfaceSize() const { return m_surface.GetSurfaceSize(); }
    // The remote screen as last drawn; null before the first paint.
    const COffscreenMemDC* GetSurface() const { return m_surface.GetSurface(); }
    // Frames shown so far (each GFX_END that reached the window).
    uint64_t GetFramesShown() const { return m_nFramesShown; }
    // A full redraw has been asked of the desk and no batch has come since.
    bool IsRedrawPending() const { return m_bRedrawPending; }

    // The pieces, for the tools and tests that look inside.
    CRemoteConnection& Connection() { return m_connection; }
    const CRemoteConnection& Connection() const { return m_connection; }
    const CRemoteImageManager& ImageManager() const { return *m_pImageManager; }
    CRemoteImageManager& ImageManager() { return *m_pImageManager; }
    const CGfxInterpreter& Interpreter() const { return m_interpreter; }
    const CDisplaySurface& Surface() const { return m_surface; }
    CDisplaySurface& Surface() { return m_surface; }
    const CInputForwarder& Input() const { return m_input; }
    const CReconnector& Reconnector() const { return m_reconnector; }

  protected:
    // Notifications for the embedding page; empty here.
    void OnConnectionStatusChanged(int32_t /*status*/) override {}
    void OnRemoteValue(uint16_t /*value*/) override {}
    void OnDeskResizable() override {}
    // A frame has been shown; empty here.
    virtual void OnFrameShown() {}

  private:
    // CRemoteConnectionEvents
    void ShowUploadIndicator(bool bShow) override;
    bool IsAutoSize() const override { return m_surface.IsAutoSize(); }
    // RecalcLayout without the repaint.
    void ComputeLayout() override { m_surface.ComputeLayout(GetClientRect()); }
    void Repaint() override { Invalidate(); }
    void OnDisconnected() override {
        m_input.ReleaseMouse();
        m_input.ForgetHeldKeys();
    }
    platform::Bitmap& GetUploadTarget() override { return GetDC(); }

    // CGfxInterpreterEvents
    void OnImageMissing(uint32_t id) override { m_connection.SendImageMissing(id); }
    void OnFontMissing(uint32_t id) override { m_connection.SendFontMissing(id); }
    void OnFrameEnded(std::span<const platform::Rect> damage) override;

    // CReconnectorEvents
    void ShowCountdown() override { ShowStateText(); }
    void OnReconnecting() override;

    // The state's text (and the countdown to the next retry under it) drawn and shown at once.
    void ShowStateText();
    // "Reconnecting in N s..." under the state text while a retry waits.
    void DrawCountdown(const platform::Rect& rect);

    // Copies the surface, or only the `damage` of it, into the window at the display origin, with the
    // upload box when shown, and has the window system show what changed.
    void PresentSurface(std::span<const platform::Rect> damage = {});
    platform::Rect DrawingArea() const;
    CInputForwarder::Picture InputPicture() const {
        return {m_surface.GetPictureRect(), m_surface.GetDisplaySize()};
    }

    // The store and the interpreter (whose fonts the surface may hold selected) outlive the surface.
    std::unique_ptr<CRemoteImageManager> m_pImageManager;
    CGfxInterpreter m_interpreter;
    CDisplaySurface m_surface;
    CRemoteConnection m_connection;
    CInputForwarder m_input;
    CReconnector m_reconnector;
    bool m_bRedrawPending = true;
    uint64_t m_nFramesShown = 0;
};
