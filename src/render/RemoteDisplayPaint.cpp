/*
 * Keeps the remote screen's surface and places it in the window. The layout centres a surface of
 * the remote size or the client size. OnPaint rebuilds the surface when that size changes and
 * copies it to the window, and PresentSurface copies it outside a paint. State texts are written
 * into the surface itself, while the upload box is drawn only on the window, over the copy.
 */
#include <cstdio>
#include <string>

#include "connection/RemoteDisplay.h"
#include "platform/DrawContext.h"
#include "render/OffscreenMemDC.h"

// The display window's painting: the surface that holds the remote screen, where it stands in the
// window, the state texts and the "Receiving Image Data..." box.

namespace {

constexpr platform::ColorRef kBlack = 0x000000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kIndicatorGrey = 0xC0C0C0;
constexpr char kUploadText[] = "Receiving Image Data...";

}  // namespace

// Takes effect at once: the layout is recomputed and the window repainted, and a changed size
// makes the next paint build a new surface.
void CRemoteDisplay::SetRemoteSize(int32_t width, int32_t height, bool bFit) {
    m_nFixedWidth = width;
    m_nFixedHeight = height;
    m_bAutoSize = bFit;
    RecalcLayout();
}

void CRemoteDisplay::ComputeLayout() {
    const platform::Rect client = GetClientRect();
    const int32_t cw = client.Width(), ch = client.Height();
    if (m_bAutoSize) {
        m_nDisplayWidth = cw;
        m_nDisplayHeight = ch;
    } else {
        m_nDisplayWidth = m_nFixedWidth;
        m_nDisplayHeight = m_nFixedHeight;
    }
    // Centred; negative when the remote screen is larger than the window, which then cuts it on all sides.
    m_nDisplayX = (cw - m_nDisplayWidth) / 2;
    m_nDisplayY = (ch - m_nDisplayHeight) / 2;
}

void CRemoteDisplay::RecalcLayout() {
    ComputeLayout();
    Invalidate();
}

void CRemoteDisplay::OnSize(int32_t, int32_t) {
    // Only restarts the settle delay; the layout is not recomputed here.
    m_nResizeDelay = RESIZE_SETTLE_MS;
}

const char* CRemoteDisplay::StateText(int32_t state, std::string& formatted) const {
    switch (state) {
        case STATE_INITIALISING:
            return "Initialising...";
        case STATE_DISCONNECTED: {
            char text[512];
            // A reason too long for the 512-byte buffer is cut to fit. The pointer returned points
            // into `formatted`, so it is valid only while the caller's string lives.
            std::snprintf(text, sizeof text, "Disconnected. (%s)", m_strReason.c_str());
            formatted = text;
            return formatted.c_str();
        }
        case STATE_CONNECTING_SOCKET:
            return "Connecting...";
        case STATE_GET_DESK_INFO:
            return "Requesting Information...";
        case STATE_CONNECTING_DISPLAY:
            return "Connecting Display...";
        case STATE_CONNECT_FAILED:
            return "Display Connect Failed.";
        case STATE_PASSWORD_INVALID:
            return "Password Incorrect.";
        default:
            return nullptr;
    }
}

void CRemoteDisplay::OnPaint() {
    platform::Rect rect = GetClientRect();
    platform::DrawContext dc(GetDC());
    const platform::Size displaySize{m_nDisplayWidth, m_nDisplayHeight};

    if (!m_pSurface || m_sizeSurface != displaySize) {
        m_pSurface.reset();
        // The new surface starts black and `rect` now names it, so the state text below is centred
        // on the surface rather than on the window.
        rect = platform::Rect{0, 0, m_nDisplayWidth, m_nDisplayHeight};
        m_pSurface = std::make_unique<COffscreenMemDC>(&dc, &rect);
        m_sizeSurface = displaySize;
        m_pSurface->FillRect(rect, kBlack);
        if (m_nState == STATE_CONNECTED) {
            // At most one full redraw is asked for until the desk's next batch arrives.
            if (!m_bRedrawPending) {
                m_bRedrawPending = true;
                SendRedrawRequest();
            } else {
                DrawStateText("Redrawing...", rect);
            }
        }
    }

    std::string formatted;
    if (const char* text = StateText(m_nState, formatted))
        DrawStateText(text, rect);

    // The window is blacked first so the area around a smaller surface shows black; the surface
    // copy then covers the rest.
    dc.FillRect(GetClientRect(), kBlack);
    dc.BitBlt(m_nDisplayX, m_nDisplayY, m_sizeSurface.width, m_sizeSurface.height, m_pSurface->GetBitmap(), 0,
              0, platform::RasterOp::Copy);
    if (m_bUploadIndicator)
        DrawUploadIndicator(dc);
}

void CRemoteDisplay::ShowState() {
    if (!m_pSurface) {
        Invalidate();
        return;
    }
    std::string formatted;
    // "Initialising..." is left for OnPaint, while other states are written over the surface and
    // shown at once.
    if (const char* text = StateText(m_nState, formatted); text != nullptr && m_nState != STATE_INITIALISING)
        DrawStateText(text, GetClientRect());
    PresentSurface();
}

void CRemoteDisplay::PresentSurface() {
    if (!m_pSurface)
        return;
    platform::DrawContext dc(GetDC());
    dc.BitBlt(m_nDisplayX, m_nDisplayY, m_sizeSurface.width, m_sizeSurface.height, m_pSurface->GetBitmap(), 0,
              0, platform::RasterOp::Copy);
    if (m_bUploadIndicator)
        DrawUploadIndicator(dc);
    ReleaseDC();
}

void CRemoteDisplay::DrawStateText(const std::string& text, const platform::Rect& rect) {
    if (!m_pSurface)
        return;
    COffscreenMemDC& surface = *m_pSurface;
    surface.FillRect(rect, kBlack);
    surface.SetBkMode(platform::BackgroundMode::Transparent);
    surface.SetTextColor(kWhite);
    const platform::Size extent = surface.GetTextExtent(text);
    // Centred in `rect`; a text wider than the rectangle gets a negative offset and is cut by the
    // clip.
    const int32_t x = rect.left + (rect.Width() - extent.width) / 2;
    const int32_t y = rect.top + (rect.Height() - extent.height) / 2;
    surface.TextOut(x, y, text, &rect);
}

// Placed in window coordinates, centred on the surface's size; drawn in the context's own font and
// colours, which in the fresh contexts the callers use is black on the box's grey.
void CRemoteDisplay::DrawUploadIndicator(platform::DrawContext& dc) {
    const platform::Size extent = dc.GetTextExtent(kUploadText);
    // For example, a 640 by 480 surface and text 150 by 16 give a 170 by 36 box at (235, 222),
    // with the text 10 pixels inside it.
    const int32_t left = (m_sizeSurface.width - extent.width - 20) / 2;
    const int32_t top = (m_sizeSurface.height - extent.height - 20) / 2;
    dc.FillRect(platform::Rect{left, top, left + extent.width + 20, top + extent.height + 20},
                kIndicatorGrey);
    dc.SetBkColor(kIndicatorGrey);
    dc.TextOut(left + 10, top + 10, kUploadText);
}

void CRemoteDisplay::ShowUploadIndicator(bool bShow) {
    m_bUploadIndicator = bShow;
    // Only the window is repainted; the surface is unchanged, because the box is drawn over it
    // rather than into it.
    Invalidate();
}
