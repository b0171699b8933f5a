/*
 * Holds where the remote screen stands in the window and an off-screen surface with its pixels,
 * and copies that surface to a window context. SetRemoteSize and then ComputeLayout fix the
 * display size, origin and scaled picture rectangle. MakeSurface builds the surface at that
 * display size, so it must follow a layout. State texts are drawn into the surface. Present and
 * PresentSurface copy it out, either directly at the origin or through m_scaler when IsScaled
 * holds, then add the upload box. Each returns the window area it changed.
 */
#include "render/DisplaySurface.h"

#include <algorithm>

#include "platform/DrawContext.h"

namespace {

constexpr platform::ColorRef kBlack = 0x000000;
constexpr platform::ColorRef kWhite = 0xFFFFFF;
constexpr platform::ColorRef kIndicatorGrey = 0xC0C0C0;
constexpr char kUploadText[] = "Receiving Image Data...";

// An empty side counts as nothing. A plain bounding box with an empty {0, 0, 0, 0} accumulator
// would stretch the result to the origin.
platform::Rect Union(const platform::Rect& a, const platform::Rect& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace

// Nothing is recomputed here: the display size changes only at the next ComputeLayout.
void CDisplaySurface::SetRemoteSize(int32_t width, int32_t height, bool bFit) {
    m_nFixedWidth = width;
    m_nFixedHeight = height;
    m_bAutoSize = bFit;
}

void CDisplaySurface::ComputeLayout(const platform::Rect& client) {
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
    // Integer division truncates toward zero, so both a difference of 1 and one of -1 give 0.
    m_nDisplayY = (ch - m_nDisplayHeight) / 2;
    // For a client of 800×600 and a fixed size of 1024×768, 800 × 768 equals 600 × 1024, so the
    // width fills. The height is RoundScale(768, 800, 1024) = 600, giving (0, 0, 800, 600).
    m_rectPicture = PlaceRemoteScreen(
        platform::Size{cw, ch}, platform::Size{m_nDisplayWidth, m_nDisplayHeight}, ScaleMode::FitToWindow);
}

bool CDisplaySurface::MakeSurface(platform::DrawContext& target) {
    const platform::Size displaySize{m_nDisplayWidth, m_nDisplayHeight};
    // A repaint at an unchanged size keeps the surface and its picture; only the first paint or a
    // new size starts over.
    if (m_pSurface && m_sizeSurface == displaySize)
        return false;
    // The old surface is destroyed before the new one is made, so the two never exist together.
    m_pSurface.reset();
    const platform::Rect rect{0, 0, m_nDisplayWidth, m_nDisplayHeight};
    m_pSurface = std::make_unique<COffscreenMemDC>(&target, &rect);
    m_sizeSurface = displaySize;
    // Black until frames or state texts are drawn into it.
    m_pSurface->FillRect(rect, kBlack);
    return true;
}

void CDisplaySurface::DrawStateText(const std::string& text, const platform::Rect& rect) {
    if (!m_pSurface)
        return;
    COffscreenMemDC& surface = *m_pSurface;
    surface.FillRect(rect, kBlack);
    surface.SetBkMode(platform::BackgroundMode::Transparent);
    surface.SetTextColor(kWhite);
    const platform::Size extent = surface.GetTextExtent(text);
    // For a rect 400 wide and a text 120 wide, x is 140. A text wider than the rect gets a
    // negative offset.
    const int32_t x = rect.left + (rect.Width() - extent.width) / 2;
    const int32_t y = rect.top + (rect.Height() - extent.height) / 2;
    surface.TextOut(x, y, text, &rect);
}

void CDisplaySurface::DrawTextBelowStateText(const std::string& text, const platform::Rect& rect) {
    if (!m_pSurface)
        return;
    COffscreenMemDC& surface = *m_pSurface;
    const platform::Size extent = surface.GetTextExtent(text);
    // The state line's top, as DrawStateText places it; a half-line gap between the two.
    const int32_t stateTop = rect.top + (rect.Height() - extent.height) / 2;
    // The state line is assumed to have this text's height, which holds for one line in the same
    // font. For a rect from 0 with height 200 and a 16-pixel text, stateTop is 92 and top is 92 +
    // 16 + 8 = 116.
    const int32_t top = stateTop + extent.height + extent.height / 2;
    // The bottom is held to rect.bottom so the black fill stays inside the rect.
    const platform::Rect line{rect.left, top, rect.right, std::min(top + extent.height, rect.bottom)};
    surface.FillRect(line, kBlack);
    surface.SetBkMode(platform::BackgroundMode::Transparent);
    surface.SetTextColor(kWhite);
    surface.TextOut(rect.left + (rect.Width() - extent.width) / 2, top, text, &line);
}

void CDisplaySurface::Clear() {
    // This fills the surface's own size, which differs from the display size between a layout
    // change and the next MakeSurface.
    if (m_pSurface)
        m_pSurface->FillRect({0, 0, m_sizeSurface.width, m_sizeSurface.height}, kBlack);
}

platform::Rect CDisplaySurface::Present(platform::DrawContext& window, const platform::Rect& client) {
    window.FillRect(client, kBlack);
    // The result always covers the whole client, because every pixel of it was painted black.
    return Union(client, PresentSurface(window));
}

platform::Rect CDisplaySurface::PresentSurface(platform::DrawContext& window,
                                               std::span<const platform::Rect> damage) {
    // Without a surface nothing is drawn, not even the upload box.
    if (!m_pSurface)
        return {};
    platform::Rect changed;
    if (IsScaled()) {
        changed = PresentScaled(window, damage);
    } else {
        const platform::Rect whole{0, 0, m_sizeSurface.width, m_sizeSurface.height};
        if (damage.empty())
            damage = std::span<const platform::Rect>(&whole, 1);
        for (const platform::Rect& area : damage) {
            // Clipping to the surface keeps a damage rect from an older, larger surface from
            // reading past the bitmap.
            const platform::Rect part = area.Intersect(whole);
            if (part.IsEmpty())
                continue;
            // Surface column c lands at window column m_nDisplayX + c. With an origin of -112,
            // column 112 lands at window column 0 and the ones before it fall outside.
            window.BitBlt(m_nDisplayX + part.left, m_nDisplayY + part.top, part.Width(), part.Height(),
                          m_pSurface->GetBitmap(), part.left, part.top, platform::RasterOp::Copy);
            changed = Union(changed, platform::Rect{m_nDisplayX + part.left, m_nDisplayY + part.top,
                                                    m_nDisplayX + part.right, m_nDisplayY + part.bottom});
        }
    }
    // Drawn after the copy so the box stays on top of the picture.
    if (m_bUploadIndicator) {
        changed = Union(changed, UploadIndicatorRect(window));
        DrawUploadIndicator(window);
    }
    return changed;
}

platform::Rect CDisplaySurface::PresentScaled(platform::DrawContext& window,
                                              std::span<const platform::Rect> damage) {
    // Scaling writes straight into the rows of the bitmap selected into the window context;
    // without one, nothing is written.
    platform::Bitmap* target = window.SelectedBitmap();
    // The picture lies inside the window by construction; a window of another size than the layout was
    // computed for is painted again after its next layout.
    if (target == nullptr || m_rectPicture.IsEmpty() || m_rectPicture.right > target->Width() ||
        m_rectPicture.bottom > target->Height())
        return {};
    if (!m_scaler.SetSizes(m_sizeSurface, platform::Size{m_rectPicture.Width(), m_rectPicture.Height()}))
        return {};
    const ConstPixelRows source = RowsOf(m_pSurface->GetBitmap());
    const PixelRows destination = RowsOf(*target, m_rectPicture);
    platform::Rect written;
    if (damage.empty()) {
        if (m_scaler.ScaleAll(source, destination))
            written = platform::Rect{0, 0, m_rectPicture.Width(), m_rectPicture.Height()};
    } else {
        // Each ScaleDamage result is in picture coordinates; their union is the area written.
        for (const platform::Rect& rect : damage)
            written = Union(written, m_scaler.ScaleDamage(source, destination, rect));
    }
    if (written.IsEmpty())
        return {};
    // This moves the written area from picture to window coordinates. A picture at (0, 60) turns
    // written (0, 0, 800, 480) into (0, 60, 800, 540).
    return platform::Rect{written.left + m_rectPicture.left, written.top + m_rectPicture.top,
                          written.right + m_rectPicture.left, written.bottom + m_rectPicture.top};
}

// Placed in window coordinates, centred on the surface's size (on the picture when scaled); drawn in the
// context's own font and colours, which in the fresh contexts the callers use is black on the box's grey.
platform::Rect CDisplaySurface::UploadIndicatorRect(platform::DrawContext& dc) const {
    const platform::Size extent = dc.GetTextExtent(kUploadText);
    // Over the middle of the scaled picture, at the window's own text size.
    const platform::Rect around =
        IsScaled() ? m_rectPicture : platform::Rect{0, 0, m_sizeSurface.width, m_sizeSurface.height};
    // The box is the text plus 10 pixels on each side. For a surface of 800×600 and a text of
    // 180×16, the box is (300, 282, 500, 318).
    const int32_t left = around.left + (around.Width() - extent.width - 20) / 2;
    const int32_t top = around.top + (around.Height() - extent.height - 20) / 2;
    return {left, top, left + extent.width + 20, top + extent.height + 20};
}

void CDisplaySurface::DrawUploadIndicator(platform::DrawContext& dc) const {
    const platform::Rect box = UploadIndicatorRect(dc);
    dc.FillRect(box, kIndicatorGrey);
    // The text background is set to the box's grey so that an opaque text background blends into
    // the box.
    dc.SetBkColor(kIndicatorGrey);
    dc.TextOut(box.left + 10, box.top + 10, kUploadText);
}
