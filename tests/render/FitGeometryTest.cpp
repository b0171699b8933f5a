#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "render/FitGeometry.h"

namespace {

using platform::Rect;
using platform::Size;

TEST(FitGeometry, PlacesTheRemoteScreenInTheDisplayArea) {
    struct Case {
        Size area, remote;
        ScaleMode mode;
        Rect expected;
    };
    const Case cases[] = {
        // One to one, centred, cut on all sides when the area is smaller: the window as it always was.
        {{1200, 900}, {1024, 768}, ScaleMode::ActualPixels, {88, 66, 1112, 834}},
        {{1000, 700}, {1024, 768}, ScaleMode::ActualPixels, {-12, -34, 1012, 734}},
        {{1025, 769}, {1024, 768}, ScaleMode::ActualPixels, {0, 0, 1024, 768}},
        // Fitted: the limiting side fills the area, the other is rounded to the nearest pixel.
        {{800, 600}, {1024, 768}, ScaleMode::FitToWindow, {0, 0, 800, 600}},
        {{1920, 1440}, {1024, 768}, ScaleMode::FitToWindow, {0, 0, 1920, 1440}},
        {{2048, 1536}, {1024, 768}, ScaleMode::FitToWindow, {0, 0, 2048, 1536}},
        {{1366, 700}, {1024, 768}, ScaleMode::FitToWindow, {216, 0, 1149, 700}},
        {{2000, 1440}, {1024, 768}, ScaleMode::FitToWindow, {40, 0, 1960, 1440}},
        {{640, 480}, {480, 320}, ScaleMode::FitToWindow, {0, 26, 640, 453}},
        {{1001, 2000}, {1024, 768}, ScaleMode::FitToWindow, {0, 624, 1001, 1375}},
        // A desk that follows the window is never scaled.
        {{1100, 650}, {1100, 650}, ScaleMode::FitToWindow, {0, 0, 1100, 650}},
        {{1100, 650}, {1100, 650}, ScaleMode::ActualPixels, {0, 0, 1100, 650}},
        // Nothing to place.
        {{0, 600}, {1024, 768}, ScaleMode::FitToWindow, {}},
        {{800, 600}, {0, 0}, ScaleMode::ActualPixels, {}},
    };
    for (const Case& c : cases) {
        const Rect r = PlaceRemoteScreen(c.area, c.remote, c.mode);
        EXPECT_EQ(r, c.expected) << c.area.width << "x" << c.area.height << " mode "
                                 << static_cast<int>(c.mode) << ": got " << r.left << "," << r.top << ","
                                 << r.right << "," << r.bottom;
        if (c.mode == ScaleMode::FitToWindow && !r.IsEmpty()) {
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, c.area.width);
            EXPECT_LE(r.bottom, c.area.height);
        }
    }
}

TEST(FitGeometry, WindowPointsMapToTheRemotePixelUnderThem) {
    struct Case {
        Rect picture;
        Size remote;
        int32_t x, y;
        std::optional<RemotePoint> pressed;  // nothing: a press there sends nothing
        RemotePoint dragged;                 // held to the picture's edge
    };
    const Rect actual{88, 66, 1112, 834};
    const Rect twice{0, 0, 2048, 1536};
    const Rect shrunk{0, 0, 800, 600};
    const Rect pillarbox{216, 0, 1149, 700};
    const Size desk{1024, 768};
    const Case cases[] = {
        // One to one: the point less the picture's corner, as the display always sent it.
        {actual, desk, 88, 66, RemotePoint{0, 0}, {0, 0}},
        {actual, desk, 1111, 833, RemotePoint{1023, 767}, {1023, 767}},
        {actual, desk, 600, 400, RemotePoint{512, 334}, {512, 334}},
        {actual, desk, 87, 400, std::nullopt, {0, 334}},
        {actual, desk, 1112, 834, std::nullopt, {1023, 767}},
        {actual, desk, 5000, -20, std::nullopt, {1023, 0}},
        // Twice as large: each 2 x 2 block is one remote pixel.
        {twice, desk, 1, 1, RemotePoint{0, 0}, {0, 0}},
        {twice, desk, 2, 3, RemotePoint{1, 1}, {1, 1}},
        {twice, desk, 2047, 1535, RemotePoint{1023, 767}, {1023, 767}},
        // Shrunk: the remote pixel under the window pixel's centre.
        {shrunk, desk, 0, 0, RemotePoint{0, 0}, {0, 0}},
        {shrunk, desk, 400, 300, RemotePoint{512, 384}, {512, 384}},
        {shrunk, desk, 799, 599, RemotePoint{1023, 767}, {1023, 767}},
        // Fitted with black bars left and right: the bars send nothing.
        {pillarbox, desk, 215, 10, std::nullopt, {0, 11}},
        {pillarbox, desk, 1149, 10, std::nullopt, {1023, 11}},
        {pillarbox, desk, 216, 0, RemotePoint{0, 0}, {0, 0}},
        {pillarbox, desk, 1148, 699, RemotePoint{1023, 767}, {1023, 767}},
        // No picture at all.
        {Rect{}, desk, 0, 0, std::nullopt, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture.right) + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y));
        EXPECT_EQ(RemotePointAt(c.picture, c.remote, c.x, c.y), c.pressed);
        EXPECT_EQ(ClampedRemotePoint(c.picture, c.remote, c.x, c.y), c.dragged);
    }
}

// Across a whole row of window pixels the remote column never goes back and stays on the remote screen;
// when the picture is at least as wide as the remote screen it starts at 0, ends at the last column and
// skips none.
TEST(FitGeometry, EveryRemoteColumnIsReachedWhenEnlargedAndTheMappingNeverGoesBack) {
    for (const int32_t shown : {333, 800, 1023, 1024, 1025, 1366, 1920, 2048, 3000}) {
        const Rect picture{7, 0, 7 + shown, 1};
        int32_t previous = -1;
        for (int32_t x = picture.left; x < picture.right; ++x) {
            const int32_t remote = RemotePointAt(picture, Size{1024, 1}, x, 0)->x;
            ASSERT_GE(remote, previous) << shown << " at " << x;
            ASSERT_LT(remote, 1024) << shown << " at " << x;
            if (shown >= 1024) {
                ASSERT_LE(remote, previous + 1) << shown << " at " << x;
            }
            previous = remote;
        }
        if (shown >= 1024) {
            EXPECT_EQ(RemotePointAt(picture, Size{1024, 1}, picture.left, 0)->x, 0);
            EXPECT_EQ(previous, 1023) << shown;
        }
    }
}

}  // namespace
