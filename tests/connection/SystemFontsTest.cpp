#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "platform/DrawContext.h"
#include "platform/Font.h"

// The built-in fonts: a size search on the face the desk names, which the program maps to IPAPGothic
// measured as the face it stands in for, with a cell of one em: each start size gives its target height
// at once, or after a few steps (8 pt is 11 pixels, so slot 0 steps down to 7.8 pt, 10 pixels).

namespace {

using display_test::DisplayFixture;

class SystemFonts : public DisplayFixture {};

TEST_F(SystemFonts, EachSlotMeasuresExactlyItsTargetHeight) {
    ConnectToDisplay();
    struct Case {
        int slot;
        int32_t target;
    };
    const Case cases[] = {{6, 8}, {7, 9}, {0, 10}, {1, 12}, {2, 13}};
    for (const Case& c : cases) {
        const platform::Font* font = display.Interpreter().GetSystemFont(c.slot);
        ASSERT_NE(font, nullptr) << c.slot;
        EXPECT_EQ(font->Family(), "IPAPGothic");
        EXPECT_EQ(font->CellHeight(), c.target) << c.slot;
        EXPECT_EQ(font->EmPixels(), c.target) << c.slot;
    }
}

// The search itself, on a face whose cell heights skip some values (DejaVu Sans: em 10 has a cell of 11,
// em 11 one of 13): where no size gives the target, it takes the one just measured on the far side.
TEST_F(SystemFonts, WhereNoSizeMatchesTheSearchTakesTheFarSideInEitherDirection) {
    struct Case {
        int32_t startSize;
        int32_t target;
        int32_t cellHeight;
    };
    const Case cases[] = {{75, 11, 11}, {75, 12, 13}, {90, 12, 11}};
    platform::DrawContext measure(display.GetDC());
    for (const Case& c : cases) {
        auto font = CGfxInterpreter::CreateFittedFont(measure, c.startSize, c.target, "DejaVu Sans");
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->CellHeight(), c.cellHeight) << c.startSize << " for " << c.target;
    }
}

// A reconnection makes the fonts afresh while the surface may still hold one selected by the last text
// command; the state texts drawn later use the surface's font.
TEST_F(SystemFonts, AReconnectionNeverLeavesTheSurfaceWithAFontThatIsGone) {
    ConnectToDisplay();
    desk::GfxWriter commands;
    commands.Palette(1, 255, 255, 255).Text(0, 1, 0, 0, 1023, 767, 5, 5, "MXYy");
    DrawFrame(commands);
    ASSERT_EQ(display.GetSurface()->SelectedFont(), display.Interpreter().GetSystemFont(0));
    display.Disconnect(false, "User Disconnected");
    ConnectToDisplay();
    EXPECT_EQ(display.GetSurface()->SelectedFont(), display.Interpreter().GetSystemFont(0));
    display.Disconnect(false, "User Disconnected");
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED);
}

}  // namespace
