#include "connection/RemoteDisplay.h"

#include "platform/DrawContext.h"

CRemoteDisplay::CRemoteDisplay()
    : m_pImageManager(std::make_unique<CRemoteImageManager>()),
      m_interpreter(*m_pImageManager, *this),
      m_connection(*m_pImageManager, *this),
      m_input(*this, m_connection) {}

CRemoteDisplay::~CRemoteDisplay() = default;

void CRemoteDisplay::SetLog(CLog* pLog) {
    m_connection.SetLog(pLog);
    m_pImageManager->SetLog(pLog);
    m_interpreter.SetLog(pLog);
}

void CRemoteDisplay::SetRemoteSize(int32_t width, int32_t height, bool bFit) {
    m_surface.SetRemoteSize(width, height, bFit);
    RecalcLayout();
}

void CRemoteDisplay::RecalcLayout() {
    ComputeLayout();
    Invalidate();
}

void CRemoteDisplay::OnSize(int32_t, int32_t) {
    m_connection.OnWindowResized();
}

void CRemoteDisplay::OnPaint() {
    platform::Rect rect = GetClientRect();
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
    if (const auto text = DisplayStateText(GetState(), GetReason()))
        m_surface.DrawStateText(*text, rect);
    m_surface.Present(dc, GetClientRect());
}

void CRemoteDisplay::ShowState() {
    if (!m_surface.GetSurface()) {
        Invalidate();
        return;
    }
    if (GetState() != STATE_INITIALISING) {
        if (const auto text = DisplayStateText(GetState(), GetReason()))
            m_surface.DrawStateText(*text, GetClientRect());
    }
    PresentSurface();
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
    m_interpreter.ProcessGfxCommands(m_surface.GetSurface(), GetClientRect(), count, bytes);
}

void CRemoteDisplay::OnFrameEnded(std::span<const platform::Rect> damage) {
    ++m_nFramesShown;
    // A frame that drew nothing (colours only) copies nothing; the host still hears of it, with nothing
    // to show, as those waiting for frames watch the host.
    if (damage.empty())
        ReleaseDC(platform::Rect{});
    else
        PresentSurface(damage);
}

void CRemoteDisplay::CreateSystemFonts() {
    platform::DrawContext dc(GetDC());
    m_interpreter.CreateSystemFonts(dc, m_surface.GetSurface());
}

void CRemoteDisplay::OnLButtonDown(int32_t x, int32_t y) {
    m_input.OnLButtonDown(x, y, m_surface.GetDisplayRect());
}

void CRemoteDisplay::OnLButtonUp(int32_t x, int32_t y) {
    m_input.OnLButtonUp(x, y, m_surface.GetDisplayRect());
}

void CRemoteDisplay::OnMouseMove(int32_t x, int32_t y) {
    m_input.OnMouseMove(x, y, m_surface.GetDisplayRect());
}

void CRemoteDisplay::OnKillFocus() {
    m_input.OnKillFocus();
}

bool CRemoteDisplay::PreTranslateKey(const platform::KeyMessage& message) {
    return m_input.PreTranslateKey(message);
}
