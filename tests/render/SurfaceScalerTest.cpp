#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "render/SurfaceScaler.h"

namespace {

using platform::Bitmap;
using platform::Rect;
using platform::Size;

uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// Random colours with the surface's opaque top byte, except a few pixels whose top byte is cleared: the
// scaled pixels must come out opaque whatever the source holds there.
Bitmap Noise(int32_t width, int32_t height, uint32_t pattern) {
    Bitmap bitmap(width, height);
    std::mt19937 random(pattern);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x)
            bitmap.Row(y)[x] = (random() & 0xFFFFFFu) | ((x + y) % 7 == 3 ? 0u : 0xFF000000u);
    }
    return bitmap;
}

// Area averaging the plain way: each destination pixel covers (dx·sw/dw … (dx+1)·sw/dw) of the source
// across, likewise down; every source pixel counts by the area of it inside, in double precision.
uint32_t ReferencePixel(const Bitmap& source, Size to, int32_t dx, int32_t dy) {
    const double sx = static_cast<double>(source.Width()) / to.width;
    const double sy = static_cast<double>(source.Height()) / to.height;
    const double x0 = dx * sx, x1 = (dx + 1) * sx, y0 = dy * sy, y1 = (dy + 1) * sy;
    double sums[3] = {0, 0, 0};
    for (int32_t y = static_cast<int32_t>(y0); y < source.Height() && y < y1; ++y) {
        const double h = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int32_t x = static_cast<int32_t>(x0); x < source.Width() && x < x1; ++x) {
            const double w = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
            for (int c = 0; c < 3; ++c)
                sums[c] += Channel(source.PixelAt(x, y), 8 * c) * w * h;
        }
    }
    uint32_t pixel = 0xFF000000u;
    for (int c = 0; c < 3; ++c)
        pixel |= static_cast<uint32_t>(std::lround(sums[c] / (sx * sy))) << (8 * c);
    return pixel;
}

Bitmap ScaleWhole(const Bitmap& source, Size to) {
    SurfaceScaler scaler;
    EXPECT_TRUE(scaler.SetSizes(Size{source.Width(), source.Height()}, to));
    Bitmap target(to.width, to.height, 0x12345678u);
    EXPECT_TRUE(scaler.ScaleAll(RowsOf(source), RowsOf(target)));
    return target;
}

struct ScaleCase {
    Size from, to;
    bool wholeFactor;  // the destination is the source repeated exactly
};

std::string Describe(const ScaleCase& c) {
    return std::to_string(c.from.width) + "x" + std::to_string(c.from.height) + " to " +
           std::to_string(c.to.width) + "x" + std::to_string(c.to.height);
}

const ScaleCase kCases[] = {
    {{8, 6}, {8, 6}, true},       // one to one
    {{4, 3}, {12, 9}, true},      // three times
    {{5, 4}, {10, 8}, true},      // twice
    {{1, 1}, {5, 5}, true},       // one pixel filling all
    {{7, 5}, {10, 7}, false},     // a little larger
    {{32, 24}, {60, 45}, false},  // 1024 x 768 into 1920 x 1440 in small
    {{10, 8}, {7, 5}, false},     // a little smaller
    {{12, 9}, {4, 3}, false},     // a third
    {{9, 7}, {5, 4}, false},      // odd factors down
    {{64, 48}, {50, 38}, false},  // 1024 x 768 into 800 x 600 in small
    {{3, 3}, {1, 1}, false},      // everything into one pixel
    {{16, 16}, {7, 3}, false},    // different factors across and down
    {{5, 9}, {13, 4}, false},     // larger across, smaller down
};

TEST(SurfaceScaler, EveryPixelMatchesAPlainAreaAverage) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(Describe(c));
        const Bitmap source = Noise(c.from.width, c.from.height, 7);
        const Bitmap scaled = ScaleWhole(source, c.to);
        for (int32_t y = 0; y < c.to.height; ++y) {
            for (int32_t x = 0; x < c.to.width; ++x) {
                const uint32_t got = scaled.PixelAt(x, y);
                ASSERT_EQ(got >> 24, 0xFFu) << "at " << x << "," << y;
                if (c.wholeFactor) {
                    const int32_t kx = c.to.width / c.from.width, ky = c.to.height / c.from.height;
                    ASSERT_EQ(got, source.PixelAt(x / kx, y / ky) | 0xFF000000u) << "at " << x << "," << y;
                    continue;
                }
                const uint32_t expected = ReferencePixel(source, c.to, x, y);
                // Fixed-point weights may round a channel one step the other way; never more.
                for (int shift : {0, 8, 16}) {
                    ASSERT_LE(std::abs(static_cast<int>(Channel(got, shift)) -
                                       static_cast<int>(Channel(expected, shift))),
                              1)
                        << "at " << x << "," << y << " channel shift " << shift;
                }
            }
        }
    }
}

