// Text output and measurement.
#include <algorithm>
#include <limits>

#include "platform/DrawContext.h"
#include "platform/Font.h"

namespace platform {
namespace {

// Grey-level coverage blended with the text colour, each channel rounded as round(sum / 255) is:
// (v + 128 + ((v + 128) >> 8)) >> 8. Red and blue go together in one word, a channel per 16 bits (a
// channel's sum never exceeds 255 × 255, so neither carries into the other); green goes alone.
uint32_t Blend(uint32_t target, uint32_t ink, uint32_t coverage) {
    const uint32_t keep = 255 - coverage;
    uint32_t redBlue = (ink & 0x00FF00FFu) * coverage + (target & 0x00FF00FFu) * keep + 0x00800080u;
    redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t green = ((ink >> 8) & 0xFFu) * coverage + ((target >> 8) & 0xFFu) * keep + 128u;
    green = (green + (green >> 8)) & 0xFF00u;
    return kOpaqueAlpha | redBlue | green;
}

}  // namespace

void DrawContext::TextOut(int32_t x, int32_t y, std::string_view text, const Rect* clip) {
    Font* font = SelectedFont();
    if (!font || text.empty())
        return;
    const Rect limit =
        clip ? DeviceRect(clip->left, clip->top, clip->right, clip->bottom, m_deviceClip) : m_deviceClip;
    if (limit.IsEmpty())
        return;
    if (m_bkMode == BackgroundMode::Opaque) {
        const Rect cell =
            DeviceRect(x, y, x + font->TextWidth(text), static_cast<int64_t>(y) + font->CellHeight(), limit);
        const uint32_t paper = PixelFromColorRef(m_bkColor);
        for (int32_t row = cell.top; row < cell.bottom; ++row) {
            uint32_t* target = m_bitmap->Row(row);
            std::fill(target + cell.left, target + cell.right, paper);
        }
    }
    const uint32_t ink = PixelFromColorRef(m_textColor);
    int64_t pen = static_cast<int64_t>(x) - m_originX;
    const int64_t baseline = static_cast<int64_t>(y) - m_originY + font->Ascent();
    for (char character : text) {
        // A glyph can reach left of its pen position, but never by a whole em.
        if (pen - font->EmPixels() >= limit.right)
            break;
        const Font::Glyph& glyph = font->GlyphFor(static_cast<uint8_t>(character));
        const int64_t left = pen + glyph.left;
        const int64_t top = baseline - glyph.top;
        pen += glyph.advance;
        const int64_t firstColumn = std::max<int64_t>(left, limit.left);
        const int64_t endColumn = std::min<int64_t>(left + glyph.width, limit.right);
        const int64_t firstRow = std::max<int64_t>(top, limit.top);
        const int64_t endRow = std::min<int64_t>(top + glyph.height, limit.bottom);
        if (firstColumn >= endColumn || firstRow >= endRow)
            continue;
        for (int64_t row = firstRow; row < endRow; ++row) {
            const uint8_t* coverage = glyph.coverage.data() + (row - top) * glyph.width;
            uint32_t* target = m_bitmap->Row(static_cast<int32_t>(row));
            for (int64_t column = firstColumn; column < endColumn; ++column) {
                const uint32_t amount = coverage[column - left];
                if (amount == 255) {
                    target[column] = ink;
                } else if (amount != 0) {
                    target[column] = Blend(target[column], ink, amount);
                }
            }
        }
    }
}

Size DrawContext::GetTextExtent(std::string_view text) const {
    Font* font = SelectedFont();
    if (!font)
        return Size{};
    const int64_t width = std::min<int64_t>(font->TextWidth(text), std::numeric_limits<int32_t>::max());
    return Size{static_cast<int32_t>(width), font->CellHeight()};
}

}  // namespace platform
