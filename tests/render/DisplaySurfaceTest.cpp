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

// Fit to Window: the surface scaled into the fitted picture, centred, black around it; the remote pixel
// of each window pixel checked. A 4 × 2 surface of one colour per column into a 12 × 12 window is
// enlarged by 3 (12 × 6 at (0, 3)), so every picture pixel repeats its source pixel exactly.
TEST(DisplaySurface, FitToWindowScalesTheSurfaceIntoTheCentredPictureWithBlackAround) {
    CDisplaySurface surface;
    surface.SetScaleMode(ScaleMode::FitToWindow);
    surface.SetRemoteSize(4, 2, false);
    surface.ComputeLayout({0, 0, 12, 12});
    EXPECT_TRUE(surface.IsScaled());
    EXPECT_EQ(surface.GetPictureRect(), (platform::Rect{0, 3, 12, 9}));
    platform::Bitmap window(12, 12, 0xFF123456u);
    platform::DrawContext dc(window);
    ASSERT_TRUE(surface.MakeSurface(dc));
    EXPECT_EQ(surface.GetSurfaceSize(), (platform::Size{4, 2})) << "the surface keeps the desk's own size";
    const platform::ColorRef colours[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};
    for (int32_t x = 0; x < 4; ++x)
        surface.GetSurface()->FillRect({x, 0, x + 1, 2}, colours[x]);

    EXPECT_EQ(surface.Present(dc, {0, 0, 12, 12}), (platform::Rect{0, 0, 12, 12}));
    for (int32_t y = 0; y < 12; ++y) {
        for (int32_t x = 0; x < 12; ++x) {
            const uint32_t expected = y < 3 || y >= 9 ? platform::PixelFromRgb(0, 0, 0)
                                                      : surface.GetSurface()->GetBitmap().PixelAt(x / 3, 0);
            ASSERT_EQ(window.PixelAt(x, y), expected) << x << "," << y;
        }
    }
}

// Only what a damaged rectangle reaches is scaled again; other window pixels stay as they were.
TEST(DisplaySurface, FitToWindowPresentsOnlyWhatTheDamageReaches) {
    CDisplaySurface surface;
    surface.SetScaleMode(ScaleMode::FitToWindow);
    surface.SetRemoteSize(8, 8, false);
    surface.ComputeLayout({0, 0, 16, 16});
    platform::Bitmap window(16, 16);
    platform::DrawContext dc(window);
    ASSERT_TRUE(surface.MakeSurface(dc));
    surface.Present(dc, {0, 0, 16, 16});
    // Both changed, only the first reported.
    surface.GetSurface()->FillRect({0, 0, 2, 2}, 0x0000FF);
    surface.GetSurface()->FillRect({6, 6, 8, 8}, 0x00FF00);
    const platform::Rect damage[] = {{0, 0, 2, 2}};
    EXPECT_EQ(surface.PresentSurface(dc, damage), (platform::Rect{0, 0, 4, 4}));
    EXPECT_EQ(window.PixelAt(3, 3), platform::PixelFromRgb(255, 0, 0));
    EXPECT_EQ(window.PixelAt(15, 15), platform::PixelFromRgb(0, 0, 0)) << "outside the damage";
    // No list: the whole surface.
    EXPECT_EQ(surface.PresentSurface(dc), (platform::Rect{0, 0, 16, 16}));
    EXPECT_EQ(window.PixelAt(15, 15), platform::PixelFromRgb(0, 255, 0));
}

// A desk whose screen follows the window has the window's size: never scaled, as in Actual Pixels.
TEST(DisplaySurface, AScreenThatFollowsTheWindowIsNeverScaled) {
    CDisplaySurface surface;
    surface.SetScaleMode(ScaleMode::FitToWindow);
    surface.SetRemoteSize(1024, 700, true);
    surface.ComputeLayout({0, 0, 800, 600});
    EXPECT_FALSE(surface.IsScaled());
    EXPECT_EQ(surface.GetPictureRect(), (platform::Rect{0, 0, 800, 600}));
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
