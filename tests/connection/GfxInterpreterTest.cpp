/*
 * Drives the display's graphics interpreter with command batches built by desk::GfxWriter and
 * checks the resulting surface and window pixel by pixel. The fixture connects a display and
 * blacks out the connect texts. SetPalette and DrawFrame put commands in a frame of their own,
 * while SendBatch passes a batch through as written, so a test controls its frame markers and
 * stop. InkedPixels and PixelsOf scan the surface in row order. Images and fonts are uploaded with
 * raw ImgU and FntU packets before commands name them by id, and colour indexes are set with
 * SetPalette before drawing uses them, since palette commands outside a frame do nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "DisplayTestSupport.h"
#include "platform/DrawContext.h"

// The graphics interpreter pinned pixel by pixel on a small surface in a 100 × 80 window.

namespace {

using display_test::DisplayFixture;
using display_test::kBlackPixel;

// Surface pixels compare as 32-bit values with alpha in the top byte, then red, green and blue, so
// kRed has only the alpha and red bytes full.
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kWhite = 0xFFFFFFFFu;

class GfxInterpreter : public DisplayFixture {
  protected:
    // The host window is 100 × 80; every clamp checked below follows this size, not the surface's.
    GfxInterpreter() : DisplayFixture(100, 80) {}

    void SetUp() override {
        DisplayFixture::SetUp();
        ConnectToDisplay();
        // The state texts of the connect stay on the surface until the desk draws over them.
        desk::GfxWriter clear;
        // The rectangle reaches past the surface; clamping keeps the whole surface covered, so
        // each test starts from all black.
        clear.FillRgb(0, 0, 200, 200, 0, 0, 0);
        DrawFrame(clear);
    }

    // Palette entries set inside a frame of their own.
    void SetPalette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
        desk::GfxWriter commands;
        commands.Palette(index, red, green, blue);
        DrawFrame(commands);
    }

    // Unlike DrawFrame, the batch goes to the display as written, so a test decides itself whether
    // it carries frame markers and a stop.
    void SendBatch(const desk::GfxWriter& batch) { DeskSends(Gfx(batch)); }

    // Surface pixels that are not black (text is antialiased: not every inked pixel is fully white).
    std::vector<std::pair<int, int>> InkedPixels() {
        std::vector<std::pair<int, int>> out;
        // Reads the surface bitmap, not the window, so it also sees drawing that no shown frame
        // has copied out yet.
        const platform::Bitmap& surface = display.GetSurface()->GetBitmap();
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x)
                if (surface.PixelAt(x, y) != kBlackPixel)
                    out.push_back({x, y});
        return out;
    }

    // Every surface pixel of colour `pixel`, as (x, y) pairs in row order.
    std::vector<std::pair<int, int>> PixelsOf(uint32_t pixel) {
        std::vector<std::pair<int, int>> out;
        const platform::Bitmap& surface = display.GetSurface()->GetBitmap();
        for (int32_t y = 0; y < surface.Height(); ++y)
            for (int32_t x = 0; x < surface.Width(); ++x)
                if (surface.PixelAt(x, y) == pixel)
                    out.push_back({x, y});
        return out;
    }

    // A raw RGB image whose pixel (x, y) has red x * 20 and green y * 20.
    void UploadGradient(uint32_t id, int width, int height) {
        std::string pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                pixels.push_back(static_cast<char>(x * 20));
                pixels.push_back(static_cast<char>(y * 20));
                pixels.push_back(static_cast<char>(1));
            }
        // After the leading zero come id, byte count, width, height and flags, the order the
        // upload log line in LogNumbersTest prints them; a 10 × 10 image gives 300 bytes.
        DeskSends(desk::PacketWriter("ImgU")
                      .U32(0)
                      .U32(id)
                      .U32(static_cast<uint32_t>(pixels.size()))
                      .U32(width)
                      .U32(height)
                      .U32(0)
                      .Raw(pixels));
        // An ASSERT in a helper returns only from the helper, but the failure is still recorded
        // against the test.
        ASSERT_NE(display.ImageManager().FindImage(id), nullptr);
    }
    // The pixel the surface should hold for gradient point (x, y), matching the blue byte 1
    // written above: for (2, 3) it is 0xFF000001 | 40 << 16 | 60 << 8 = 0xFF283C01.
    static uint32_t GradientPixel(int x, int y) { return 0xFF000001u | (x * 20) << 16 | (y * 20) << 8; }
};

TEST_F(GfxInterpreter, APixelBatchWithItsStopDrawsAndShowsTheFrame) {
    // Index 7 becomes green, so the one pixel the batch draws can be found by its colour.
    SetPalette(7, 0, 255, 0);
    const uint64_t frames = display.GetFramesShown();
    desk::GfxWriter batch;
    // Hand-written bytes fix the wire form without relying on GfxWriter; exactly one green pixel
    // may result.
    batch.RawBytes({0x02, 0x00, 0x10, 0x05, 0x05, 0x00, 0x05, 0x00, 0x07, 0x03, 0x00, 0xFF, 0x00});
    SendBatch(batch);
    EXPECT_EQ(SurfacePixel(5, 5), kGreen);
    EXPECT_EQ(WindowPixel(5, 5), kGreen);
    EXPECT_FALSE(display.Interpreter().IsInFrame());
    EXPECT_EQ(display.GetFramesShown(), frames + 1);
    EXPECT_EQ(PixelsOf(kGreen).size(), 1u);
}

TEST_F(GfxInterpreter, WithoutItsStopTheFrameEndIsNotRunAndTheWindowKeepsItsPixels) {
    SetPalette(7, 0, 255, 0);
    const uint64_t frames = display.GetFramesShown();
    desk::GfxWriter batch;
    // The same bytes as the previous test minus the final two: the pixel reaches the surface, but
    // with the frame never ended the window is not refreshed and the shown-frame count stays put.
    batch.RawBytes({0x02, 0x00, 0x10, 0x05, 0x05, 0x00, 0x05, 0x00, 0x07, 0x03, 0x00});
    SendBatch(batch);
    EXPECT_EQ(SurfacePixel(5, 5), kGreen);
    EXPECT_EQ(WindowPixel(5, 5), kBlackPixel);
    EXPECT_TRUE(display.Interpreter().IsInFrame());
    EXPECT_EQ(display.GetFramesShown(), frames);
}

TEST_F(GfxInterpreter, PaletteAndDrawingOutsideAFrameHaveNoEffect) {
    SetPalette(1, 255, 255, 255);
    desk::GfxWriter outside;
    // No frame has begun, so neither the change of index 7 to red nor the white fill lands.
    outside.Palette(7, 255, 0, 0).Fill(0, 0, 10, 10, 1).Stop();
    SendBatch(outside);
    EXPECT_TRUE(PixelsOf(kWhite).empty());
    desk::GfxWriter commands;
    // Inside a frame index 1 fills white, and the pixel in index 7 leaves (5, 5) black, proving
    // the red set outside was dropped.
    commands.Fill(0, 0, 10, 10, 1).Pixel(5, 5, 7);
    DrawFrame(commands);
    EXPECT_EQ(SurfacePixel(4, 5), kWhite);
    EXPECT_EQ(SurfacePixel(5, 5), kBlackPixel);
}

TEST_F(GfxInterpreter, LinesIncludeBothEndsAndMustStartAtTheTopLeft) {
    SetPalette(2, 255, 0, 0);
    desk::GfxWriter commands;
    // The first line runs from x 10 back to x 5, against the top-left rule, and draws nothing; the
    // second covers x 5 to 10 on row 20, both ends included, six pixels.
    commands.Line(10, 20, 5, 30, 2).Line(5, 20, 10, 20, 2);
    DrawFrame(commands);
    const std::vector<std::pair<int, int>> expected{{5, 20}, {6, 20}, {7, 20}, {8, 20}, {9, 20}, {10, 20}};
    EXPECT_EQ(PixelsOf(kRed), expected);
}

// Straight lines take a faster road than the general line; they must cover the same pixels: the line
// without its last point, then that point.
TEST_F(GfxInterpreter, StraightLinesCoverWhatTheGeneralLineAndItsEndPointCover) {
    SetPalette(2, 255, 0, 0);
    struct Case {
        int x1, y1, x2, y2;
    };
    // Horizontal, vertical and single-point lines, some running past the window to exercise
    // clamping: x 200 becomes 101 and y 300 becomes 81.
    const Case cases[] = {{5, 20, 10, 20},   {30, 2, 30, 9},  {40, 40, 40, 40}, {90, 70, 200, 70},
                          {95, 10, 95, 300}, {0, 79, 99, 79}, {99, 0, 99, 0},   {0, 0, 0, 79}};
    for (const Case& c : cases) {
        desk::GfxWriter clear, line;
        // Each case starts from black so only its own line is counted.
        clear.FillRgb(0, 0, 200, 200, 0, 0, 0);
        DrawFrame(clear);
        line.Line(static_cast<uint16_t>(c.x1), static_cast<uint16_t>(c.y1), static_cast<uint16_t>(c.x2),
                  static_cast<uint16_t>(c.y2), 2);
        DrawFrame(line);
        const platform::Bitmap& surface = display.GetSurface()->GetBitmap();
        // The reference is drawn by DrawContext on a black bitmap of the same size, as its Line
        // plus an explicit end pixel.
        platform::Bitmap expected(surface.Width(), surface.Height(), kBlackPixel);
        platform::DrawContext dc(expected);
        const int x2 = std::min(c.x2, 101), y2 = std::min(c.y2, 81);  // the window's clamp
        dc.Line(c.x1, c.y1, x2, y2, platform::MakeColorRef(255, 0, 0));
        dc.SetPixel(x2, y2, platform::MakeColorRef(255, 0, 0));
        std::vector<std::pair<int, int>> expectedRed;
        for (int32_t y = 0; y < expected.Height(); ++y)
            for (int32_t x = 0; x < expected.Width(); ++x)
                if (expected.PixelAt(x, y) == kRed)
                    expectedRed.push_back({x, y});
        // Rules out a case that draws nothing on both sides and so would pass trivially.
        EXPECT_FALSE(expectedRed.empty());
        EXPECT_EQ(PixelsOf(kRed), expectedRed) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
    }
}

TEST_F(GfxInterpreter, FillIncludesItsRightColumnAndBottomRow) {
    SetPalette(3, 0, 0, 255);
    desk::GfxWriter one, block;
    // Equal corners fill exactly one pixel, since the right column and bottom row are both
    // included.
    one.Fill(0, 0, 0, 0, 3);
    DrawFrame(one);
    EXPECT_EQ(PixelsOf(kBlue), (std::vector<std::pair<int, int>>{{0, 0}}));
    // 10..12 by 10..11 gives 3 × 2 = 6 red pixels; the blue fill's right edge 19 lies left of its
    // left edge 20, so it draws nothing and the blue count stays 1.
    block.FillRgb(10, 10, 12, 11, 255, 0, 0).Fill(20, 20, 19, 25, 3);
    DrawFrame(block);
    EXPECT_EQ(PixelsOf(kRed).size(), 6u);
    EXPECT_EQ(SurfacePixel(12, 11), kRed);
    EXPECT_EQ(PixelsOf(kBlue).size(), 1u);
}

// The surface larger than the window: clamping follows the window's client area plus one pixel.
TEST_F(GfxInterpreter, ClampingUsesTheWindowWidenedByOnePixel) {
    // The remote surface grows to 120 × 100 while the window stays 100 × 80, so the surface has
    // pixels beyond the clamp.
    display.SetRemoteSize(120, 100, false);
    ASSERT_EQ(display.GetSurfaceSize(), (platform::Size{120, 100}));
    SetPalette(4, 255, 255, 255);
    desk::GfxWriter commands;
    // Only (100, 80) lands; (101, 0) and (0, 81) lie one past what a single pixel may reach.
    commands.Pixel(100, 80, 4).Pixel(101, 0, 4).Pixel(0, 81, 4);
    DrawFrame(commands);
    EXPECT_EQ(PixelsOf(kWhite), (std::vector<std::pair<int, int>>{{100, 80}}));
    desk::GfxWriter fill;
    // The fill asks for 500, 500 and is cut at column 101 and row 81, both included.
    fill.FillRgb(95, 75, 500, 500, 255, 0, 0);
    DrawFrame(fill);
    EXPECT_EQ(PixelsOf(kRed).size(), 7u * 7u);  // 95..101 × 75..81
    EXPECT_EQ(SurfacePixel(101, 81), kRed);
    EXPECT_EQ(SurfacePixel(102, 81), kBlackPixel);
    EXPECT_EQ(SurfacePixel(101, 82), kBlackPixel);
}

TEST_F(GfxInterpreter, TilingFillsTheAreaFromTheOffsetPattern) {
    UploadGradient(5, 10, 10);
    desk::GfxWriter commands;
    // Image 5 tiled from pattern offset 0, 0 over 25 × 25 at the origin repeats the 10 × 10
    // gradient: surface (23, 17) shows gradient point (3, 7).
    commands.Tile(5, 0, 0, 0, 0, 25, 25);
    DrawFrame(commands);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            ASSERT_EQ(SurfacePixel(x, y), GradientPixel(x % 10, y % 10)) << x << "," << y;
    EXPECT_EQ(SurfacePixel(25, 0), kBlackPixel);
    EXPECT_EQ(SurfacePixel(0, 25), kBlackPixel);

    desk::GfxWriter shifted;
    // Pattern offset 5, 3 over a 20 × 12 area at (40, 40): surface (40, 40) shows gradient point
    // (5, 3) and (45, 47) wraps to (0, 0).
    shifted.Tile(5, 5, 3, 40, 40, 20, 12);
    DrawFrame(shifted);
    for (int y = 40; y < 52; ++y)
        for (int x = 40; x < 60; ++x)
            ASSERT_EQ(SurfacePixel(x, y), GradientPixel((x - 40 + 5) % 10, (y - 40 + 3) % 10))
                << x << "," << y;
    // One column past each side of the area must stay untouched.
    EXPECT_EQ(SurfacePixel(60, 40), kBlackPixel);
    EXPECT_EQ(SurfacePixel(39, 40), kBlackPixel);
}

TEST_F(GfxInterpreter, AHugeTileAreaCostsNoMoreThanTheSurface) {
    // A 1 × 1 image, so every tiled pixel has one colour.
    UploadGradient(6, 1, 1);
    desk::GfxWriter commands;
    // An area of 0xFFFFFFFF by 0xFFFFFFFF must be cut to the surface; the bottom-right surface
    // pixel (99, 79) is still reached.
    commands.Tile(6, 0, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu);
    DrawFrame(commands);
    EXPECT_EQ(SurfacePixel(99, 79), GradientPixel(0, 0));
}

TEST_F(GfxInterpreter, StretchScalesTheWholeImageAndNegativeSizesMirror) {
    // Two pixels of three bytes each, a 2 × 1 image uploaded as id 8.
    std::string pixels{'\xFF', 0, 0, 0, 0, '\xFF'};  // red, blue
    DeskSends(desk::PacketWriter("ImgU").U32(0).U32(8).U32(6).U32(2).U32(1).U32(0).Raw(pixels));
    desk::GfxWriter commands;
    // The first stretch blows the 2 × 1 image up to 4 × 2, each source pixel two columns wide; the
    // second, width −4 at x 10, draws mirrored into columns 7 to 10.
    commands.Stretch(8, 0, 0, 4, 2, 0, 0, 100, 80).Stretch(8, 10, 10, -4, 1, 0, 0, 100, 80);
    // The image is stretched over x 20..27, red 20..23 and blue 24..27, and the clip keeps only
    // 22..25.
    commands.Stretch(8, 20, 20, 8, 1, 22, 0, 4, 80);  // clipped to x 22..25
    DrawFrame(commands);
    for (int x : {0, 1})
        EXPECT_EQ(SurfacePixel(x, 1), kRed);
    for (int x : {2, 3})
        EXPECT_EQ(SurfacePixel(x, 1), kBlue);
    // Width -4 at x 10 covers columns 7 to 10.
    EXPECT_EQ(SurfacePixel(6, 10), kBlackPixel);
    EXPECT_EQ(SurfacePixel(7, 10), kBlue);
    EXPECT_EQ(SurfacePixel(8, 10), kBlue);
    EXPECT_EQ(SurfacePixel(9, 10), kRed);
    EXPECT_EQ(SurfacePixel(10, 10), kRed);
    EXPECT_EQ(SurfacePixel(11, 10), kBlackPixel);
    EXPECT_EQ(SurfacePixel(21, 20), kBlackPixel);
    EXPECT_EQ(SurfacePixel(22, 20), kRed);
    EXPECT_EQ(SurfacePixel(25, 20), kBlue);
    EXPECT_EQ(SurfacePixel(26, 20), kBlackPixel);
}

// A font block with glyphs for 'A' and 'B', 5 × 3 pixels, ink in every pixel; space width 3.
std::string FontBlock() {
    std::string block(1035, '\0');
    block[8] = 3;
    block[9] = 3;
    for (char c : {'A', 'B'}) {
        block[11 + c] = 5;
        block[267 + c] = 1;
    }
    block[523 + 2 * 'B'] = 2;  // B's bits start 2 bytes in; A's at 0
    // Glyph bits follow the table: four all-ones bytes, so every bit either glyph reads is ink.
    block += std::string(4, '\xFF');
    return block;
}

TEST_F(GfxInterpreter, UploadedFontTextAdvancesByGlyphAndSpaceWidths) {
    const std::string block = FontBlock();
    // Uploaded as font 3 with a leading zero, id, byte count and flags, the order the font upload
    // log line shows.
    DeskSends(desk::PacketWriter("FntU").U32(0).U32(3).U32(block.size()).U32(0).Raw(block));
    SetPalette(9, 255, 0, 0);
    desk::GfxWriter commands;
    // A fills x 10..14, the space advances 3 so B fills 18..22, and C, with nothing set for it in
    // the block, draws nothing; each glyph covers rows 4..6.
    commands.FontText(3, 9, 0, 0, 100, 80, 10, 4, "A BC");
    DrawFrame(commands);
    std::vector<std::pair<int, int>> expected;
    for (int y = 4; y < 7; ++y) {
        for (int x = 10; x < 15; ++x)
            expected.push_back({x, y});
        for (int x = 18; x < 23; ++x)
            expected.push_back({x, y});
    }
    EXPECT_EQ(PixelsOf(kRed), expected);
    // The clip rectangle cuts it, right and bottom exclusive.
    desk::GfxWriter clipped;
    // Clip x 12 to 20 and y 0 to 5: A at 10..14 keeps columns 12..14, B right after it at 15..19
    // keeps all five, and only row 4 falls inside, 8 × 1 pixels.
    clipped.FillRgb(0, 0, 99, 79, 0, 0, 0).FontText(3, 9, 12, 0, 20, 5, 10, 4, "AB");
    DrawFrame(clipped);
    EXPECT_EQ(PixelsOf(kRed).size(), 8u * 1u);
}

TEST_F(GfxInterpreter, BuiltInFontTextDrawsOnlyWithAFilledSlotAndInsideItsClip) {
    SetPalette(1, 255, 255, 255);
    desk::GfxWriter empty;
    // Slots 3 and 25 hold no built-in font, so neither text draws.
    empty.Text(3, 1, 0, 0, 99, 79, 2, 2, "MXYy").Text(25, 1, 0, 0, 99, 79, 2, 2, "MXYy");
    DrawFrame(empty);
    EXPECT_TRUE(InkedPixels().empty());
    desk::GfxWriter drawn;
    drawn.Text(0, 1, 0, 0, 99, 79, 2, 2, "MXYy");
    DrawFrame(drawn);
    const auto all = InkedPixels();
    ASSERT_FALSE(all.empty());
    // White blended over black: every inked pixel is a grey.
    for (const auto& [x, y] : all) {
        const uint32_t pixel = SurfacePixel(x, y);
        EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
        EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);
    }
    desk::GfxWriter clipped;
    // Clears with index 0, then clips the same text at x 5 on the right.
    clipped.Fill(0, 0, 99, 79, 0).Text(0, 1, 0, 0, 5, 99, 2, 2, "MXYy");
    DrawFrame(clipped);
    const auto cut = InkedPixels();
    ASSERT_FALSE(cut.empty());
    EXPECT_LT(cut.size(), all.size());
    for (const auto& [x, y] : cut)
        EXPECT_LE(x, 5);
}

TEST_F(GfxInterpreter, BuiltInFontsAreMissingBeforeTheFirstDisplayConnection) {
    // A second display that has never been connected, hosted in its own 100 × 80 window.
    display_test::TestDisplay fresh;
    platform::HeadlessWindowHost freshHost(fresh, 100, 80);
    fresh.SetRemoteSize(100, 80, false);
    desk::GfxWriter batch;
    batch.Begin()
        .Fill(0, 0, 99, 79, 0)
        .Palette(1, 255, 255, 255)
        .Text(0, 1, 0, 0, 99, 79, 2, 2, "MXYy")
        .End()
        .Stop();
    // The bytes go straight to ProcessGfxCommands with no desk connection; the frame is shown but
    // the text leaves every pixel black.
    fresh.ProcessGfxCommands(static_cast<uint32_t>(batch.Bytes().size()), batch.Bytes().data());
    EXPECT_EQ(fresh.GetFramesShown(), 1u);
    const platform::Bitmap& surface = fresh.GetSurface()->GetBitmap();
    for (int32_t y = 0; y < surface.Height(); ++y)
        for (int32_t x = 0; x < surface.Width(); ++x)
            ASSERT_EQ(surface.PixelAt(x, y), kBlackPixel);
}

TEST_F(GfxInterpreter, EveryCommandNamingAMissingObjectAsksForItAgain) {
    // Drains packets from the connect so only the requests below are seen.
    TakeSent();
    desk::GfxWriter commands;
    // Image 99 is named twice, by the tile and by the stretch, and font 42 once; each command
    // sends its own request, with no merging of repeats.
    commands.Tile(99, 0, 0, 0, 0, 10, 10)
        .Stretch(99, 0, 0, 5, 5, 0, 0, 10, 10)
        .FontText(42, 1, 0, 0, 9, 9, 0, 0, "A");
    DrawFrame(commands);
    auto sent = TakeSent();
    ASSERT_EQ(desk::Types(sent), (std::vector<std::string>{"ImgM", "ImgM", "FntM"}));
    // A 24-byte request whose first word is 0 and second the missing id.
    EXPECT_EQ(sent[0].length, 24u);
    EXPECT_EQ(sent[0].U32(0), 0u);
    EXPECT_EQ(sent[0].U32(4), 99u);
    EXPECT_EQ(sent[2].U32(4), 42u);
    const std::string text = LogText();
    size_t first = text.find("Image Not Found 99\r\n");
    ASSERT_NE(first, std::string::npos);
    // Searching again from one past the first match proves the line appears twice.
    EXPECT_NE(text.find("Image Not Found 99\r\n", first + 1), std::string::npos);
    EXPECT_NE(text.find("Font Not Found 42\r\n"), std::string::npos);
}

TEST_F(GfxInterpreter, TheColourTableSurvivesAReconnection) {
    SetPalette(11, 0, 0, 255);
    // Index 11 is not set again after the reconnect.
    display.Disconnect(false, "User Disconnected");
    ConnectToDisplay();
    desk::GfxWriter commands;
    commands.Pixel(1, 1, 11);
    DrawFrame(commands);
    EXPECT_EQ(SurfacePixel(1, 1), kBlue);
}

TEST_F(GfxInterpreter, AFrameMaySpanBatches) {
    SetPalette(1, 255, 0, 0);
    desk::GfxWriter first, second;
    // The first batch begins a frame and stops without ending it, so the window keeps its old
    // pixels until the second batch ends the frame.
    first.Begin().Pixel(1, 1, 1).Stop();
    second.Pixel(2, 2, 1).End().Stop();
    SendBatch(first);
    EXPECT_EQ(WindowPixel(1, 1), kBlackPixel);
    SendBatch(second);
    EXPECT_EQ(WindowPixel(1, 1), kRed);
    EXPECT_EQ(WindowPixel(2, 2), kRed);
}

TEST_F(GfxInterpreter, AcknowledgementFollowsTheDrawingWhenTheBatchAsksForIt) {
    TakeSent();
    desk::GfxWriter batch;
    batch.Begin().FillRgb(0, 0, 3, 3, 255, 0, 0).End().Stop();
    // Acknowledgement value 0 asks for none.
    DeskSends(Gfx(batch, 0));
    EXPECT_TRUE(TakeSent().empty());
    // With 7, exactly one DGCp of 21 bytes comes back carrying 7 at offset 4, and the fill is
    // already on the surface.
    DeskSends(Gfx(batch, 7));
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "DGCp");
    EXPECT_EQ(sent[0].length, 21u);
    EXPECT_EQ(sent[0].U8(4), 7);
    EXPECT_EQ(SurfacePixel(3, 3), kRed);
    // For another display: not drawn, not acknowledged.
    desk::GfxWriter other;
    other.Begin().FillRgb(0, 0, 3, 3, 0, 0, 255).End().Stop();
    // The third argument addresses another display; the batch is neither drawn nor acknowledged,
    // so (3, 3) stays red.
    DeskSends(Gfx(other, 7, 1));
    EXPECT_TRUE(TakeSent().empty());
    EXPECT_EQ(SurfacePixel(3, 3), kRed);
}

}  // namespace
