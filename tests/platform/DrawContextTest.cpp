/*
 * Pins down the pixel rules of DrawContext on a Bitmap. It covers the colour formats, which pixels
 * lines and fills set, and how the clip rectangle and the origin limit and move drawing. It also
 * covers how BitBlt and StretchBlt combine source and destination under each RasterOp, and how a
 * MonoBitmap's bits pick the text or background colour. Most cases draw into a small bitmap
 * through Drawn and compare rows of one character per pixel. The blit cases compare raw pixel
 * values instead, so any change to an AND or OR result shows.
 */
#include <gtest/gtest.h>

#include <random>

#include "DrawingTestSupport.h"
#include "platform/MonoBitmap.h"

namespace {

using namespace drawing_test;
using platform::Bitmap;
using platform::DrawContext;
using platform::PixelFromColorRef;
using platform::RasterOp;
using platform::Rect;
using Rows = std::vector<std::string>;

// MakeColorRef puts red in the low byte, and PixelFromColorRef reverses the three colour bytes
// into a pixel and sets its top byte. ColorRefFromPixel goes back with the top byte cleared.
TEST(PixelFormat, ColourValuesAreRedLowestAndPixelsAreOpaqueRgb) {
    EXPECT_EQ(platform::MakeColorRef(0x11, 0x22, 0x33), 0x00332211u);
    EXPECT_EQ(PixelFromColorRef(0x00332211u), 0xFF112233u);
    EXPECT_EQ(platform::ColorRefFromPixel(0xFF112233u), 0x00332211u);
    // The top byte of a colour value carries no colour.
    EXPECT_EQ(PixelFromColorRef(0x01332211u), 0xFF112233u);
}

struct LineCase {
    const char* name;
    int32_t x1, y1, x2, y2;
    Rows expected;
};

class LineRules : public testing::TestWithParam<LineCase> {};

// Each case draws into an 8 by 5 picture. The second point is never drawn, so a line from a point
// to itself sets nothing.
TEST_P(LineRules, DrawsTheBresenhamPixelsWithoutTheLastPoint) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Drawn(8, 5, [&](DrawContext& dc) { dc.Line(c.x1, c.y1, c.x2, c.y2, kBlack); }), c.expected);
}

