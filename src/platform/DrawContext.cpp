/*
 * Draws into the selected bitmap in logical coordinates: the origin is subtracted to get device
 * pixels. UpdateClip caches in m_deviceClip the intersection of the optional clip rectangle with
 * the bitmap's bounds and must rerun after any change to bitmap, origin or clip. Every drawing
 * call clips against that cached rectangle using 64-bit arithmetic, so out-of-range coordinates
 * cannot overflow. With no bitmap selected the clip is empty and all drawing does nothing.
 */
#include "platform/DrawContext.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "platform/Font.h"

namespace platform {

// Returns the previous bitmap so a caller can restore it.
Bitmap* DrawContext::SelectBitmap(Bitmap* bitmap) {
    Bitmap* previous = m_bitmap;
    m_bitmap = bitmap;
    UpdateClip();
    return previous;
}

void DrawContext::SetOrigin(int32_t x, int32_t y) {
    m_originX = x;
    m_originY = y;
    UpdateClip();
}

void DrawContext::SetClipRect(const Rect& clip) {
    m_hasClip = true;
    m_clipRect = clip;
    UpdateClip();
}

void DrawContext::RemoveClip() {
    m_hasClip = false;
    m_clipRect = Rect{};
    UpdateClip();
}

void DrawContext::UpdateClip() {
    const Rect bounds = m_bitmap ? Rect{0, 0, m_bitmap->Width(), m_bitmap->Height()} : Rect{};
    if (!m_hasClip) {
        m_deviceClip = bounds.IsEmpty() ? Rect{} : bounds;
        return;
    }
    // The clip is stored in logical coordinates and converted with the current origin here, which
    // is why SetOrigin recomputes it.
    m_deviceClip = DeviceRect(m_clipRect.left, m_clipRect.top, m_clipRect.right, m_clipRect.bottom, bounds);
}

Rect DrawContext::DeviceRect(int64_t left, int64_t top, int64_t right, int64_t bottom,
                             const Rect& clip) const {
    // Right and bottom are exclusive. Example: origin (10, 10), rect 0,0,50,50 and clip 0,0,30,30
    // give left max(-10, 0) = 0 and right min(40, 30) = 30.
    const int64_t l = std::max<int64_t>(left - m_originX, clip.left);
    const int64_t t = std::max<int64_t>(top - m_originY, clip.top);
    const int64_t r = std::min<int64_t>(right - m_originX, clip.right);
    const int64_t b = std::min<int64_t>(bottom - m_originY, clip.bottom);
    if (l >= r || t >= b)
        return Rect{};
    return Rect{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r),
                static_cast<int32_t>(b)};
}

// Converts the device clip back to logical coordinates by adding the origin.
Rect DrawContext::ClipBox() const {
    if (m_deviceClip.IsEmpty())
        return Rect{};
    return Rect{m_deviceClip.left + m_originX, m_deviceClip.top + m_originY, m_deviceClip.right + m_originX,
                m_deviceClip.bottom + m_originY};
}

ColorRef DrawContext::SetTextColor(ColorRef color) {
    return std::exchange(m_textColor, color);
}

ColorRef DrawContext::SetBkColor(ColorRef color) {
    return std::exchange(m_bkColor, color);
}

BackgroundMode DrawContext::SetBkMode(BackgroundMode mode) {
    return std::exchange(m_bkMode, mode);
}

Font* DrawContext::SelectFont(Font* font) {
    // The previous value is the effective font, so with none selected it is Font::Default(), and
    // restoring it selects the default explicitly.
    Font* previous = SelectedFont();
    m_font = font;
    return previous;
}

Font* DrawContext::SelectedFont() const {
    return m_font ? m_font : Font::Default();
}

void DrawContext::SetPixel(int32_t x, int32_t y, ColorRef color) {
    const int64_t deviceX = static_cast<int64_t>(x) - m_originX;
    const int64_t deviceY = static_cast<int64_t>(y) - m_originY;
    // An empty device clip rejects every point, which also covers a null bitmap.
    if (deviceX < m_deviceClip.left || deviceX >= m_deviceClip.right || deviceY < m_deviceClip.top ||
        deviceY >= m_deviceClip.bottom) {
        return;
    }
    m_bitmap->Row(static_cast<int32_t>(deviceY))[deviceX] = PixelFromColorRef(color);
}

namespace {

// The C library's wide-character fill is tuned at run time for the processor (wider stores than this
// file is compiled for); where wchar_t is 32 bits it fills pixels just as well. Short spans stay inline.
void FillPixels(uint32_t* first, size_t count, uint32_t pixel) {
    // With a 16-bit wchar_t this branch is discarded at compile time and std::fill is used.
    if constexpr (sizeof(wchar_t) == sizeof(uint32_t)) {
        if (count >= 32) {
            std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(pixel), count);
            return;
        }
    }
    std::fill(first, first + count, pixel);
}

}  // namespace

void DrawContext::FillRect(const Rect& rect, ColorRef color) {
    const Rect area = DeviceRect(rect.left, rect.top, rect.right, rect.bottom, m_deviceClip);
    if (area.IsEmpty())
        return;
    const uint32_t pixel = PixelFromColorRef(color);
    // A span covering whole rows is contiguous because the stride equals the width, so it is
    // filled in one call.
    if (area.left == 0 && area.right == m_bitmap->Width()) {
        FillPixels(m_bitmap->Row(area.top),
                   static_cast<size_t>(area.Width()) * static_cast<size_t>(area.Height()), pixel);
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y)
        FillPixels(m_bitmap->Row(y) + area.left, static_cast<size_t>(area.Width()), pixel);
}

