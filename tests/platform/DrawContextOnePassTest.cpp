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

// The 13-wide sources in the placements below cross each edge of this canvas.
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
    // When this is false, SetClipRect is never called and only the canvas edges limit drawing.
    bool clipped;
    Rect clip;
    // These are the logical coordinates of the canvas's first pixel, set through SetOrigin before
    // the clip.
    int32_t originX = 0, originY = 0;
};

// Both the two-pass reference and the one-pass call are prepared here, so the drawing operation is
// the only difference between them.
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

// Reads Width() × Height() values from Pixels(), treating the rows as stored back to back.
std::vector<uint32_t> Pixels(const Bitmap& bitmap) {
    return std::vector<uint32_t>(bitmap.Pixels(), bitmap.Pixels() + bitmap.Width() * bitmap.Height());
}

// ---------------------------------------------------------------- monochrome ink

// 13 × 4 bits: every row crosses a byte boundary; ink (0) in runs, alone and at both ends.
MonoBitmap Glyph() {
    MonoBitmap glyph;
    glyph.Create(13, 4);
    const char* rows[] = {"#..##.#..#..#", ".#....###...#", "#############", "............."};
    // A '#' becomes bit 0, which is ink; the last row is all 1s and so paints nothing.
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 13; ++x)
            glyph.SetBit(x, y, rows[y][x] == '#' ? 0 : 1);
    }
    return glyph;
}

// The first pass ANDs black where a bit is 0 and white where it is 1, which clears the colour bits
// of ink pixels and keeps the rest. The second pass ORs the colour where a bit is 0 and black
// where it is 1, so ink pixels end as the colour and the others keep their value. These passes
// change the text and background colours.
void InkInTwoPasses(DrawContext& dc, int32_t x, int32_t y, const MonoBitmap& mono, ColorRef color) {
    dc.SetTextColor(MakeColorRef(0, 0, 0));
    dc.SetBkColor(MakeColorRef(255, 255, 255));
    dc.BitBlt(x, y, mono.Width(), mono.Height(), mono, 0, 0, RasterOp::And);
    dc.SetTextColor(color);
    dc.SetBkColor(MakeColorRef(0, 0, 0));
    dc.BitBlt(x, y, mono.Width(), mono.Height(), mono, 0, 0, RasterOp::Or);
}

class MonoInk : public testing::TestWithParam<Placement> {};

// PaintMonoInk must match the two passes pixel for pixel, across the canvas edges and the clip,
// and must leave the text and background colours as they were.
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

// At (1, 1) the whole glyph lies inside the canvas and there is no clip, so each pixel can be
// checked against either the exact ink pixel or the untouched canvas.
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
    // A fixed seed makes every run repeatable, and the failing run number is printed.
    std::mt19937 random(20240611);
    const auto between = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int run = 0; run < 400; ++run) {
        // Every fourth glyph is wider than a 64-bit word of bits.
        MonoBitmap glyph;
        ASSERT_TRUE(glyph.Create(run % 4 == 0 ? between(60, 140) : between(1, 30), between(1, 6)));
        // The bounds of between are inclusive, so about one bit in three is ink.
        for (int32_t y = 0; y < glyph.Height(); ++y) {
            for (int32_t x = 0; x < glyph.Width(); ++x)
                glyph.SetBit(x, y, between(0, 2) == 0 ? 0 : 1);
        }
        // x runs from just left of the canvas, where none of the glyph shows, to two pixels past
        // its right edge. The clip is random too and may be empty or inverted.
        const Placement p{"random", between(-glyph.Width() - 2, 26), between(-7, 10), between(0, 1) == 1,
                          Rect{between(-4, 20), between(-2, 6), between(0, 28), between(0, 11)}};
        // This can be any 32-bit value, top byte included, so both paths must treat that byte the
        // same way.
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

// ---------------------------------------------------------------- fills

// Short spans are filled inline and long ones by the C library: every width, at every alignment, fills
// exactly its pixels; so do whole rows filled as one block.
TEST(FillSpans, EveryWidthAndOffsetFillsExactlyItsPixels) {
    constexpr int32_t kWidth = 80;
    const uint32_t fill = platform::PixelFromColorRef(MakeColorRef(9, 99, 199));
    // Starting columns 0 to 4 are tried with every width from 0, which must fill nothing, up to
    // the right edge of the 80-pixel row.
    for (int32_t left = 0; left < 5; ++left) {
        for (int32_t width = 0; left + width <= kWidth; ++width) {
            Bitmap bitmap(kWidth, 3, 0xFF102030u);
            DrawContext dc(bitmap);
            dc.FillRect(Rect{left, 1, left + width, 2}, MakeColorRef(9, 99, 199));
            for (int32_t y = 0; y < 3; ++y) {
                for (int32_t x = 0; x < kWidth; ++x) {
                    const bool inside = y == 1 && x >= left && x < left + width;
                    ASSERT_EQ(bitmap.PixelAt(x, y), inside ? fill : 0xFF102030u)
                        << "left " << left << " width " << width << " at " << x << "," << y;
                }
            }
        }
    }
    // The clip reaches past both sides of the bitmap and the fill covers everything, so rows 2 to
    // 4 are filled whole.
    Bitmap bitmap(40, 6, 0xFF102030u);
    DrawContext dc(bitmap);
    dc.SetClipRect(Rect{-5, 2, 45, 5});
    dc.FillRect(Rect{-100, -100, 100, 100}, MakeColorRef(9, 99, 199));
    for (int32_t y = 0; y < 6; ++y) {
        for (int32_t x = 0; x < 40; ++x)
            ASSERT_EQ(bitmap.PixelAt(x, y), y >= 2 && y < 5 ? fill : 0xFF102030u) << x << "," << y;
    }
}

// ---------------------------------------------------------------- masked images

// A 13 × 4 image as its two halves: a mask of black (opaque) and white (transparent) with some other
// values too, and a colour whose top byte is not always set, so both passes' rules show.
struct MaskedImage {
    // The mask is combined with the destination by AND, so white leaves a pixel as it was and
    // black clears its colour bits.
    Bitmap mask;
    // The colour is combined by OR after the mask.
    Bitmap color;
};

MaskedImage Image(int32_t width, int32_t height, uint32_t start) {
    std::mt19937 random(start);
    MaskedImage image{Bitmap(width, height), Bitmap(width, height)};
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // A quarter of the pixels get a white mask and a black colour, which the OR pass
            // leaves unchanged, so they show the destination through. Another quarter get a black
            // mask and a random colour. The rest have random values in both halves.
            const uint32_t kind = random() % 4;
            image.mask.Row(y)[x] = kind == 0 ? 0xFFFFFFFFu : kind == 1 ? 0xFF000000u : random();
            image.color.Row(y)[x] = kind == 0 ? 0xFF000000u : random();
        }
    }
    return image;
}

