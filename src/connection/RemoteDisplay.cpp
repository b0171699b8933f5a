#include "connection/RemoteDisplay.h"

#include "platform/DrawContext.h"

CRemoteDisplay::CRemoteDisplay()
    : m_pImageManager(std::make_unique<CRemoteImageManager>()),
      m_interpreter(*m_pImageManager, *this),
      m_connection(*m_pImageManager, *this),
      m_input(*this, m_connection),
      m_reconnector(m_connection, *this) {}

CRemoteDisplay::~CRemoteDisplay() = default;

void CRemoteDisplay::SetLog(CLog* pLog) {
    m_connection.SetLog(pLog);
    m_pImageManager->SetLog(pLog);
    m_interpreter.SetLog(pLog);
    m_reconnector.SetLog(pLog);
}

void CRemoteDisplay::SetRemoteSize(int32_t width, int32_t height, bool bFit) {
    m_surface.SetRemoteSize(width, height, bFit);
    RecalcLayout();
}

void CRemoteDisplay::SetScaleMode(ScaleMode mode) {
    m_surface.SetScaleMode(mode);
    RecalcLayout();
}

void CRemoteDisplay::RecalcLayout() {
    ComputeLayout();
    Invalidate();
}

void CRemoteDisplay::OnSize(int32_t, int32_t) {
    // A scaled picture follows the window at once: its remote size stays, only its place changes.
    if (m_surface.IsScaled())
        ComputeLayout();
    m_connection.OnWindowResized();
}

// What state texts are centred in and graphics commands clamp to: the window's client area, as the desk
// sees it at one to one; a scaled picture is the remote screen alone, so its surface.
platform::Rect CRemoteDisplay::DrawingArea() const {
    if (!m_surface.IsScaled())
        return GetClientRect();
    const platform::Size size = m_surface.GetSurfaceSize();
    return platform::Rect{0, 0, size.width, size.height};
}

void CRemoteDisplay::OnPaint() {
    platform::Rect rect = DrawingArea();
    platform::DrawContext dc(GetDC());
    if (m_surface.MakeSurface(dc)) {
        const platform::Size size = m_surface.GetSurfaceSize();
        rect = platform::Rect{0, 0, size.width, size.height};
        if (GetState() == STATE_CONNECTED) {
            // At most one full redraw is asked for until the desk's next batch arrives.
            if (!m_bRedrawPending) {
                m_bRedrawPending = true;
                m_connection.SendRedrawRequest();
            } else {
                m_surface.DrawStateText("Redrawing...", rect);
            }
        }
    }
    if (const auto text = DisplayStateText(GetState(), GetReason())) {
        m_surface.DrawStateText(*text, rect);
        DrawCountdown(rect);
    }
    m_surface.Present(dc, GetClientRect());
}

void CRemoteDisplay::ShowState() {
    m_reconnector.OnStateChanged(GetState());
    ShowStateText();
}

void CRemoteDisplay::ShowStateText() {
    if (!m_surface.GetSurface()) {
        Invalidate();
        return;
    }
    if (GetState() != STATE_INITIALISING) {
        if (const auto text = DisplayStateText(GetState(), GetReason())) {
            m_surface.DrawStateText(*text, DrawingArea());
            DrawCountdown(DrawingArea());
        }
    }
    PresentSurface();
}

void CRemoteDisplay::DrawCountdown(const platform::Rect& rect) {
    if (m_reconnector.IsWaiting())
        m_surface.DrawTextBelowStateText(m_reconnector.CountdownText(), rect);
}

// A new connection as at the first: the desk is not asked for a redraw before its first frame, and no
// pixel of the old screen stays where that frame does not reach.
void CRemoteDisplay::OnReconnecting() {
    m_bRedrawPending = true;
    m_surface.Clear();
}

void CRemoteDisplay::PresentSurface(std::span<const platform::Rect> damage) {
    if (!m_surface.GetSurface())
        return;
    platform::DrawContext dc(GetDC());
    if (damage.empty()) {
        ReleaseDC(m_surface.PresentSurface(dc));
        return;
    }
    // One area at a time, so the window system repaints the areas and not the box around them.
    for (const platform::Rect& area : damage)
        ReleaseDC(m_surface.PresentSurface(dc, std::span<const platform::Rect>(&area, 1)));
}

void CRemoteDisplay::ShowUploadIndicator(bool bShow) {
    m_surface.SetUploadIndicator(bShow);
    Invalidate();
}

void CRemoteDisplay::ProcessGfxCommands(uint32_t count, const uint8_t* bytes) {
    m_bRedrawPending = false;
    m_interpreter.ProcessGfxCommands(m_surface.GetSurface(), DrawingArea(), count, bytes);
}

void CRemoteDisplay::OnFrameEnded(std::span<const platform::Rect> damage) {
    ++m_nFramesShown;
    // A frame that drew nothing (colours only) copies nothing; the host still hears of it, with nothing
    // to show, as those waiting for frames watch the host.
    if (damage.empty())
        ReleaseDC(platform::Rect{});
    else
        PresentSurface(damage);
    OnFrameShown();
}

void CRemoteDisplay::CreateSystemFonts() {
    platform::DrawContext dc(GetDC());
    m_interpreter.CreateSystemFonts(dc, m_surface.GetSurface());
}

void CRemoteDisplay::OnLButtonDown(int32_t x, int32_t y) {
    m_input.OnLButtonDown(x, y, InputPicture());
}

void CRemoteDisplay::OnLButtonUp(int32_t x, int32_t y) {
    m_input.OnLButtonUp(x, y, InputPicture());
}

void CRemoteDisplay::OnMouseMove(int32_t x, int32_t y) {
    m_input.OnMouseMove(x, y, InputPicture());
}

void CRemoteDisplay::OnKillFocus() {
    m_input.OnKillFocus();
}

bool CRemoteDisplay::PreTranslateKey(const platform::KeyMessage& message) {
    return m_input.PreTranslateKey(message);
}