// In ShallowTiesStayOnTheStartRow, from (0, 0) to (4, 2) the exact row is 0.5 at x = 1 and 1.5 at
// x = 3. Both ties go to the row nearer the start, giving rows 0, 0, 1, 1 for x = 0 to 3.
// Reversed, x = 3 gets row 2 and x = 1 gets row 1. The far lines set the same visible pixels a
// short line with their slope would.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineRules,
    testing::Values(
        LineCase{"RightwardsStopsBeforeItsEnd",
                 1,
                 2,
                 6,
                 2,
                 {"........", "........", ".#####..", "........", "........"}},
        LineCase{"LeftwardsStopsBeforeItsEnd",
                 6,
                 2,
                 1,
                 2,
                 {"........", "........", "..#####.", "........", "........"}},
        LineCase{"Downwards", 3, 0, 3, 4, {"...#....", "...#....", "...#....", "...#....", "........"}},
        LineCase{"Upwards", 3, 4, 3, 0, {"........", "...#....", "...#....", "...#....", "...#...."}},
        LineCase{"Diagonal", 0, 0, 4, 4, {"#.......", ".#......", "..#.....", "...#....", "........"}},
        // Halfway points round towards the start.
        LineCase{"ShallowTiesStayOnTheStartRow",
                 0,
                 0,
                 4,
                 2,
                 {"##......", "..##....", "........", "........", "........"}},
        LineCase{"ShallowReversed", 4, 2, 0, 0, {"........", ".##.....", "...##...", "........", "........"}},
        LineCase{"Steep", 0, 0, 2, 4, {"#.......", "#.......", ".#......", ".#......", "........"}},
        LineCase{
            "OnePointDrawsNothing", 2, 2, 2, 2, {"........", "........", "........", "........", "........"}},
        LineCase{"FromFarOutsideBothWays",
                 -32767,
                 1,
                 32767,
                 1,
                 {"........", "########", "........", "........", "........"}},
        LineCase{"FarDiagonalKeepsItsSlope",
                 -32767,
                 -32767,
                 32767,
                 32767,
                 {"#.......", ".#......", "..#.....", "...#....", "....#..."}},
        LineCase{
            "WhollyOutside", -10, -3, 20, -1, {"........", "........", "........", "........", "........"}}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Clipping must never change which pixels a line sets: a line drawn into a small clipped bitmap
// matches the same line drawn into a canvas large enough to hold all of it.
TEST(LineRules, ClippedLinesMatchTheUnclippedLine) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int32_t> coordinate(-40, 60);
    for (int i = 0; i < 2000; ++i) {
        const int32_t x1 = coordinate(random), y1 = coordinate(random), x2 = coordinate(random),
                      y2 = coordinate(random);
        Bitmap whole(101, 101, PixelFromColorRef(kWhite));
        DrawContext reference(whole);
        // An origin of -40 maps the coordinate range -40 to 60 onto the reference's 101 pixels, so
        // every random line fits in it whole.
        reference.SetOrigin(-40, -40);
        reference.Line(x1, y1, x2, y2, kBlack);

        Bitmap small(16, 12, PixelFromColorRef(kWhite));
        DrawContext dc(small);
        // Pixel (x, y) here is logical (x + 3, y + 5). The clip, 4..16 by 6..14, is pixels 1..13
        // by 1..9, which lies inside the 16 by 12 bitmap, so the clip is what cuts the line.
        dc.SetOrigin(3, 5);
        dc.SetClipRect(Rect{4, 6, 17, 15});
        dc.Line(x1, y1, x2, y2, kBlack);
        for (int32_t y = 0; y < small.Height(); ++y) {
            for (int32_t x = 0; x < small.Width(); ++x) {
                const int32_t logicalX = x + 3, logicalY = y + 5;
                const bool inClip = logicalX >= 4 && logicalX < 17 && logicalY >= 6 && logicalY < 15;
                // Inside the clip, a pixel must equal the reference at the same logical point
                // shifted by 40; outside the clip it must stay white.
                const uint32_t expected =
                    inClip ? whole.PixelAt(logicalX + 40, logicalY + 40) : PixelFromColorRef(kWhite);
                ASSERT_EQ(small.PixelAt(x, y), expected)
                    << "line (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") at " << x << "," << y;
            }
        }
    }
}

struct FillCase {
    const char* name;
    Rect rect;
    Rows expected;
};

class FillRules : public testing::TestWithParam<FillCase> {};

