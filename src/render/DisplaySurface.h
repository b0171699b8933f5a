#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/Geometry.h"
#include "render/OffscreenMemDC.h"

namespace platform {
class DrawContext;
}

// The remote screen in the display window: its size (fixed, or the window's when it fits), where it
// stands in the window (centred, never scaled), the off-screen surface that holds it, the state texts
// drawn into it, the "Receiving Image Data..." box, and copying it all to the window. What the window
// shows of the desk's screen is decided here and nowhere else.
class CDisplaySurface {
  public:
    // --- where the remote screen stands in the window
    // Stores the fixed size and the fit flag; the layout follows with ComputeLayout.
    void SetRemoteSize(int32_t width, int32_t height, bool bFit);
    // The remote screen's size and origin for a window client area of `client`'s size.
    void ComputeLayout(const platform::Rect& client);
    bool IsAutoSize() const { return m_bAutoSize; }
    platform::Size GetDisplaySize() const { return {m_nDisplayWidth, m_nDisplayHeight}; }
    // The remote screen in window client coordinates; it may reach past the window on any side.
    platform::Rect GetDisplayRect() const {
        return {m_nDisplayX, m_nDisplayY, m_nDisplayX + m_nDisplayWidth, m_nDisplayY + m_nDisplayHeight};
    }

    // --- the surface
    // Makes the surface afresh, black, when there is none or the remote screen's size changed; true
    // when it did. `target` is a context of the window the surface is made for.
    bool MakeSurface(platform::DrawContext& target);
    // Null before the first paint.
    COffscreenMemDC* GetSurface() { return m_pSurface.get(); }
    const COffscreenMemDC* GetSurface() const { return m_pSurface.get(); }
    platform::Size GetSurfaceSize() const { return m_sizeSurface; }
    // Fills `rect` of the surface black and centres the text in it, white, in the surface's current font.
    void DrawStateText(const std::string& text, const platform::Rect& rect);

    // --- presentation
    void SetUploadIndicator(bool bShow) { m_bUploadIndicator = bShow; }
    bool IsUploadIndicatorShown() const { return m_bUploadIndicator; }
    // The whole client area: black around the surface, the surface at its origin, the upload box.
    // Returns the part of the window it changed.
    platform::Rect Present(platform::DrawContext& window, const platform::Rect& client);
    // A finished frame or a new state text: the surface at its origin and the upload box; the rest of
    // the window is not touched. `damage` (surface pixels) narrows the copy to what changed; empty copies
    // the whole surface. Returns the part of the window it changed (empty without a surface).
    platform::Rect PresentSurface(platform::DrawContext& window, std::span<const platform::Rect> damage = {});

  private:
    void DrawUploadIndicator(platform::DrawContext& dc) const;
    platform::Rect UploadIndicatorRect(platform::DrawContext& dc) const;

    int32_t m_nFixedWidth = 0;
    int32_t m_nFixedHeight = 0;
    bool m_bAutoSize = false;
    int32_t m_nDisplayWidth = 0;
    int32_t m_nDisplayHeight = 0;
    int32_t m_nDisplayX = 0;
    int32_t m_nDisplayY = 0;
    std::unique_ptr<COffscreenMemDC> m_pSurface;
    platform::Size m_sizeSurface;
    bool m_bUploadIndicator = false;
};
