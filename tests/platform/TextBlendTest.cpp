// TextOut's pixels against a plain reference: each glyph's coverage blended channel by channel with
// round((ink × coverage + background × (255 − coverage)) / 255), glyph after glyph, inside the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/Font.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;
using platform::DrawContext;
using platform::Font;
using platform::Rect;

constexpr int32_t kWidth = 90;
constexpr int32_t kHeight = 30;

// Every channel of the background varies, so a blend that mixed up channels would show.
Bitmap Background() {
    Bitmap bitmap(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            bitmap.Row(y)[x] =
                0xFF000000u | static_cast<uint32_t>((x * 3) << 16 | (y * 8) << 8 | (x + y * 5));
    }
    return bitmap;
}

uint32_t Channel(uint32_t ink, uint32_t back, uint32_t coverage) {
    // Adding 127 before dividing by 255 rounds to the nearest value; ink 1 over background 0 at
    // coverage 128 gives (128 + 127) / 255 = 1, as 0.502 rounds up.
    const uint32_t sum = ink * coverage + back * (255 - coverage);
    return (sum + 127) / 255;
}

// `clip` in device coordinates (the reference context has no origin).
void ReferenceText(Bitmap& bitmap, Font& font, int32_t x, int32_t y, std::string_view text, ColorRef color,
                   const Rect& clip) {
    const uint32_t ink = platform::PixelFromColorRef(color);
    // The pen is 64-bit so that starting near −2000000000 and adding advances cannot overflow.
    int64_t pen = x;
    for (char character : text) {
        const Font::Glyph& glyph = font.GlyphFor(static_cast<uint8_t>(character));
        const int64_t left = pen + glyph.left;
        // y is the top of the line: the baseline lies Ascent below it, and the glyph's first row
        // sits glyph.top above the baseline.
        const int64_t top = static_cast<int64_t>(y) + font.Ascent() - glyph.top;
        pen += glyph.advance;
        for (int32_t row = 0; row < glyph.height; ++row) {
            for (int32_t column = 0; column < glyph.width; ++column) {
                const int64_t px = left + column, py = top + row;
                // The clip's right and bottom edges are exclusive.
                if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom)
                    continue;
                const uint32_t coverage = glyph.coverage[static_cast<size_t>(row * glyph.width + column)];
                if (coverage == 0)
                    continue;
                uint32_t& pixel = bitmap.Row(static_cast<int32_t>(py))[px];
                // Alpha is always set opaque, while blue, green and red are each blended on their
                // own from their 8 bits.
                uint32_t blended = 0xFF000000u;
                for (int shift : {0, 8, 16})
                    blended |= Channel((ink >> shift) & 0xFF, (pixel >> shift) & 0xFF, coverage) << shift;
                pixel = blended;
            }
        }
    }
}

struct TextCase {
    const char* name;
    int32_t x, y;
    // When clipped is false, TextOut gets no clip and the reference clips to the whole bitmap.
    bool clipped;
    Rect clip;  // of the call
};

class TextBlend : public testing::TestWithParam<TextCase> {};

