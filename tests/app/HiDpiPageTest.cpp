#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "OffscreenQtApp.h"
#include "ScriptedDeskDialogFixture.h"
#include "platform/qt/QtWindowHost.h"

// The connected page on a screen of two device pixels per logical pixel.

namespace {

constexpr int kDevicePixelRatio = 2;

::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new offscreen::QtEnvironment(kDevicePixelRatio));

using pages_test::ScriptedDeskDialogTest;

class HiDpiPage : public ScriptedDeskDialogTest {
  protected:
    // Left half red, right half blue, one white pixel at the middle (the screen is 800 × 600 logical
    // pixels: the window cannot show the whole desk screen).
    void DeskDrawsHalves() {
        desk::GfxWriter commands;
        commands.FillRgb(0, 0, 511, 767, 255, 0, 0).FillRgb(512, 0, 1023, 767, 0, 0, 255);
        commands.FillRgb(512, 384, 512, 384, 255, 255, 255);
        DeskDraws(commands);
    }
};

// Actual Pixels: one remote pixel per logical pixel, drawn as a crisp 2 × 2 block on the screen. Fit to
// Window: the buffer in device pixels, so the picture uses every one of them. Pictures stay at the desk's
// own size either way.
TEST_F(HiDpiPage, ActualPixelsAreCrispBlocksAndFitUsesTheDevicePixels) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    DeskDrawsHalves();
    platform::QtWindowHost* host = Connected().GetDisplayHost();
    ASSERT_EQ(host->devicePixelRatioF(), kDevicePixelRatio);
    EXPECT_EQ(host->ClientPixels().Width(), host->width()) << "logical pixels in Actual Pixels";

    // What reaches the screen: the white remote pixel covers exactly one 2 × 2 device block.
    const QImage shown = host->grab().toImage();
    ASSERT_EQ(shown.width(), host->width() * kDevicePixelRatio);
    const platform::Rect display = Connected().GetDisplay().Surface().GetDisplayRect();
    const int dx = (display.left + 512) * kDevicePixelRatio, dy = (display.top + 384) * kDevicePixelRatio;
    ASSERT_TRUE(shown.rect().contains(dx + 2, dy + 2));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            const QRgb expected = x < 2 && y < 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 255);
            EXPECT_EQ(shown.pixel(dx + x, dy + y) | 0xFF000000u, expected) << x << "," << y;
        }
    }

    Connected().GetViewMenu().Item("Fit to Window")->trigger();
    EXPECT_TRUE(host->HasDevicePixels());
    EXPECT_EQ(host->ClientPixels().Width(), host->width() * kDevicePixelRatio);
    EXPECT_EQ(host->ClientPixels().Height(), host->height() * kDevicePixelRatio);
    const platform::Rect picture = Connected().GetDisplay().Surface().GetPictureRect();
    EXPECT_TRUE(picture.Width() == host->ClientPixels().Width() ||
                picture.Height() == host->ClientPixels().Height())
        << "the picture fills the device pixels one way";
    EXPECT_EQ(Connected().DeskPicture().size(), QSize(1024, 768));

    // A click at a logical point maps through the device pixels to the remote pixel under it.
    TakeSentPackets();
    const QPoint logical(host->width() / 2 + 10, host->height() / 2);
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, logical);
    const auto expected =
        RemotePointAt(picture, {1024, 768}, logical.x() * kDevicePixelRatio, logical.y() * kDevicePixelRatio);
    ASSERT_TRUE(expected.has_value());
    const auto sent = TakeSentPackets();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().type, "DTch");
    EXPECT_EQ(sent.front().S32(5), expected->x);
    EXPECT_EQ(sent.front().S32(9), expected->y);

    // The desk that follows the window is told logical pixels.
    Connected().ApplyResizableDisplay();
    EXPECT_FALSE(host->HasDevicePixels());
    EXPECT_EQ(Connected().GetDisplay().GetDisplaySize().width, host->width());
}

}  // namespace