// Right and bottom are not filled, so {1, 1, 4, 3} covers columns 1 to 3 and rows 1 and 2. A
// rectangle whose left is past its right is not swapped and fills nothing.
TEST_P(FillRules, FillsRightAndBottomExclusive) {
    const FillCase& c = GetParam();
    EXPECT_EQ(Drawn(6, 4, [&](DrawContext& dc) { dc.FillRect(c.rect, kRed); }), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FillRules,
    testing::Values(
        FillCase{"Inside", {1, 1, 4, 3}, {"......", ".rrr..", ".rrr..", "......"}},
        FillCase{"OnePixel", {0, 0, 1, 1}, {"r.....", "......", "......", "......"}},
        FillCase{"NoWidth", {2, 1, 2, 3}, {"......", "......", "......", "......"}},
        FillCase{"Inverted", {4, 1, 2, 3}, {"......", "......", "......", "......"}},
        FillCase{"Everything", {-32767, -32767, 32767, 32767}, {"rrrrrr", "rrrrrr", "rrrrrr", "rrrrrr"}},
        FillCase{"OverTheEdges", {-5, 2, 2, 10}, {"......", "......", "rr....", "rr...."}},
        FillCase{"WhollyOutside", {6, 0, 9, 4}, {"......", "......", "......", "......"}}),
    [](const testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Inside the clip 1..3 by 1..2, the top-row fill misses entirely and the line keeps only columns 1
// to 3. SetPixel at (0, 2) is dropped while (3, 2) is drawn, and the 2 by 2 blit at (0, 2) keeps
// only (1, 2). Only after RemoveClip does (5, 3) get drawn.
TEST(ClipRules, EveryOperationStaysInsideTheClipRectangleUntilItIsRemoved) {
    Bitmap source(6, 4, PixelFromColorRef(kBlue));
    const Rows clipped = Drawn(6, 4, [&](DrawContext& dc) {
        dc.SetClipRect(Rect{1, 1, 4, 3});
        EXPECT_EQ(dc.ClipBox(), (Rect{1, 1, 4, 3}));
        dc.FillRect(Rect{0, 0, 6, 1}, kRed);
        dc.Line(0, 1, 6, 1, kBlack);
        dc.SetPixel(0, 2, kGreen);
        dc.SetPixel(3, 2, kGreen);
        dc.BitBlt(0, 2, 2, 2, source, 0, 0, RasterOp::Copy);
        dc.RemoveClip();
        dc.SetPixel(5, 3, kBlack);
    });
    EXPECT_EQ(clipped, (Rows{"......", ".###..", ".b.g..", ".....#"}));
}

// A clip wholly outside the bitmap leaves an empty clip box. Drawing then does nothing rather than
// falling back to the whole bitmap, so the picture shows the bitmap as it was created.
TEST(ClipRules, AClipReachingPastTheBitmapIsCutToIt) {
    Bitmap bitmap(4, 3);
    DrawContext dc(bitmap);
    dc.SetClipRect(Rect{-10, 1, 100, 100});
    EXPECT_EQ(dc.ClipBox(), (Rect{0, 1, 4, 3}));
    dc.SetClipRect(Rect{5, 5, 9, 9});
    EXPECT_EQ(dc.ClipBox(), Rect{});
    dc.FillRect(Rect{0, 0, 4, 3}, kRed);
    EXPECT_EQ(Picture(bitmap), (Rows{"####", "####", "####"}));
}

// With the origin at (100, 200), logical (100, 200) is pixel (0, 0). The fill lands on pixels (1,
// 1) and (2, 1), and the line lands on row 2, columns 0 to 3. Clip column 103 is pixel column 3,
// which the green fill then covers. ClipBox reports the clip in logical coordinates.
TEST(OriginRules, TheOriginIsTheBitmapsFirstPixel) {
    EXPECT_EQ(Drawn(4, 3,
                    [](DrawContext& dc) {
                        dc.SetOrigin(100, 200);
                        dc.FillRect(Rect{101, 201, 103, 202}, kRed);
                        dc.SetPixel(100, 200, kBlack);
                        dc.Line(100, 202, 104, 202, kBlue);
                        dc.SetClipRect(Rect{103, 200, 104, 203});
                        EXPECT_EQ(dc.ClipBox(), (Rect{103, 200, 104, 203}));
                        dc.FillRect(Rect{0, 0, 1000, 1000}, kGreen);
                    }),
              (Rows{"#..g", ".rrg", "bbbg"}));
}

TEST(PixelRules, SetPixelOutsideTheBitmapIsIgnored) {
    EXPECT_EQ(Drawn(3, 2,
                    [](DrawContext& dc) {
                        // The values tried are the far ends -32768 and 32767 as well as -1 and 3,
                        // which lie just past the edges of the 3 by 2 bitmap.
                        for (int32_t far : {-32768, -1, 3, 32767}) {
                            dc.SetPixel(far, 0, kBlack);
                            dc.SetPixel(0, far, kBlack);
                        }
                        dc.SetPixel(2, 1, kRed);
                    }),
              (Rows{"...", "..r"}));
}

TEST(PixelRules, ADrawingContextWithoutABitmapDrawsNothing) {
    // A default DrawContext has no bitmap, so each call below must do nothing, and its clip box is
    // empty.
    DrawContext dc;
    Bitmap source(2, 2);
    dc.FillRect(Rect{0, 0, 10, 10}, kRed);
    dc.Line(0, 0, 10, 10, kRed);
    dc.SetPixel(0, 0, kRed);
    dc.BitBlt(0, 0, 2, 2, source, 0, 0, RasterOp::Copy);
    dc.StretchBlt(0, 0, 4, 4, source, 0, 0, 2, 2, RasterOp::Copy);
    dc.TextOut(0, 0, "text");
    EXPECT_EQ(dc.ClipBox(), Rect{});
}

// Four distinct colours whose AND and OR differ from each of them.
constexpr uint32_t kP = 0xFFF0F000u, kQ = 0xFF0FF00Fu, kR = 0xFF00FFF0u, kS = 0xFFAA5533u;
// Every blit target is filled with this first, so pixels a blit must not touch keep this value.
constexpr uint32_t kBack = 0xFF3C3C3Cu;

Bitmap TwoByTwo() {
    Bitmap source(2, 2);
    source.Row(0)[0] = kP;
    source.Row(0)[1] = kQ;
    source.Row(1)[0] = kR;
    source.Row(1)[1] = kS;
    return source;
}

using PixelRows = std::vector<std::vector<uint32_t>>;

// Returns the raw pixels row by row, so failures show exact values.
PixelRows Pixels(const Bitmap& bitmap) {
    PixelRows rows;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        rows.emplace_back(bitmap.Row(y), bitmap.Row(y) + bitmap.Width());
    return rows;
}

struct BlitCase {
    const char* name;
    int32_t x, y, width, height, sourceX, sourceY;
    RasterOp op;
    PixelRows expected;  // 3 × 3, over kBack
};

class BlitRules : public testing::TestWithParam<BlitCase> {};

// Each case blits the 2 by 2 source onto a 3 by 3 target filled with kBack.
TEST_P(BlitRules, CombinesSourceAndDestination) {
    const BlitCase& c = GetParam();
    const Bitmap source = TwoByTwo();
    Bitmap target(3, 3, kBack);
    DrawContext dc(target);
    dc.BitBlt(c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY, c.op);
    EXPECT_EQ(Pixels(target), c.expected);
}

constexpr uint32_t B = kBack;
// In CopyAboveLeft, a copy at (-1, -1) leaves only source (1, 1), kS, on target (0, 0). With the
// source corner at (1, 1), a 3 by 3 copy finds only kS; target pixels whose source lies outside
// the source keep kBack. A source x of -1 does the same to the first column. A negative width
// draws nothing, unlike StretchBlt, where it mirrors.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlitRules,
    testing::Values(
        BlitCase{"Copy", 1, 1, 2, 2, 0, 0, RasterOp::Copy, {{B, B, B}, {B, kP, kQ}, {B, kR, kS}}},
        BlitCase{"CopyAboveLeft", -1, -1, 2, 2, 0, 0, RasterOp::Copy, {{kS, B, B}, {B, B, B}, {B, B, B}}},
        BlitCase{"CopyBelowRight", 2, 2, 2, 2, 0, 0, RasterOp::Copy, {{B, B, B}, {B, B, B}, {B, B, kP}}},
        BlitCase{"SourcePartlyOutsideLeavesTheRest",
                 0,
                 0,
                 3,
                 3,
                 1,
                 1,
                 RasterOp::Copy,
                 {{kS, B, B}, {B, B, B}, {B, B, B}}},
        BlitCase{
            "NegativeSourceCorner", 0, 0, 3, 3, -1, 0, RasterOp::Copy, {{B, kP, kQ}, {B, kR, kS}, {B, B, B}}},
        BlitCase{"And", 0, 0, 2, 1, 0, 0, RasterOp::And, {{kP & B, kQ& B, B}, {B, B, B}, {B, B, B}}},
        BlitCase{"Or", 0, 0, 1, 2, 0, 0, RasterOp::Or, {{kP | B, B, B}, {kR | B, B, B}, {B, B, B}}},
        BlitCase{
            "NegativeSizeDrawsNothing", 0, 0, -2, 2, 0, 0, RasterOp::Copy, {{B, B, B}, {B, B, B}, {B, B, B}}},
        BlitCase{"FarAway", 32767, -32767, 2, 2, 0, 0, RasterOp::Copy, {{B, B, B}, {B, B, B}, {B, B, B}}}),
    [](const testing::TestParamInfo<BlitCase>& info) { return std::string(info.param.name); });

// Both bitmaps are 2 wide. Copying 5 rows to y = 1 gives target rows 1 and 2 the source rows,
// while row 3, which has no source row, keeps kBack. Then, with the clip on row 0 only, a copy
// starting at y = -1 puts source row 1 on row 0.
TEST(BlitRules, WholeRowsBetweenBitmapsOfOneWidthCopyAsOneBlock) {
    const Bitmap source = TwoByTwo();
    Bitmap target(2, 4, kBack);
    DrawContext dc(target);
    dc.BitBlt(0, 1, 2, 5, source, 0, 0, RasterOp::Copy);  // runs past the bottom of both
    EXPECT_EQ(Pixels(target), (PixelRows{{B, B}, {kP, kQ}, {kR, kS}, {B, B}}));
    dc.SetClipRect(Rect{0, 0, 2, 1});
    dc.BitBlt(0, -1, 2, 2, source, 0, 0, RasterOp::Copy);
    EXPECT_EQ(Pixels(target), (PixelRows{{kR, kS}, {kP, kQ}, {kR, kS}, {B, B}}));
}

// The AND result keeps the target's top byte at 0xFF even though the source pixel has none, and
// only the three colour bytes are ANDed.
TEST(BlitRules, AndAndOrKeepTheTopByteOpaque) {
    Bitmap source(1, 1, 0x00123456u);  // a pixel some other writer left without its top byte
    Bitmap target(2, 1, kBack);
    DrawContext dc(target);
    dc.BitBlt(0, 0, 1, 1, source, 0, 0, RasterOp::And);
    dc.BitBlt(1, 0, 1, 1, source, 0, 0, RasterOp::Or);
    EXPECT_EQ(target.PixelAt(0, 0), 0xFF000000u | (kBack & 0x00123456u));
    EXPECT_EQ(target.PixelAt(1, 0), kBack | 0x00123456u);
}

// The first copy puts row 0's values 0 to 3 on row 1 from column 1. The second copy shifts row 0
// left by one within the same row, so columns 0 to 3 get 1 to 4 as if copied from an untouched
// snapshot, and column 4 keeps 4.
TEST(BlitRules, OverlappingCopyWithinOneBitmapMovesTheAreaAsAWhole) {
    Bitmap bitmap(5, 2);
    for (int32_t x = 0; x < 5; ++x) {
        bitmap.Row(0)[x] = 0xFF000000u + static_cast<uint32_t>(x);
        bitmap.Row(1)[x] = 0xFF000010u + static_cast<uint32_t>(x);
    }
    DrawContext dc(bitmap);
    dc.BitBlt(1, 1, 4, 1, bitmap, 0, 0, RasterOp::Copy);  // down and right
    dc.BitBlt(0, 0, 4, 1, bitmap, 1, 0, RasterOp::Copy);  // left
    EXPECT_EQ(Pixels(bitmap), (PixelRows{{0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000004u},
                                         {0xFF000010u, 0xFF000000u, 0xFF000001u, 0xFF000002u, 0xFF000003u}}));
}

// For Copy with red text and a blue background, source columns 6 to 10 of row 0 hold 0 1 1 0 1,
// giving red, blue, blue, red, blue; row 1 holds 1 1 0 1 1. The sixth column is never drawn. With
// AND, black text and a white background blacken only the 0 bits. For OR the picture is first
// filled black, so 0 bits become red and the rest stay black.
TEST(MonoBlitRules, ZeroBitsTakeTheTextColourAndOneBitsTheBackground) {
    platform::MonoBitmap glyph;
    ASSERT_TRUE(glyph.Create(11, 2));
    // Row 0: 0 1 1 0 0 0 0 1 | 1 0 1 ; row 1: all 1 except x = 8.
    for (int32_t x : {1, 2, 7, 8, 10})
        glyph.SetBit(x, 0, 1);
    for (int32_t x = 0; x < 11; ++x)
        glyph.SetBit(x, 1, x == 8 ? 0 : 1);
    // Reading back the bits on either side of the byte boundary confirms that SetBit stores each
    // bit where Bit reads it.
    EXPECT_EQ(glyph.Bit(8, 0), 1);
    EXPECT_EQ(glyph.Bit(9, 0), 0);

    struct Case {
        RasterOp op;
        platform::ColorRef text, back;
        Rows expected;
    };
    // The source starts at bit 6, so each row crosses a byte boundary.
    const Case cases[] = {
        {RasterOp::Copy, kRed, kBlue, {"rbbrb.", "bbrbb."}},
        // The two steps an uploaded font paints with: ink to black, then ink ORed with the colour.
        {RasterOp::And, kBlack, kWhite, {"#..#..", "..#..."}},
        {RasterOp::Or, kRed, kBlack, {"r##r##", "##r###"}},
    };
    for (const Case& c : cases) {
        const Rows drawn = Drawn(6, 2, [&](DrawContext& dc) {
            if (c.op == RasterOp::Or)
                dc.FillRect(Rect{0, 0, 6, 2}, kBlack);
            dc.SetTextColor(c.text);
            dc.SetBkColor(c.back);
            dc.BitBlt(0, 0, 5, 2, glyph, 6, 0, c.op);
        });
        EXPECT_EQ(drawn, c.expected) << static_cast<int>(c.op);
    }
}

struct StretchCase {
    const char* name;
    int32_t x, y, width, height;
    int32_t sourceX, sourceY, sourceWidth, sourceHeight;
    RasterOp op;
    PixelRows expected;  // over kBack
};

// Source: one row of four pixels and a 4 × 4 block below it.
Bitmap StretchSource() {
    // For y from 1 to 4, row y of the block is kP, kQ, kR, kS rotated left by y, so row 1 is kQ,
    // kR, kS, kP.
    Bitmap source(4, 5);
    const uint32_t row[4] = {kP, kQ, kR, kS};
    for (int32_t x = 0; x < 4; ++x)
        source.Row(0)[x] = row[x];
    for (int32_t y = 1; y < 5; ++y) {
        for (int32_t x = 0; x < 4; ++x)
            source.Row(y)[x] = row[(x + y) % 4];
    }
    return source;
}

class StretchRules : public testing::TestWithParam<StretchCase> {};

TEST_P(StretchRules, ScalesWithTheDefaultMode) {
    const StretchCase& c = GetParam();
    const Bitmap source = StretchSource();
    // The target is sized from the expected table, so each case picks its own surface.
    const size_t width = c.expected.front().size();
    Bitmap target(static_cast<int32_t>(width), static_cast<int32_t>(c.expected.size()), kBack);
    DrawContext dc(target);
    dc.StretchBlt(c.x, c.y, c.width, c.height, source, c.sourceX, c.sourceY, c.sourceWidth, c.sourceHeight,
                  c.op);
    EXPECT_EQ(Pixels(target), c.expected);
}

// In the default mode, an enlarged target pixel takes the source pixel under its left edge, and a
// shrunk one takes the AND of the source pixels it covers. So 3 to 5 maps columns 0 to 4 to source
// 0, 0, 1, 1, 2, and 4 to 3 gives kP, kQ and kR & kS. HugeEnlargement makes each of two source
// pixels 32767 wide, covering -32767 to -1 and 0 to 32766, so both visible pixels are kQ. Unlike
// BitBlt, a source rectangle reaching past the source draws nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StretchRules,
    testing::Values(
        StretchCase{"SameSize", 0, 0, 4, 1, 0, 0, 4, 1, RasterOp::Copy, {{kP, kQ, kR, kS}}},
        StretchCase{"EnlargeRepeatsEachPixel",
                    0,
                    0,
                    8,
                    1,
                    0,
                    0,
                    4,
                    1,
                    RasterOp::Copy,
                    {{kP, kP, kQ, kQ, kR, kR, kS, kS}}},
        StretchCase{"EnlargeByAFractionTakesTheSourcePixelUnderTheLeftEdge",
                    0,
                    0,
                    5,
                    1,
                    0,
                    0,
                    3,
                    1,
                    RasterOp::Copy,
                    {{kP, kP, kQ, kQ, kR}}},
        StretchCase{"ShrinkFourToTwoAndsPairs", 0, 0, 2, 1, 0, 0, 4, 1, RasterOp::Copy, {{kP & kQ, kR& kS}}},
        StretchCase{"ShrinkFourToOne", 0, 0, 1, 1, 0, 0, 4, 1, RasterOp::Copy, {{kP & kQ & kR & kS}}},
        StretchCase{"ShrinkFourToThree", 0, 0, 3, 1, 0, 0, 4, 1, RasterOp::Copy, {{kP, kQ, kR& kS}}},
        StretchCase{"ShrinkBothWaysAndsBlocks",
                    0,
                    0,
                    2,
                    2,
                    0,
                    1,
                    4,
                    4,
                    RasterOp::Copy,
                    {{kQ & kR & kR & kS, kS& kP& kP& kQ}, {kS & kP & kP & kQ, kQ& kR& kR& kS}}},
        // A negative extent covers x + width + 1 to x, both included: x = 3, width -4 is columns 0 to 3.
        StretchCase{"NegativeWidthMirrorsOntoXAndLeftOfIt",
                    3,
                    0,
                    -4,
                    1,
                    0,
                    0,
                    4,
                    1,
                    RasterOp::Copy,
                    {{kS, kR, kQ, kP}}},
        StretchCase{
            "NegativeWidthCoversXItself", 4, 0, -4, 1, 0, 0, 4, 1, RasterOp::Copy, {{B, kS, kR, kQ, kP, B}}},
        StretchCase{
            "NegativeSourceWidthMirrors", 0, 0, 4, 1, 3, 0, -4, 1, RasterOp::Copy, {{kS, kR, kQ, kP}}},
        StretchCase{"BothNegativeDoNotMirror", 3, 0, -4, 1, 3, 0, -4, 1, RasterOp::Copy, {{kP, kQ, kR, kS}}},
        StretchCase{"MirroredShrink", 1, 0, -2, 1, 0, 0, 4, 1, RasterOp::Copy, {{kR & kS, kP& kQ}}},
        StretchCase{
            "NegativeHeightCoversYItself", 0, 2, 1, -2, 0, 1, 1, 2, RasterOp::Copy, {{B}, {kR}, {kQ}, {B}}},
        // Mirrored both ways onto -1..2 × -1..2 of a 3 × 3 surface: the left column and top row fall off.
        StretchCase{"MirroredBothWaysAndClipped",
                    2,
                    2,
                    -4,
                    -4,
                    0,
                    1,
                    4,
                    4,
                    RasterOp::Copy,
                    {{kQ, kP, kS}, {kP, kS, kR}, {kS, kR, kQ}}},
        // Enlarged twice and mirrored onto -3..4 of a 4-wide surface: cut on both sides.
        StretchCase{
            "MirroredEnlargementCutOnBothSides", 4, 0, -8, 1, 0, 0, 4, 1, RasterOp::Copy, {{kR, kQ, kQ, kP}}},
        StretchCase{
            "ClippedKeepsTheMapping", -3, 0, 8, 1, 0, 0, 4, 1, RasterOp::Copy, {{kQ, kR, kR, kS, kS}}},
        StretchCase{"And", 0, 0, 2, 1, 0, 0, 2, 1, RasterOp::And, {{kP & B, kQ& B}}},
        StretchCase{"Or", 0, 0, 4, 1, 0, 0, 2, 1, RasterOp::Or, {{kP | B, kP | B, kQ | B, kQ | B}}},
        StretchCase{"SourceOutsideDrawsNothing", 0, 0, 2, 1, 3, 0, 2, 1, RasterOp::Copy, {{B, B}}},
        StretchCase{"EmptyDestinationDrawsNothing", 0, 0, 0, 1, 0, 0, 2, 1, RasterOp::Copy, {{B, B}}},
        StretchCase{"HugeEnlargement", -32767, 0, 65534, 1, 0, 0, 2, 1, RasterOp::Copy, {{kQ, kQ}}}),
    [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

}  // namespace
