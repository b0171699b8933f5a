/*
 * Tests the byte stream GfxStream writes and the frames DemoScreen builds from it. Two tests
 * compare exact bytes and check how long text is cut. ExpectFrameDrawsCleanly parses every batch
 * of a frame with wirecheck. It checks each command against the screen size, the palette entries
 * set so far, and the fonts and images the screen can supply. The remaining tests run it over full
 * frames at many sizes, and over the partial frames that touches and keys produce.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DemoScreen.h"
#include "GfxStream.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using wirecheck::Command;
using wirecheck::S16;
using wirecheck::U16;
using wirecheck::U32;

// Each command is written as a code byte, a length byte, then its fields. The length byte is
// filled in after the fields, as shown by 9 for the fill and 17 for the text. The 16-bit fields
// are little-endian, and CommandCount includes the begin and stop commands.
TEST(GfxStream, PatchesEachLengthAndClampsEachField) {
    GfxStream gfx;
    gfx.Begin();
    // Fill coordinates clamp to the unsigned 16-bit range, so -5 becomes 0 and 70000 becomes
    // 65535. Text coordinates clamp to the signed range, so -40000 becomes -32768 and 40000
    // becomes 32767.
    gfx.FillRect(-5, 3, 70000, 4, 9);
    gfx.Text(2, 1, {0, 0, 10, 10}, -40000, 40000, "ab");
    gfx.Stop();
    const std::vector<uint8_t> expected = {
        2,    0,                                           // begin
        18,   9,    0,   0,   3, 0, 0xFF, 0xFF, 4,  0, 9,  // fill, left clamped to 0, right to 65535
        19,   17,   2,   1,   0, 0, 0,    0,    10, 0, 10, 0, 0x00, 0x80,  // text: x clamped to -32768
        0xFF, 0x7F, 'a', 'b', 0,                                           // y clamped to 32767
        255,  0};
    EXPECT_EQ(gfx.Bytes(), expected);
    EXPECT_EQ(gfx.CommandCount(), 4u);
}

// One length byte cannot hold 400 characters, so both commands cut the text to kMaxTextLength.
// With its longer header, the font-text command then fills the length byte to exactly 255.
TEST(GfxStream, CutsATextToWhatOneCommandCarries) {
    GfxStream gfx;
    const std::string longText(400, 'x');
    gfx.FontText(1, 2, {0, 0, 5, 5}, 0, 0, longText);
    gfx.Text(1, 2, {0, 0, 5, 5}, 0, 0, longText);
    gfx.Stop();
    // An empty fault means WalkBatch parsed every command of the batch whole.
    const wirecheck::Walk walk = wirecheck::WalkBatch(gfx.Bytes());
    ASSERT_EQ(walk.fault, "");
    EXPECT_EQ(walk.commands[0].text.size(), GfxStream::kMaxTextLength);
    EXPECT_EQ(walk.commands[0].length, 255);
    EXPECT_EQ(walk.commands[1].text.size(), GfxStream::kMaxTextLength);
}

// What a whole frame must be for the monitor to draw it as meant.
// Partial frames draw with the colours the last full frame set: `colours` holds them.
void ExpectFrameDrawsCleanly(const Frame& frame, int width, int height, const DemoScreen& screen,
                             std::set<uint8_t> colours = {}) {
    ASSERT_FALSE(frame.batches.empty());
    int begins = 0;
    int ends = 0;
    for (size_t b = 0; b < frame.batches.size(); ++b) {
        const wirecheck::Walk walk = wirecheck::WalkBatch(frame.batches[b]);
        ASSERT_EQ(walk.fault, "") << "batch " << b << " at " << width << "x" << height;
        for (const Command& c : walk.commands) {
            // p is the whole command including code and length, so the first field starts at
            // offset 2.
            const auto& p = c.bytes;
            SCOPED_TRACE("code " + std::to_string(c.code) + " at " + std::to_string(c.offset) + ", " +
                         std::to_string(width) + "x" + std::to_string(height));
            switch (c.code) {
                case GFX_BEGIN:
                    EXPECT_EQ(b, 0u);
                    EXPECT_EQ(c.offset, 0u);
                    ++begins;
                    break;
                case GFX_END:
                    EXPECT_EQ(b, frame.batches.size() - 1);
                    // The end command is 2 bytes and stop (255, 0) is 2 more. In a 100-byte batch,
                    // end must therefore sit at offset 96.
                    EXPECT_EQ(c.offset + 4, frame.batches[b].size())
                        << "the end command comes just before stop";
                    ++ends;
                    break;
                case GFX_SET_PALETTE:
                    EXPECT_GE(begins, 1) << "colours set outside a frame are ignored";
                    colours.insert(p[2]);
                    break;
                case GFX_FILL_RECT:
                case GFX_LINE:
                case GFX_FILL_RECT_RGB:
                    // Fields 2, 4, 6 and 8 are left, top, right and bottom. Right and bottom are
                    // inclusive, so they must stay below the size; at 1x1 only all zeros pass.
                    EXPECT_LE(U16(p, 2), U16(p, 6)) << "drawn backwards: the monitor draws nothing";
                    EXPECT_LE(U16(p, 4), U16(p, 8));
                    EXPECT_LT(U16(p, 6), width);
                    EXPECT_LT(U16(p, 8), height);
                    // The RGB fill carries its own colour, so it has no palette index to check.
                    if (c.code != GFX_FILL_RECT_RGB) {
                        EXPECT_TRUE(colours.count(p[10])) << "colour never set";
                    }
                    break;
                case GFX_PIXEL:
                    EXPECT_LT(U16(p, 2), width);
                    EXPECT_LT(U16(p, 4), height);
                    EXPECT_TRUE(colours.count(p[6]));
                    break;
                case GFX_TEXT:
                    EXPECT_TRUE(std::set<int>({0, 1, 2, 6, 7}).count(p[2])) << "an empty built-in slot";
                    EXPECT_TRUE(colours.count(p[3]));
                    EXPECT_LE(U16(p, 4), U16(p, 8));
                    EXPECT_FALSE(c.text.empty());
                    break;
                case GFX_FONT_TEXT:
                    // The font id is a 32-bit field at offset 2, and the colour is at 6. The
                    // clip's left and right sit at 7 and 11.
                    EXPECT_TRUE(screen.FontMessage(U32(p, 2)).has_value()) << "a font the desk cannot upload";
                    EXPECT_TRUE(colours.count(p[6]));
                    EXPECT_LT(U16(p, 7), U16(p, 11)) << "an empty clip draws nothing";
                    break;
                case GFX_TILE_IMAGE:
                    EXPECT_TRUE(screen.ImageMessage(U32(p, 2)).has_value());
                    EXPECT_GT(U32(p, 14), 0u);
                    // The sums are done in 32 bits. For example, at width 1024 an x of 1000 with
                    // width 24 passes, while width 25 fails.
                    EXPECT_LE(U16(p, 10) + U32(p, 14), static_cast<uint32_t>(width));
                    EXPECT_LE(U16(p, 12) + U32(p, 18), static_cast<uint32_t>(height));
                    break;
                case GFX_STRETCH_IMAGE:
                    EXPECT_TRUE(screen.ImageMessage(U32(p, 2)).has_value());
                    EXPECT_GT(S16(p, 10), 0);
                    EXPECT_GT(S16(p, 12), 0);
                    break;
                default:
                    break;
            }
        }
    }
    // Counted across all batches, so a frame split over several batches still has exactly one
    // begin and one end.
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

class FullFrameAtSize : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FullFrameAtSize, WalksCleanlyAndStaysOnScreen) {
    const auto [width, height] = GetParam();
    const DemoScreen screen("Desk \"A\"", width, height);
    const Frame frame = screen.FullFrame();
    EXPECT_TRUE(frame.full);
    ExpectFrameDrawsCleanly(frame, width, height, screen);
}

// The sizes include the extremes 1x1 and 8192x8192.
INSTANTIATE_TEST_SUITE_P(Sizes, FullFrameAtSize,
                         ::testing::Values(std::pair{1024, 768}, std::pair{480, 320}, std::pair{1, 1},
                                           std::pair{64, 48}, std::pair{200, 100}, std::pair{333, 777},
                                           std::pair{1920, 1080}, std::pair{8192, 8192}));

// DemoPalette().at throws on an index outside the palette. kBlack is exempt from the non-zero test
// because black really sums to 0.
TEST(FullFrame, SetsEveryColourOfThePaletteAndNoneIsLeftBlack) {
    const Frame frame = DemoScreen("Desk", 1024, 768).FullFrame();
    const wirecheck::Walk walk = wirecheck::WalkBatch(frame.batches[0]);
    std::set<uint8_t> set;
    for (const Command& c : walk.commands) {
        if (c.code != GFX_SET_PALETTE)
            continue;
        set.insert(c.bytes[2]);
        const Rgb expected = DemoPalette().at(c.bytes[2]);
        EXPECT_EQ(c.bytes[3], expected.red);
        EXPECT_EQ(c.bytes[4], expected.green);
        EXPECT_EQ(c.bytes[5], expected.blue);
        if (c.bytes[2] != kBlack) {
            EXPECT_NE(c.bytes[3] + c.bytes[4] + c.bytes[5], 0)
                << "entry " << int(c.bytes[2]) << " left unset";
        }
    }
    // The set removes duplicates, so this checks that every distinct index up to kDemoColourCount
    // was set, not how often.
    EXPECT_EQ(set.size(), static_cast<size_t>(kDemoColourCount));
}

TEST(PartialFrames, InputRedrawsWalkCleanlyInOneBatch) {
    DemoScreen screen("Desk", 1024, 768);
    const DemoLayout& layout = screen.Layout();
    const Rect button = layout.buttons.at(4);
    const FaderStrip& fader = layout.faders.at(0);
    // A braced list evaluates its elements left to right. The touches and keys therefore run in
    // order against the same screen, each frame seeing the state the previous one left.
    for (const auto& frame : {screen.OnTouch(0, button.left + 2, button.top + 2),
                              screen.OnTouch(1, button.left + 2, button.top + 2),
                              screen.OnTouch(0, fader.strip.left + 3, fader.track.top),
                              screen.OnTouch(2, fader.strip.left + 3, fader.track.bottom),
                              screen.OnTouch(1, fader.strip.left + 3, fader.track.bottom),
                              screen.OnKey(3, 'A'), screen.OnKey(3, 8)}) {
        ASSERT_TRUE(frame.has_value());
        EXPECT_FALSE(frame->full);
        EXPECT_EQ(frame->batches.size(), 1u);
        std::set<uint8_t> palette;
        // A partial frame sets no palette entries itself, so every demo colour counts as already
        // set by the earlier full frame.
        for (int i = 0; i < kDemoColourCount; ++i)
            palette.insert(static_cast<uint8_t>(i));
        ExpectFrameDrawsCleanly(*frame, 1024, 768, screen, palette);
    }
}

}  // namespace