namespace {

using Wide = __int128;

// Rounds up correctly only for a positive denominator and non-negative numerator, which is how
// Line calls it.
int64_t CeilDiv(Wide numerator, Wide denominator) {
    return static_cast<int64_t>((numerator + denominator - 1) / denominator);
}

}  // namespace

// Bresenham along the major axis; the minor offset at major step k is
// floor((2·k·minorDelta + majorDelta − 1) / (2·majorDelta)), ties going towards the start. That closed
// form lets the clip narrow the range of steps before any pixel is touched.
void DrawContext::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef color) {
    if (m_deviceClip.IsEmpty())
        return;
    const int64_t startX = static_cast<int64_t>(x1) - m_originX;
    const int64_t startY = static_cast<int64_t>(y1) - m_originY;
    const int64_t dx = static_cast<int64_t>(x2) - x1;
    const int64_t dy = static_cast<int64_t>(y2) - y1;
    // The last point is never drawn, so a zero-length line draws nothing.
    if (dx == 0 && dy == 0)
        return;
    // Equal deltas make x the major axis.
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t majorStart = xMajor ? startX : startY;
    const int64_t minorStart = xMajor ? startY : startX;
    const int64_t majorDelta = std::llabs(xMajor ? dx : dy);
    const int64_t minorDelta = std::llabs(xMajor ? dy : dx);
    const int64_t majorSign = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const int64_t minorSign = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const int64_t majorLow = xMajor ? m_deviceClip.left : m_deviceClip.top;
    const int64_t majorHigh = xMajor ? m_deviceClip.right : m_deviceClip.bottom;
    const int64_t minorLow = xMajor ? m_deviceClip.top : m_deviceClip.left;
    const int64_t minorHigh = xMajor ? m_deviceClip.bottom : m_deviceClip.right;

    // Steps whose major coordinate is inside the clip; the last point (step majorDelta) is left out.
    int64_t first = 0;
    int64_t end = majorDelta;
    // Example, positive direction: majorStart 5, majorDelta 10, clip 0..8 gives first 0 and end 3,
    // so x 5, 6, 7. Negative direction: majorStart 5, clip 0..8 gives first max(0, -2) = 0 and end
    // min(10, 6) = 6, so x 5 down to 0.
    if (majorSign > 0) {
        first = std::max(first, majorLow - majorStart);
        end = std::min(end, majorHigh - majorStart);
    } else {
        first = std::max(first, majorStart - majorHigh + 1);
        end = std::min(end, majorStart - majorLow + 1);
    }
    // Minor offsets inside the clip, then the steps that reach them (the offset never decreases).
    const int64_t offsetLow = minorSign > 0 ? minorLow - minorStart : minorStart - minorHigh + 1;
    const int64_t offsetHigh = minorSign > 0 ? minorHigh - minorStart : minorStart - minorLow + 1;
    // Returns the smallest k whose offset floor((2k·minorDelta + majorDelta − 1)/(2·majorDelta))
    // is at least offset, found by solving for k. Example: majorDelta 4, minorDelta 2 and offset 1
    // give ceil(5/4) = 2, and the offsets for k = 0..3 are indeed 0, 0, 1, 1. With minorDelta 0 no
    // positive offset is ever reached, so majorDelta excludes every step.
    auto firstStepReaching = [&](int64_t offset) -> int64_t {
        if (offset <= 0)
            return 0;
        if (minorDelta == 0)
            return majorDelta;
        return CeilDiv(Wide(2) * offset * majorDelta - majorDelta + 1, Wide(2) * minorDelta);
    };
    first = std::max(first, firstStepReaching(offsetLow));
    end = std::min(end, firstStepReaching(offsetHigh));
    if (first >= end)
        return;

    // Starts the error term at step first exactly as if the loop had run from step 0, so clipping
    // does not shift any pixel.
    const Wide numerator = Wide(2) * first * minorDelta + majorDelta - 1;
    const int64_t twiceMajor = 2 * majorDelta;
    const int64_t offset = static_cast<int64_t>(numerator / twiceMajor);
    int64_t remainder = static_cast<int64_t>(numerator % twiceMajor);
    const int64_t major = majorStart + majorSign * first;
    const int64_t minor = minorStart + minorSign * offset;
    const int64_t x = xMajor ? major : minor;
    const int64_t y = xMajor ? minor : major;
    const ptrdiff_t stride = m_bitmap->Width();
    const ptrdiff_t majorStep = xMajor ? majorSign : majorSign * stride;
    const ptrdiff_t minorStep = xMajor ? minorSign * stride : minorSign;
    const int64_t twiceMinor = 2 * minorDelta;
    uint32_t* pixels = m_bitmap->Pixels();
    const uint32_t pixel = PixelFromColorRef(color);
    // The range narrowing above keeps every index inside the clip, so no per-pixel bounds check is
    // needed.
    ptrdiff_t index = static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x);
    for (int64_t step = first; step < end; ++step) {
        pixels[index] = pixel;
        // The remainder grows by twice minorDelta per step; since minorDelta never exceeds
        // majorDelta, at most one minor step happens per major step.
        remainder += twiceMinor;
        if (remainder >= twiceMajor) {
            remainder -= twiceMajor;
            index += minorStep;
        }
        index += majorStep;
    }
}

}  // namespace platform
