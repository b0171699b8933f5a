// Text output and measurement.
#include <algorithm>
#include <cstring>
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

// Every pixel of a row's ink span is blended, without a branch per pixel: coverage 0 gives the pixel
// itself and 255 the ink, exactly.
#if defined(__GNUC__)
// The same blend on every channel of two pixels at once, in 16-bit lanes (a channel's sum fits them).
using Bytes8 = uint8_t __attribute__((vector_size(8)));
using Lanes8 = uint16_t __attribute__((vector_size(16)));

inline Lanes8 BlendLanes(Lanes8 target, Lanes8 ink, Lanes8 coverage) {
    Lanes8 sum = ink * coverage + target * (255 - coverage) + 128;
    return (sum + (sum >> 8)) >> 8;
}

inline void BlendPair(uint32_t* target, Lanes8 amounts, Lanes8 inkLanes) {
    Bytes8 pixels;
    std::memcpy(&pixels, target, sizeof pixels);
    const Bytes8 blended = __builtin_convertvector(
        BlendLanes(__builtin_convertvector(pixels, Lanes8), inkLanes, amounts), Bytes8);
    uint64_t pair;
    std::memcpy(&pair, &blended, sizeof pair);
    pair |= uint64_t{kOpaqueAlpha} << 32 | kOpaqueAlpha;
    std::memcpy(target, &pair, sizeof pair);
}

Lanes8 InkLanes(uint32_t ink) {
    Bytes8 inkBytes;
    const uint32_t inkPair[2] = {ink, ink};
    std::memcpy(&inkBytes, inkPair, sizeof inkBytes);
    return __builtin_convertvector(inkBytes, Lanes8);
}

// A glyph whose ink spans all lie inside the clip, with room in the bitmap's rows for the padding
// pixel of its last pairs: pair by pair, with no clipping.
void BlendGlyph(uint32_t* origin, ptrdiff_t stride, const Font::Glyph& glyph, uint32_t ink) {
    const Lanes8 inkLanes = InkLanes(ink);
    for (const Font::Glyph::CoveragePair& pair : glyph.pairs) {
        Lanes8 amounts;
        std::memcpy(&amounts, pair.lanes, sizeof amounts);
        BlendPair(origin + pair.row * stride + pair.column, amounts, inkLanes);
    }
}

void BlendRow(uint32_t* target, const uint8_t* coverage, int64_t count, uint32_t ink) {
    const Lanes8 inkLanes = InkLanes(ink);
    int64_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const uint16_t a = coverage[i], b = coverage[i + 1];
        BlendPair(target + i, Lanes8{a, a, a, a, b, b, b, b}, inkLanes);
    }
    if (i < count)
        target[i] = Blend(target[i], ink, coverage[i]);
}
#else
void BlendGlyph(uint32_t* origin, ptrdiff_t stride, const Font::Glyph& glyph, uint32_t ink) {
    for (const Font::Glyph::CoveragePair& pair : glyph.pairs) {
        uint32_t* target = origin + pair.row * stride + pair.column;
        target[0] = Blend(target[0], ink, pair.lanes[0]);
        target[1] = Blend(target[1], ink, pair.lanes[4]);
    }
}

void BlendRow(uint32_t* target, const uint8_t* coverage, int64_t count, uint32_t ink) {
    for (int64_t i = 0; i < count; ++i)
        target[i] = Blend(target[i], ink, coverage[i]);
}
#endif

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
        if (firstColumn == left && endColumn == left + glyph.width && firstRow == top &&
            endRow == top + glyph.height && left + glyph.width < m_bitmap->Width()) {
            BlendGlyph(m_bitmap->Row(static_cast<int32_t>(top)) + left, m_bitmap->Width(), glyph, ink);
            continue;
        }
        for (int64_t row = firstRow; row < endRow; ++row) {
            const Font::Glyph::InkSpan span = glyph.inkSpans[static_cast<size_t>(row - top)];
            const int64_t from = std::max<int64_t>(firstColumn, left + span.first);
            const int64_t to = std::min<int64_t>(endColumn, left + span.end);
            const uint8_t* coverage = glyph.coverage.data() + (row - top) * glyph.width + (from - left);
            uint32_t* target = m_bitmap->Row(static_cast<int32_t>(row)) + from;
            BlendRow(target, coverage, to - from, ink);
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