TEST_P(TextBlend, EveryPixelIsTheRoundedBlendOfItsCoverage) {
    const TextCase& c = GetParam();
    std::unique_ptr<Font> font = Font::CreatePixelFont("DejaVu Sans", 13);
    ASSERT_NE(font, nullptr);
    // The literal is split after \x80 because A is a hex digit, and "\x80Ay" would be read as one
    // longer escape.
    const std::string_view text =
        "Wg@j%\x80"
        "Ay";  // 0x80: the euro sign
    const Rect whole{0, 0, kWidth, kHeight};
    // Black and white test the extremes of the blend, and the other two give each channel a
    // different value.
    for (ColorRef color : {platform::MakeColorRef(0, 0, 0), platform::MakeColorRef(255, 255, 255),
                           platform::MakeColorRef(0x7F, 0x3A, 0xC1), platform::MakeColorRef(1, 254, 128)}) {
        Bitmap expected = Background();
        // The reference only checks the clip, so the clip it gets is first cut to the bitmap,
        // while TextOut gets the call's clip as it is.
        ReferenceText(expected, *font, c.x, c.y, text, color, c.clipped ? c.clip.Intersect(whole) : whole);
        Bitmap drawn = Background();
        DrawContext dc(drawn);
        dc.SelectFont(font.get());
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.SetTextColor(color);
        dc.TextOut(c.x, c.y, text, c.clipped ? &c.clip : nullptr);
        int differing = 0;
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < kWidth; ++x) {
                // Every differing pixel is counted, but only the first three are reported.
                if (drawn.PixelAt(x, y) != expected.PixelAt(x, y) && ++differing <= 3)
                    ADD_FAILURE() << std::hex << "at " << std::dec << x << "," << y << std::hex << " drawn "
                                  << drawn.PixelAt(x, y) << " expected " << expected.PixelAt(x, y);
            }
        }
        EXPECT_EQ(differing, 0) << "colour " << std::hex << color;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBlend,
                         testing::Values(TextCase{"Inside", 3, 4, false, {}},
                                         TextCase{"AcrossTheLeftAndTopEdges", -6, -5, false, {}},
                                         TextCase{"AcrossTheRightAndBottomEdges", 40, 18, false, {}},
                                         TextCase{"ClipThroughGlyphs", 2, 3, true, {9, 8, 47, 14}},
                                         TextCase{"ClipOfOneColumn", 2, 3, true, {20, 0, 21, 30}},
                                         TextCase{"FarLeft", -2000000000, 4, false, {}},
                                         TextCase{"FarBelow", 3, 2000000000, false, {}}),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Glyphs wholly inside the clip are blended two pixels at a time, an odd span padded with a pixel of no
// coverage; every position against the bitmap's right edge and against a clip's edges takes one road or
// the other, and both must give the reference's pixels.
TEST(TextBlend, EveryPositionAgainstTheRightEdgeAndAClipEdge) {
    std::unique_ptr<Font> font = Font::CreatePixelFont("DejaVu Sans", 11);
    ASSERT_NE(font, nullptr);
    const std::string_view text = "mil";
    const ColorRef color = platform::MakeColorRef(0xC8, 0x10, 0x64);
    const Rect whole{0, 0, kWidth, kHeight};
    // The text starts at each of the last 30 columns and at the right edge itself.
    for (int32_t x = kWidth - 30; x <= kWidth; ++x) {
        // The null-clip pass stops after one clip width, since no clip applies; &whole serves only
        // as a non-null marker that selects the narrowed clip.
        for (const Rect* clip : {static_cast<const Rect*>(nullptr), &whole}) {
            // Clip edges 4, 9 and 14 columns past the text start cut into the glyphs at different
            // offsets.
            for (int32_t clipRight : {kWidth, x + 4, x + 9, x + 14}) {
                const Rect narrowed{0, 0, clipRight, kHeight};
                const Rect* used = clip ? &narrowed : nullptr;
                Bitmap expected = Background();
                ReferenceText(expected, *font, x, 6, text, color, used ? narrowed.Intersect(whole) : whole);
                Bitmap drawn = Background();
                DrawContext dc(drawn);
                dc.SelectFont(font.get());
                dc.SetBkMode(platform::BackgroundMode::Transparent);
                dc.SetTextColor(color);
                dc.TextOut(x, 6, text, used);
                for (int32_t y = 0; y < kHeight; ++y) {
                    for (int32_t px = 0; px < kWidth; ++px)
                        ASSERT_EQ(drawn.PixelAt(px, y), expected.PixelAt(px, y))
                            << "text at " << x << ", clip right " << (used ? clipRight : kWidth) << ", pixel "
                            << px << "," << y;
                }
                if (!clip)
                    break;
            }
        }
    }
}

}  // namespace