TEST(SurfaceScaler, AFlatColourStaysExactlyThatColourAtAnyFactor) {
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(Describe(c));
        const Bitmap source(c.from.width, c.from.height, 0xFF8040C1u);
        const Bitmap scaled = ScaleWhole(source, c.to);
        for (int32_t y = 0; y < c.to.height; ++y) {
            for (int32_t x = 0; x < c.to.width; ++x)
                ASSERT_EQ(scaled.PixelAt(x, y), 0xFF8040C1u) << "at " << x << "," << y;
        }
    }
}

// A one-pixel line across and one down on black, shrunk by the factors of a desk screen into small windows:
// every row still shows the upright line and every column the level one, lighter but never gone.
TEST(SurfaceScaler, ShrinkingKeepsAOnePixelLineAsALighterLine) {
    Bitmap source(1024, 768);
    for (int32_t y = 0; y < 768; ++y)
        source.Row(y)[501] = 0xFFFFFFFFu;
    std::fill(source.Row(333), source.Row(333) + 1024, 0xFFFFFFFFu);
    for (const Size to : {Size{800, 600}, Size{640, 480}, Size{333, 250}, Size{100, 75}}) {
        SCOPED_TRACE(std::to_string(to.width));
        const Bitmap scaled = ScaleWhole(source, to);
        // The line's share of a destination pixel, less the halving where it straddles two of them.
        const uint32_t least = static_cast<uint32_t>(255.0 * to.width / 1024 / 2) - 1;
        for (int32_t y = 0; y < to.height; ++y) {
            uint32_t brightest = 0;
            for (int32_t x = 0; x < to.width; ++x)
                brightest = std::max(brightest, Channel(scaled.PixelAt(x, y), 16));
            ASSERT_GE(brightest, least) << "row " << y;
        }
        for (int32_t x = 0; x < to.width; ++x) {
            uint32_t brightest = 0;
            for (int32_t y = 0; y < to.height; ++y)
                brightest = std::max(brightest, Channel(scaled.PixelAt(x, y), 8));
            ASSERT_GE(brightest, least) << "column " << x;
        }
    }
}

// A part of the desk's surface into a part of a window's buffer: nothing outside either rectangle is read
// or written.
TEST(SurfaceScaler, ScalesARectangleOfTheSurfaceIntoARectangleOfTheWindow) {
    Bitmap surface = Noise(40, 30, 11);
    const Rect part{5, 4, 5 + 21, 4 + 15};
    const Size to{33, 24};
    Bitmap window(60, 50, 0xFFABCDEFu);
    const Rect placed{9, 13, 9 + to.width, 13 + to.height};

    SurfaceScaler scaler;
    ASSERT_TRUE(scaler.SetSizes(Size{part.Width(), part.Height()}, to));
    // Poison what lies around the part: a read outside it would change the result.
    for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            if (!part.Contains(x, y))
                surface.Row(y)[x] = 0xFFFFFFFFu;
        }
    }
    ASSERT_TRUE(scaler.ScaleAll(RowsOf(surface, part), RowsOf(window, placed)));

    Bitmap alone(part.Width(), part.Height());
    for (int32_t y = 0; y < part.Height(); ++y)
        std::copy_n(surface.Row(part.top + y) + part.left, part.Width(), alone.Row(y));
    // The part on its own must give the same picture.
    const Bitmap expected = ScaleWhole(alone, to);
    for (int32_t y = 0; y < 50; ++y) {
        for (int32_t x = 0; x < 60; ++x) {
            const uint32_t want =
                placed.Contains(x, y) ? expected.PixelAt(x - placed.left, y - placed.top) : 0xFFABCDEFu;
            ASSERT_EQ(window.PixelAt(x, y), want) << "at " << x << "," << y;
        }
    }
}

