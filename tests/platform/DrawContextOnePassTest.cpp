// The one-pass drawing operations against the two passes of raster operations they stand for.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/MonoBitmap.h"

namespace {

using platform::Bitmap;
using platform::ColorRef;
using platform::DrawContext;
using platform::MakeColorRef;
using platform::MonoBitmap;
using platform::RasterOp;
using platform::Rect;

constexpr int32_t kCanvasWidth = 24;
constexpr int32_t kCanvasHeight = 9;

// Every pixel different, so a pixel written where it should not be always shows.
Bitmap Canvas() {
    Bitmap canvas(kCanvasWidth, kCanvasHeight);
    for (int32_t y = 0; y < kCanvasHeight; ++y) {
        for (int32_t x = 0; x < kCanvasWidth; ++x)
            canvas.Row(y)[x] = 0xFF000000u | static_cast<uint32_t>(x * 0x0B0907 + y * 0x130517);
    }
    return canvas;
}

// Where and through what the operation draws on the canvas.
struct Placement {
    const char* name;
    int32_t x, y;
    bool clipped;
    Rect clip;
    int32_t originX = 0, originY = 0;
};

void Prepare(DrawContext& dc, const Placement& p) {
    dc.SetOrigin(p.originX, p.originY);
    if (p.clipped)
        dc.SetClipRect(p.clip);
}

// Positions a 13 × 4 source takes on the 24 × 9 canvas: inside, across each edge, against a clip that
// cuts columns in the middle of a byte of bits, and far outside.
const Placement kPlacements[] = {
    {"Inside", 3, 2, false, {}},
    {"AcrossTheLeftEdge", -5, 1, false, {}},
    {"AcrossTheRightEdge", 17, 3, false, {}},
    {"AcrossTheTopEdge", 4, -2, false, {}},
    {"AcrossTheBottomEdge", 6, 7, false, {}},
    {"IntoTheCorner", 20, 7, false, {}},
    {"ClipCutsInsideABitByte", 2, 1, true, {5, 2, 11, 4}},
    {"ClipOfOneColumn", 2, 1, true, {9, 0, 10, 9}},
    {"ClipPastTheCanvas", -3, -1, true, {-100, -100, 100, 100}},
    {"EmptyClip", 2, 1, true, {5, 5, 5, 8}},
    {"WithAnOrigin", 8, 9, false, {}, 6, 5},
    {"FarLeft", INT32_MIN + 3, 0, false, {}},
    {"FarRight", INT32_MAX - 3, 0, false, {}},
    {"FarBelow", 0, INT32_MAX - 1, false, {}},
    {"FarAboveWithAnOrigin", 0, INT32_MIN, false, {}, -20, 30},
};

std::vector<uint32_t> Pixels(const Bitmap& bitmap) {
    return std::vector<uint32_t>(bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height());
}

// ---------------------------------------------------------------- monochrome ink

// 13 × 4 bits: every row crosses a byte boundary; ink (0) in runs, alone and at both ends.
MonoBitmap Glyph() {
    MonoBitmap glyph;
    glyph.Create(13, 4);
    const char* rows[] = {"#..##.#..#..#", ".#....###...#", "#############", "............."};
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 13; ++x)
            glyph.SetBit(x, y, rows[y][x] == '#' ? 0 : 1);
    }
    return glyph;
}

void InkInTwoPasses(DrawContext& dc, int32_t x, int32_t y, const MonoBitmap& mono, ColorRef color) {
    dc.SetTextColor(MakeColorRef(0, 0, 0));
    dc.SetBkColor(MakeColorRef(255, 255, 255));
    dc.BitBlt(x, y, mono.Width(), mono.Height(), mono, 0, 0, RasterOp::And);
    dc.SetTextColor(color);
    dc.SetBkColor(MakeColorRef(0, 0, 0));
    dc.BitBlt(x, y, mono.Width(), mono.Height(), mono, 0, 0, RasterOp::Or);
}

class MonoInk : public testing::TestWithParam<Placement> {};

TEST_P(MonoInk, PaintsWhatTheAndThenOrPassesPaint) {
    const Placement& p = GetParam();
    const MonoBitmap glyph = Glyph();
    const ColorRef color = MakeColorRef(0x12, 0x9A, 0xE4);
    Bitmap expected = Canvas();
    {
        DrawContext dc(expected);
        Prepare(dc, p);
        InkInTwoPasses(dc, p.x, p.y, glyph, color);
    }
    Bitmap painted = Canvas();
    DrawContext dc(painted);
    Prepare(dc, p);
    const ColorRef textBefore = dc.GetTextColor(), backBefore = dc.GetBkColor();
    dc.PaintMonoInk(p.x, p.y, glyph, color);
    EXPECT_EQ(Pixels(painted), Pixels(expected));
    EXPECT_EQ(dc.GetTextColor(), textBefore);
    EXPECT_EQ(dc.GetBkColor(), backBefore);
}

INSTANTIATE_TEST_SUITE_P(Placements, MonoInk, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST(MonoInk, InkLandsOnlyOnZeroBits) {
    const MonoBitmap glyph = Glyph();
    const uint32_t ink = platform::PixelFromColorRef(MakeColorRef(1, 2, 3));
    Bitmap painted = Canvas();
    DrawContext dc(painted);
    dc.PaintMonoInk(1, 1, glyph, MakeColorRef(1, 2, 3));
    const Bitmap untouched = Canvas();
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 13; ++x) {
            const uint32_t expected = glyph.Bit(x, y) == 0 ? ink : untouched.PixelAt(x + 1, y + 1);
            EXPECT_EQ(painted.PixelAt(x + 1, y + 1), expected) << x << ", " << y;
        }
    }
}

TEST(MonoInk, RandomGlyphsAndClipsMatchTheTwoPasses) {
    std::mt19937 random(20240611);
    const auto between = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int run = 0; run < 400; ++run) {
        MonoBitmap glyph;
        ASSERT_TRUE(glyph.Create(between(1, 30), between(1, 6)));
        for (int32_t y = 0; y < glyph.Height(); ++y) {
            for (int32_t x = 0; x < glyph.Width(); ++x)
                glyph.SetBit(x, y, between(0, 2) == 0 ? 0 : 1);
        }
        const Placement p{"random", between(-32, 26), between(-7, 10), between(0, 1) == 1,
                          Rect{between(-4, 20), between(-2, 6), between(0, 28), between(0, 11)}};
        const ColorRef color = static_cast<ColorRef>(random());
        Bitmap expected = Canvas();
        {
            DrawContext dc(expected);
            Prepare(dc, p);
            InkInTwoPasses(dc, p.x, p.y, glyph, color);
        }
        Bitmap painted = Canvas();
        DrawContext dc(painted);
        Prepare(dc, p);
        dc.PaintMonoInk(p.x, p.y, glyph, color);
        ASSERT_EQ(Pixels(painted), Pixels(expected)) << "run " << run;
    }
}

}  // namespace