class MaskedCopy : public testing::TestWithParam<Placement> {};

TEST_P(MaskedCopy, PaintsWhatTheAndThenOrCopiesPaint) {
    const Placement& p = GetParam();
    // The same seed gives the same image for every placement.
    const MaskedImage image = Image(13, 4, 7);
    // The whole image, then a part of it from inside, then a part reaching past the image.
    const struct {
        int32_t width, height, sourceX, sourceY;
    } sources[] = {{13, 4, 0, 0}, {6, 2, 5, 1}, {20, 9, -3, 2}};
    for (const auto& source : sources) {
        Bitmap expected = Canvas();
        {
            DrawContext dc(expected);
            Prepare(dc, p);
            // The mask goes first with AND, then the colour with OR, each reading the same source
            // rectangle.
            dc.BitBlt(p.x, p.y, source.width, source.height, image.mask, source.sourceX, source.sourceY,
                      RasterOp::And);
            dc.BitBlt(p.x, p.y, source.width, source.height, image.color, source.sourceX, source.sourceY,
                      RasterOp::Or);
        }
        Bitmap painted = Canvas();
        DrawContext dc(painted);
        Prepare(dc, p);
        dc.MaskedBlt(p.x, p.y, source.width, source.height, image.mask, image.color, source.sourceX,
                     source.sourceY);
        // The source's x is printed to tell the three sources apart.
        EXPECT_EQ(Pixels(painted), Pixels(expected)) << source.sourceX;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, MaskedCopy, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

// Destination sizes for the 13 × 4 image: the same, enlarged, shrunk, mixed, mirrored either way.
struct StretchSize {
    // width and height are the destination extents, and the last four fields pick the source
    // rectangle as StretchBlt takes it.
    int32_t width, height, sourceX, sourceY, sourceWidth, sourceHeight;
};
const StretchSize kStretchSizes[] = {
    {13, 4, 0, 0, 13, 4},  {33, 10, 0, 0, 13, 4}, {5, 2, 0, 0, 13, 4},     {29, 3, 0, 0, 13, 4},
    {-20, 7, 0, 0, 13, 4}, {9, -6, 0, 0, 13, 4},  {20, 7, 12, 3, -13, -4}, {7, 9, 2, 1, 8, 3},
    {7, 9, 2, 1, 12, 3},  // the source rectangle reaches past the image: nothing is drawn
};

class MaskedStretch : public testing::TestWithParam<Placement> {};

TEST_P(MaskedStretch, PaintsWhatTheAndThenOrStretchesPaint) {
    const Placement& p = GetParam();
    const MaskedImage image = Image(13, 4, 11);
    // Each size is checked at every placement, so mirrored and enlarged results are also cut by
    // the canvas edges and the clip.
    for (const StretchSize& size : kStretchSizes) {
        Bitmap expected = Canvas();
        {
            DrawContext dc(expected);
            Prepare(dc, p);
            dc.StretchBlt(p.x, p.y, size.width, size.height, image.mask, size.sourceX, size.sourceY,
                          size.sourceWidth, size.sourceHeight, RasterOp::And);
            dc.StretchBlt(p.x, p.y, size.width, size.height, image.color, size.sourceX, size.sourceY,
                          size.sourceWidth, size.sourceHeight, RasterOp::Or);
        }
        Bitmap painted = Canvas();
        DrawContext dc(painted);
        Prepare(dc, p);
        dc.MaskedStretchBlt(p.x, p.y, size.width, size.height, image.mask, image.color, size.sourceX,
                            size.sourceY, size.sourceWidth, size.sourceHeight);
        EXPECT_EQ(Pixels(painted), Pixels(expected)) << size.width << " x " << size.height;
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, MaskedStretch, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST(MaskedStretch, RandomSizesAndClipsMatchTheTwoStretches) {
    std::mt19937 random(77);
    const auto between = [&random](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    for (int run = 0; run < 400; ++run) {
        // Images from 1 by 1 to 9 by 9 are stretched to widths from -30 to 30 and heights from -12
        // to 12. This range includes zero, negative, enlarging and shrinking extents.
        const MaskedImage image = Image(between(1, 9), between(1, 9), static_cast<uint32_t>(run));
        const int32_t width = between(-30, 30), height = between(-12, 12);
        const Placement p{"random", between(-20, 30), between(-8, 14), between(0, 1) == 1,
                          Rect{between(-4, 20), between(-2, 6), between(0, 28), between(0, 11)}};
        Bitmap expected = Canvas();
        {
            DrawContext dc(expected);
            Prepare(dc, p);
            dc.StretchBlt(p.x, p.y, width, height, image.mask, 0, 0, image.mask.Width(), image.mask.Height(),
                          RasterOp::And);
            dc.StretchBlt(p.x, p.y, width, height, image.color, 0, 0, image.mask.Width(), image.mask.Height(),
                          RasterOp::Or);
        }
        Bitmap painted = Canvas();
        DrawContext dc(painted);
        Prepare(dc, p);
        dc.MaskedStretchBlt(p.x, p.y, width, height, image.mask, image.color, 0, 0, image.mask.Width(),
                            image.mask.Height());
        ASSERT_EQ(Pixels(painted), Pixels(expected)) << "run " << run;
    }
}

// A mask and colour of different sizes, or a source that is the target itself, take the two passes.
TEST(MaskedCopy, UnmatchedHalvesAndTheTargetAsSourceTakeTheTwoPasses) {
    const MaskedImage wide = Image(13, 4, 3);
    const MaskedImage narrow = Image(5, 6, 4);
    for (bool stretch : {false, true}) {
        Bitmap expected = Canvas();
        Bitmap painted = Canvas();
        {
            DrawContext dc(expected);
            if (stretch) {
                // The mask is 13 by 4 and the colour is 5 by 6, so the halves differ in size. The
                // one-pass call must give exactly what the two separate stretches give.
                dc.StretchBlt(2, 1, 20, 7, wide.mask, 0, 0, 5, 4, RasterOp::And);
                dc.StretchBlt(2, 1, 20, 7, narrow.color, 0, 0, 5, 4, RasterOp::Or);
            } else {
                // A 13 by 6 copy reaches past the mask's 4 rows and the colour's 5 columns, so
                // each pass draws a different part of the area.
                dc.BitBlt(2, 1, 13, 6, wide.mask, 0, 0, RasterOp::And);
                dc.BitBlt(2, 1, 13, 6, narrow.color, 0, 0, RasterOp::Or);
            }
        }
        {
            DrawContext dc(painted);
            if (stretch)
                dc.MaskedStretchBlt(2, 1, 20, 7, wide.mask, narrow.color, 0, 0, 5, 4);
            else
                dc.MaskedBlt(2, 1, 13, 6, wide.mask, narrow.color, 0, 0);
        }
        EXPECT_EQ(Pixels(painted), Pixels(expected)) << stretch;

        Bitmap selfExpected = Canvas();
        Bitmap selfPainted = Canvas();
        // The colour is as large as the canvas, so the part the second pass reads lies inside it.
        const MaskedImage canvasSized = Image(kCanvasWidth, kCanvasHeight, 5);
        {
            DrawContext dc(selfExpected);
            if (stretch) {
                // The mask is the bitmap being drawn on, read at 0, 0 while the destination starts
                // at 3, 2, so the area read overlaps the area written.
                dc.StretchBlt(3, 2, 15, 5, selfExpected, 0, 0, 6, 4, RasterOp::And);
                dc.StretchBlt(3, 2, 15, 5, canvasSized.color, 0, 0, 6, 4, RasterOp::Or);
            } else {
                dc.BitBlt(3, 2, 10, 5, selfExpected, 0, 0, RasterOp::And);
                dc.BitBlt(3, 2, 10, 5, canvasSized.color, 0, 0, RasterOp::Or);
            }
        }
        {
            DrawContext dc(selfPainted);
            if (stretch)
                dc.MaskedStretchBlt(3, 2, 15, 5, selfPainted, canvasSized.color, 0, 0, 6, 4);
            else
                dc.MaskedBlt(3, 2, 10, 5, selfPainted, canvasSized.color, 0, 0);
        }
        EXPECT_EQ(Pixels(selfPainted), Pixels(selfExpected)) << stretch;
    }
}

}  // namespace
