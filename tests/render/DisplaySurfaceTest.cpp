// The surface and its presentation on their own: where the remote screen stands in the window, what
// each state shows, and what a presentation changes in the window.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "render/DisplayState.h"
#include "render/DisplaySurface.h"

namespace {

TEST(DisplaySurface, TheRemoteScreenIsCentredAndFollowsTheWindowOnlyWhenItFits) {
    struct Case {
        const char* name;
        int32_t width, height;
        bool bFit;
        platform::Rect client;
        platform::Rect display;
    };
    const Case cases[] = {
        {"larger window", 1024, 768, false, {0, 0, 1200, 900}, {88, 66, 1112, 834}},
        {"smaller window", 1024, 768, false, {0, 0, 1000, 700}, {-12, -34, 1012, 734}},
        {"odd margin", 480, 320, false, {0, 0, 481, 323}, {0, 1, 480, 321}},
        {"fit", 1024, 700, true, {0, 0, 900, 650}, {0, 0, 900, 650}},
    };
    for (const Case& c : cases) {
        CDisplaySurface surface;
        surface.SetRemoteSize(c.width, c.height, c.bFit);
        surface.ComputeLayout(c.client);
        EXPECT_EQ(surface.GetDisplayRect(), c.display) << c.name;
    }
}

TEST(DisplaySurface, EachStateHasItsTextAndTheConnectedStateNone) {
    const std::optional<std::string> expected[] = {"Initialising...",
                                                   "Disconnected. (Connect Failed.)",
                                                   "Connecting...",
                                                   "Requesting Information...",
                                                   "Connecting Display...",
                                                   std::nullopt,
                                                   "Display Connect Failed.",
                                                   "Password Incorrect.",
                                                   std::nullopt};
    for (int32_t state = 0; state < 9; ++state)
        EXPECT_EQ(DisplayStateText(state, "Connect Failed."), expected[state]) << state;
}

// A frame touches the window only where the surface lies; a full presentation blackens the rest.
TEST(DisplaySurface, PresentingAFrameChangesOnlyTheSurfacesPartOfTheWindow) {
    CDisplaySurface surface;
    surface.SetRemoteSize(4, 2, false);
    surface.ComputeLayout({0, 0, 8, 6});
    platform::Bitmap window(8, 6, 0xFF123456u);
    platform::DrawContext dc(window);
    EXPECT_EQ(surface.PresentSurface(dc), platform::Rect{}) << "no surface yet";
    ASSERT_TRUE(surface.MakeSurface(dc));
    EXPECT_FALSE(surface.MakeSurface(dc)) << "the same size is kept";
    surface.GetSurface()->FillRect({0, 0, 4, 2}, 0x0000FF);

    EXPECT_EQ(surface.PresentSurface(dc), (platform::Rect{2, 2, 6, 4}));
    EXPECT_EQ(window.PixelAt(2, 2), platform::PixelFromRgb(255, 0, 0));
    EXPECT_EQ(window.PixelAt(0, 0), 0xFF123456u);

    EXPECT_EQ(surface.Present(dc, {0, 0, 8, 6}), (platform::Rect{0, 0, 8, 6}));
    EXPECT_EQ(window.PixelAt(0, 0), platform::PixelFromRgb(0, 0, 0));
    EXPECT_EQ(window.PixelAt(5, 3), platform::PixelFromRgb(255, 0, 0));
}

// A frame's damage is all of the surface that reaches the window, cut to the surface.
TEST(DisplaySurface, PresentingDamageCopiesOnlyTheDamagedAreas) {
    CDisplaySurface surface;
    surface.SetRemoteSize(6, 4, false);
    surface.ComputeLayout({0, 0, 10, 8});
    platform::Bitmap window(10, 8, 0xFF123456u);
    platform::DrawContext dc(window);
    ASSERT_TRUE(surface.MakeSurface(dc));
    surface.GetSurface()->FillRect({0, 0, 6, 4}, 0x0000FF);
    const platform::Rect damage[] = {{0, 0, 1, 1}, {4, 2, 9, 9}};
    EXPECT_EQ(surface.PresentSurface(dc, damage), (platform::Rect{2, 2, 8, 6}));
    const uint32_t red = platform::PixelFromRgb(255, 0, 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            const bool copied = (x == 2 && y == 2) || (x >= 6 && x < 8 && y >= 4 && y < 6);
            EXPECT_EQ(window.PixelAt(x, y), copied ? red : 0xFF123456u) << x << "," << y;
        }
}

}  // namespace
