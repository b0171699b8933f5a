// The damage region's merging on its own: what stays apart, what becomes one, and when it is all.
#include <gtest/gtest.h>

#include <vector>

#include "render/DamageRegion.h"

namespace {

// A 100 × 100 surface of area 10000; rectangles are left, top, right, bottom with the right and
// bottom edges excluded.
constexpr platform::Rect kSurface{0, 0, 100, 100};

// Uses a fresh region for each call and clips every rectangle to kSurface, returning the
// rectangles in the region's own order.
std::vector<platform::Rect> Added(std::initializer_list<platform::Rect> rects) {
    CDamageRegion region;
    for (const platform::Rect& r : rects)
        region.Add(r, kSurface);
    return {region.Rects().begin(), region.Rects().end()};
}

TEST(DamageRegion, MergesNeighboursKeepsDistantAreasApartAndTakesAllWhenMostIsCovered) {
    using Rects = std::vector<platform::Rect>;
    EXPECT_EQ(Added({}), Rects{});
    EXPECT_EQ(Added({{-5, -5, 3, 2}, {98, 50, 120, 51}}), (Rects{{0, 0, 3, 2}, {98, 50, 100, 51}}))
        << "cut to the surface";
    // The first rectangle lies wholly outside the surface; {5, 5, 5, 9} has zero width.
    EXPECT_EQ(Added({{200, 0, 300, 10}, {5, 5, 5, 9}}), Rects{}) << "outside or empty";
    EXPECT_EQ(Added({{10, 10, 20, 20}, {12, 12, 15, 15}}), (Rects{{10, 10, 20, 20}})) << "inside";
    EXPECT_EQ(Added({{12, 12, 15, 15}, {10, 10, 20, 20}}), (Rects{{10, 10, 20, 20}})) << "around";
    EXPECT_EQ(Added({{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}}), (Rects{{0, 0, 30, 10}}))
        << "a row of buttons";
    // The third rectangle touches both earlier ones, so all three merge into one.
    EXPECT_EQ(Added({{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}), (Rects{{0, 0, 30, 10}}))
        << "the gap filled last joins both sides";
    EXPECT_EQ(Added({{0, 0, 5, 5}, {95, 95, 100, 100}}), (Rects{{0, 0, 5, 5}, {95, 95, 100, 100}}))
        << "two corners";
    // A fifth area joins the one it grows least.
    EXPECT_EQ(Added({{0, 0, 2, 2}, {50, 0, 52, 2}, {0, 50, 2, 52}, {50, 50, 52, 52}, {53, 53, 54, 54}}),
              (Rects{{0, 0, 2, 2}, {50, 0, 52, 2}, {0, 50, 2, 52}, {50, 50, 54, 54}}));
    // The two bands cover 4000 + 4000 of 10000 and give the whole surface; at 3000 + 4000 below,
    // they stay separate.
    EXPECT_EQ(Added({{0, 0, 100, 40}, {0, 60, 100, 100}}), (Rects{kSurface})) << "four fifths covered";
    EXPECT_EQ(Added({{0, 0, 100, 30}, {0, 60, 100, 100}}), (Rects{{0, 0, 100, 30}, {0, 60, 100, 100}}))
        << "seven tenths covered";
}

}  // namespace