TEST(SurfaceScaler, ViewsOfTheWrongSizeOrEmptySizesScaleNothing) {
    SurfaceScaler scaler;
    EXPECT_FALSE(scaler.SetSizes(Size{0, 10}, Size{10, 10}));
    Bitmap source(10, 10, 0xFFFFFFFFu), target(5, 5, 0xFF000001u);
    EXPECT_FALSE(scaler.ScaleAll(RowsOf(source), RowsOf(target)));
    ASSERT_TRUE(scaler.SetSizes(Size{10, 10}, Size{5, 6}));
    EXPECT_FALSE(scaler.ScaleAll(RowsOf(source), RowsOf(target)));
    EXPECT_EQ(target.PixelAt(2, 2), 0xFF000001u);
    EXPECT_TRUE(scaler.AffectedRect(Rect{20, 20, 30, 30}).IsEmpty());
}

// A change drawn into the surface, brought up to date by scaling only what it affects, gives the picture a
// whole new scale gives: not one pixel differs anywhere, inside the affected rectangle or out.
TEST(SurfaceScaler, ScalingTheAffectedRectangleOfAChangeEqualsScalingEverything) {
    const Rect damages[] = {{0, 0, 1, 1},   {3, 2, 4, 3},  {2, 1, 5, 3},  {0, 0, 200, 200},
                            {-5, -5, 2, 2}, {6, 3, 7, 40}, {1, 4, 200, 5}};
    for (const ScaleCase& c : kCases) {
        SCOPED_TRACE(Describe(c));
        SurfaceScaler scaler;
        ASSERT_TRUE(scaler.SetSizes(c.from, c.to));
        Bitmap surface = Noise(c.from.width, c.from.height, 3);
        Bitmap shown(c.to.width, c.to.height);
        ASSERT_TRUE(scaler.ScaleAll(RowsOf(surface), RowsOf(shown)));
        uint32_t pattern = 100;
        for (const Rect& damage : damages) {
            SCOPED_TRACE(std::to_string(damage.left) + "," + std::to_string(damage.top));
            const Rect inside = damage.Intersect(Rect{0, 0, c.from.width, c.from.height});
            const Bitmap paint = Noise(c.from.width, c.from.height, ++pattern);
            for (int32_t y = inside.top; y < inside.bottom; ++y) {
                for (int32_t x = inside.left; x < inside.right; ++x)
                    surface.Row(y)[x] = paint.PixelAt(x, y);
            }
            const Rect written = scaler.ScaleDamage(RowsOf(surface), RowsOf(shown), damage);
            EXPECT_EQ(written.IsEmpty(), inside.IsEmpty());
            const Bitmap whole = ScaleWhole(surface, c.to);
            for (int32_t y = 0; y < c.to.height; ++y) {
                for (int32_t x = 0; x < c.to.width; ++x)
                    ASSERT_EQ(shown.PixelAt(x, y), whole.PixelAt(x, y)) << "at " << x << "," << y;
            }
        }
    }
}

// The affected rectangle of one source pixel is its filter's reach, not the whole picture.
TEST(SurfaceScaler, OnePixelAffectsOnlyTheDestinationPixelsCoveringIt) {
    struct Case {
        Size from, to;
        Rect damage, affected;
    };
    const Case cases[] = {
        {{1024, 768}, {2048, 1536}, {10, 20, 11, 21}, {20, 40, 22, 42}},  // twice: its 2 x 2 block
        {{1024, 768}, {512, 384}, {10, 21, 11, 22}, {5, 10, 6, 11}},      // half: the one pixel it joins
        {{1024, 768}, {800, 600}, {9, 9, 10, 10}, {7, 7, 8, 8}},          // 7.03 .. 7.81 lies in pixel 7
        {{1024, 768}, {800, 600}, {10, 10, 11, 11}, {7, 7, 9, 9}},        // 7.81 .. 8.59 straddles 7 and 8
        {{4, 3}, {7, 5}, {1, 1, 2, 2}, {1, 1, 4, 4}},                     // 1.75 .. 3.5 and 1.67 .. 3.33
    };
    for (const Case& c : cases) {
        SurfaceScaler scaler;
        ASSERT_TRUE(scaler.SetSizes(c.from, c.to));
        EXPECT_EQ(scaler.AffectedRect(c.damage), c.affected) << c.to.width;
    }
}

}  // namespace
