/*
 * Drives a DemoScreen with touch and key events and checks both its state and the drawing commands
 * in the frames it returns. FillColoursOver walks every batch of a returned frame through
 * wirecheck and keeps the fill-rectangle commands whose corners match one rectangle, so a test can
 * tell what colour an area was repainted with, or that it was not repainted at all. The fixture
 * builds a 1024 by 768 screen and keeps a reference to its layout; the tests that resize, or need
 * a const screen, build their own. OnTouch and OnKey return a value that tests false when nothing
 * needs redrawing and a frame otherwise.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoScreen.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using wirecheck::U16;
using wirecheck::U32;

// Touch action codes as OnTouch reads them; any other number, such as 7 below, is ignored.
constexpr int kPress = 0;
constexpr int kRelease = 1;
constexpr int kMove = 2;

// The colours the fills of a frame use over the given rectangle exactly.
std::vector<uint8_t> FillColoursOver(const Frame& frame, const Rect& rect) {
    std::vector<uint8_t> colours;
    for (const auto& batch : frame.batches) {
        for (const auto& c : wirecheck::WalkBatch(batch).commands) {
            // The fill command stores left, top, right and bottom as 16-bit fields at bytes 2, 4,
            // 6 and 8, with right and bottom inclusive, so a Rect from 10 to 50 matches a stored
            // right of 49; the colour is byte 10.
            if (c.code == GFX_FILL_RECT && U16(c.bytes, 2) == rect.left && U16(c.bytes, 4) == rect.top &&
                U16(c.bytes, 6) == rect.right - 1 && U16(c.bytes, 8) == rect.bottom - 1) {
                colours.push_back(c.bytes[10]);
            }
        }
    }
    return colours;
}

// The layout reference is taken after screen is built, because members initialise in declaration
// order.
class DemoScreenInput : public ::testing::Test {
  protected:
    DemoScreen screen{"Desk", 1024, 768};
    const DemoLayout& layout = screen.Layout();
};

TEST_F(DemoScreenInput, AButtonIsHighlightedUntilReleasedAndTogglesItsLamp) {
    const Rect button = layout.buttons.at(5);
    // Inset(1) drops the one-pixel border, so the check sees the face colour and not the border.
    const Rect face = button.Inset(1);
    // A press inside the button returns a frame that repaints its face once, in the pressed
    // colour.
    const auto down = screen.OnTouch(kPress, button.left + 3, button.top + 3);
    ASSERT_TRUE(down);
    EXPECT_EQ(screen.PressedButton(), 5);
    EXPECT_EQ(FillColoursOver(*down, face), std::vector<uint8_t>{kButtonPressed});

    EXPECT_FALSE(screen.OnTouch(kMove, button.left + 4, button.top + 4)) << "moving on a key changes nothing";
    // right - 1 and bottom - 1 are the last pixels inside the button, because Rect's right and
    // bottom are exclusive; a release there both repaints the face and toggles the lamp.
    const auto up = screen.OnTouch(kRelease, button.right - 1, button.bottom - 1);
    ASSERT_TRUE(up);
    EXPECT_EQ(screen.PressedButton(), -1);
    EXPECT_EQ(FillColoursOver(*up, face), std::vector<uint8_t>{kButtonFace});
    EXPECT_TRUE(screen.ButtonLit(5));

    // A second press followed by a release 30 pixels past the right edge still returns a frame
    // that restores the face, but the lamp keeps its state, so only a release inside toggles it.
    screen.OnTouch(kPress, button.left + 3, button.top + 3);
    ASSERT_TRUE(screen.OnTouch(kRelease, button.right + 30, button.top));  // slid off: no action
    EXPECT_TRUE(screen.ButtonLit(5));
    EXPECT_EQ(screen.PressedButton(), -1);
}

TEST_F(DemoScreenInput, GoAndBackStepThroughTheCueListWithinItsEnds) {
    // Buttons 0 and 1 of the layout act as go and back on the cue list.
    const Rect go = layout.buttons.at(0);
    const Rect back = layout.buttons.at(1);
    const auto tap = [&](const Rect& r) {
        screen.OnTouch(kPress, r.left + 1, r.top + 1);
        return screen.OnTouch(kRelease, r.left + 1, r.top + 1);
    };
    // Back at cue 0 is clamped there, and the returned frame draws nothing over the list.
    const auto backAtStart = tap(back);
    EXPECT_EQ(screen.CurrentCue(), 0);
    EXPECT_TRUE(FillColoursOver(*backAtStart, layout.cueList).empty())
        << "nothing moved, the list is not redrawn";
    const auto afterGo = tap(go);
    EXPECT_EQ(screen.CurrentCue(), 1);
    // A move of the cue repaints the whole list area once, in the border colour.
    EXPECT_EQ(FillColoursOver(*afterGo, layout.cueList), std::vector<uint8_t>{kButtonBorder});
    // Twenty more presses of go run past the end, where CurrentCue stays at CueCount() - 1, and
    // one back from there steps to CueCount() - 2.
    for (int i = 0; i < 20; ++i)
        tap(go);
    EXPECT_EQ(screen.CurrentCue(), DemoScreen::CueCount() - 1);
    tap(back);
    EXPECT_EQ(screen.CurrentCue(), DemoScreen::CueCount() - 2);
}

TEST_F(DemoScreenInput, DraggingAFaderFollowsTheFinger) {
    const FaderStrip& fader = layout.faders.at(2);
    const int x = (fader.strip.left + fader.strip.right) / 2;
    // The top of the track is full level: a press there jumps straight to 100 and starts a drag.
    ASSERT_TRUE(screen.OnTouch(kPress, x, fader.track.top));
    EXPECT_EQ(screen.FaderLevel(2), 100);
    ASSERT_TRUE(screen.OnTouch(kMove, x, fader.KnobCentre(30)));
    EXPECT_EQ(screen.FaderLevel(2), 30);
    EXPECT_FALSE(screen.OnTouch(kMove, x, fader.KnobCentre(30))) << "same level, no redraw";
    // Far outside the strip and 200 pixels below the track, the level is clamped to 0 and the drag
    // is not lost.
    ASSERT_TRUE(screen.OnTouch(kMove, x + 500, fader.track.bottom + 200));
    EXPECT_EQ(screen.FaderLevel(2), 0) << "the finger may leave the strip while dragging";
    // The release position also sets the level, after which moves no longer change it.
    ASSERT_TRUE(screen.OnTouch(kRelease, x, fader.KnobCentre(55)));
    EXPECT_EQ(screen.FaderLevel(2), 55);
    EXPECT_FALSE(screen.OnTouch(kMove, x, fader.KnobCentre(10))) << "released: moves are not drags";
}

TEST_F(DemoScreenInput, EveryLevelRoundTripsThroughTheKnobPosition) {
    for (const FaderStrip& fader : layout.faders) {
        for (int level = 0; level <= 100; ++level) {
            // Positions are integers, so KnobCentre and LevelAt must round consistently for each
            // of the 101 levels on every fader.
            EXPECT_EQ(fader.LevelAt(fader.KnobCentre(level)), level);
        }
    }
}

TEST_F(DemoScreenInput, TouchesOutsideAnythingChangeNothing) {
    EXPECT_FALSE(screen.OnTouch(kPress, 2, 2));
    EXPECT_FALSE(screen.OnTouch(kRelease, 2, 2));
    // Coordinates far off screen are neither a crash nor a hit.
    EXPECT_FALSE(screen.OnTouch(kPress, -50, 100000));
    EXPECT_FALSE(screen.OnTouch(7, 100, 100));
}

TEST_F(DemoScreenInput, TypedCharactersEditTheCommandLine) {
    // Action 3 carries a character code; each accepted one returns a frame.
    for (char c : std::string("Go 1"))
        ASSERT_TRUE(screen.OnKey(3, static_cast<uint8_t>(c)));
    EXPECT_EQ(screen.TypedText(), "Go 1");
    EXPECT_TRUE(screen.OnKey(3, 8));
    EXPECT_EQ(screen.TypedText(), "Go ");
    // 0xE9 is kept as one byte in TypedText, while the codes in the next loop, 0x20AC among them,
    // are refused with no frame.
    EXPECT_TRUE(screen.OnKey(3, 0xE9));
    EXPECT_EQ(screen.TypedText(), "Go \xE9");
    for (uint32_t ignored : {9u, 13u, 27u, 127u, 0x20ACu}) {
        EXPECT_FALSE(screen.OnKey(3, ignored)) << ignored;
    }
    EXPECT_FALSE(screen.OnKey(0, 'A')) << "key downs are not characters";
    EXPECT_TRUE(screen.OnKey(0, 125));  // Delete clears
    EXPECT_EQ(screen.TypedText(), "");
    // Backspace on empty text changes nothing, so no frame is returned.
    EXPECT_FALSE(screen.OnKey(3, 8));
    // 300 characters overflow the line, and the text stops growing at kMaxTypedText.
    for (int i = 0; i < 300; ++i)
        screen.OnKey(3, 'X');
    EXPECT_EQ(screen.TypedText().size(), DemoScreen::kMaxTypedText);
}

TEST_F(DemoScreenInput, TypedTextIsDrawnWithTheLargeUploadedFontAndItsTailKeptInView) {
    // 150 digits followed by Z give a text longer than the command line can show.
    for (int i = 0; i < 150; ++i)
        screen.OnKey(3, static_cast<uint32_t>('0' + i % 10));
    const auto frame = screen.OnKey(3, 'Z');
    ASSERT_TRUE(frame);
    bool found = false;
    for (const auto& c : wirecheck::WalkBatch(frame->batches[0]).commands) {
        // Only text drawn with the large font, whose id sits in the 32-bit field at byte 2, is
        // checked.
        if (c.code != GFX_FONT_TEXT || U32(c.bytes, 2) != kLargeFontId)
            continue;
        found = true;
        EXPECT_EQ(c.text.back(), 'Z');
        // The drawn text ends in the newest character but is shorter than the 151 typed, so its
        // head was dropped; at 12 pixels a character it fits the command line's width.
        EXPECT_LT(c.text.size(), 151u);
        EXPECT_LE(static_cast<int>(c.text.size()) * 12, layout.commandLine.Width());
    }
    EXPECT_TRUE(found);
}

TEST(DemoScreen, ResizingLaysOutAfreshAndForgetsAHeldKey) {
    DemoScreen screen("Desk", 1024, 768);
    const Rect button = screen.Layout().buttons.at(0);
    screen.OnTouch(kPress, button.left + 1, button.top + 1);
    // Resizing while a button is held forgets the press, so the later release at (0, 0) returns
    // nothing.
    screen.Resize(480, 320);
    EXPECT_EQ(screen.PressedButton(), -1);
    EXPECT_EQ(screen.Layout().width, 480);
    EXPECT_FALSE(screen.OnTouch(kRelease, 0, 0));
    const auto spectrum = screen.ImageMessage(kSpectrumImageId);
    ASSERT_TRUE(spectrum);
    // The spectrum image message carries the new spectrum rectangle's width at byte 28 and height
    // at byte 32.
    EXPECT_EQ(U32(*spectrum, 28), static_cast<uint32_t>(screen.Layout().spectrum.Width()));
    EXPECT_EQ(U32(*spectrum, 32), static_cast<uint32_t>(screen.Layout().spectrum.Height()));
}

TEST(DemoScreen, UploadsExactlyTheObjectsItDrawsWith) {
    const DemoScreen screen("Desk", 1024, 768);
    // Every id in ImageIds and FontIds has an upload message, and ids 0 and 900 for images and 3
    // for fonts have none.
    for (uint32_t id : DemoScreen::ImageIds())
        EXPECT_TRUE(screen.ImageMessage(id)) << id;
    for (uint32_t id : DemoScreen::FontIds())
        EXPECT_TRUE(screen.FontMessage(id)) << id;
    EXPECT_FALSE(screen.ImageMessage(0));
    EXPECT_FALSE(screen.ImageMessage(900));
    EXPECT_FALSE(screen.FontMessage(3));
    // The four-character message type at byte 12 differs for each image id.
    EXPECT_EQ(wirecheck::Code(*screen.ImageMessage(kSpectrumImageId), 12), "ImgC");
    EXPECT_EQ(wirecheck::Code(*screen.ImageMessage(kStageImageId), 12), "BmpU");
    EXPECT_EQ(wirecheck::Code(*screen.ImageMessage(kTileImageId), 12), "ImgU");
    EXPECT_EQ(U32(*screen.ImageMessage(kTileImageId), 36), 1u) << "four bytes per pixel";
}

}  // namespace
