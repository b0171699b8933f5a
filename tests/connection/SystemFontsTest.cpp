#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "platform/DrawContext.h"
#include "platform/Font.h"

// The built-in fonts: a size search on the face the desk names, which the program maps to IPAPGothic.
// Its cell heights by size (tenths of a point): 56 → 7, 57..63 → 9, 64..71 → 10, 79..86 → 12, 87..93 → 13.

namespace {

using display_test::DisplayFixture;

class SystemFonts : public DisplayFixture {};

TEST_F(SystemFonts, EachSlotGetsTheSizeWhoseTextHeightMatchesOrTheFarSideWhereNoneDoes) {
    ConnectToDisplay();
    struct Case {
        int slot;
        int32_t cellHeight;
    };
    // Slot 6 wants 8 pixels, which no size gives: the search goes down from 9 and takes the 7 it meets.
    const Case cases[] = {{6, 7}, {7, 9}, {0, 10}, {1, 12}, {2, 13}};
    for (const Case& c : cases) {
        ASSERT_NE(display.Interpreter().GetSystemFont(c.slot), nullptr) << c.slot;
        EXPECT_EQ(display.Interpreter().GetSystemFont(c.slot)->CellHeight(), c.cellHeight) << c.slot;
        EXPECT_EQ(display.Interpreter().GetSystemFont(c.slot)->Family(), "IPAPGothic");
    }
}

TEST_F(SystemFonts, SearchingUpwardsAlsoTakesTheFarSide) {
    platform::DrawContext dc(display.GetDC());
    auto exact = CGfxInterpreter::CreateFittedFont(dc, 50, 9, "MS PGothic");
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->CellHeight(), 9);
    auto past = CGfxInterpreter::CreateFittedFont(dc, 50, 8, "MS PGothic");
    ASSERT_NE(past, nullptr);
    EXPECT_EQ(past->CellHeight(), 9);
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
