#pragma once
// What the benchmarks feed the monitor: the pictures, the font block, a standard console frame and a
// mixed received stream. Every input is made here from a fixed starting value, so each run measures the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

constexpr int32_t kScreenWidth = 1024;
constexpr int32_t kScreenHeight = 768;
constexpr size_t kScreenBytes = size_t{kScreenWidth} * kScreenHeight * 4;

// Raw RGBA rows from the top: a colour gradient with a transparent pixel every `transparentEvery`
// pixels (0: none) and transparent corners, as an icon with a rounded outline has.
std::vector<uint8_t> RgbaPicture(int32_t width, int32_t height, int32_t transparentEvery);

// The colour indexes of a console-like screen shot, rows from the top: solid panels and buttons with
// borders (long runs), and every fifth cell a photo-like noise area (no runs).
std::vector<uint8_t> ScreenIndexes(int32_t width, int32_t height);
// An uncompressed 8-bit BMP file of `indexes` with a 256-entry colour table.
std::vector<uint8_t> Bmp8File(const std::vector<uint8_t>& indexes, int32_t width, int32_t height);
// The same picture as an 8-bit run-length BMP file (encoded runs of 3 or more equal indexes, absolute
// runs for the rest, an end of line after every row and the end-of-bitmap pair).
std::vector<uint8_t> Bmp8RleFile(const std::vector<uint8_t>& indexes, int32_t width, int32_t height);

// A font block with all 256 glyphs present, `height` pixels high, 5 to 12 pixels wide.
std::vector<uint8_t> FontBlock(uint8_t height);

// A drawing command stream, one command at a time.
class GfxStream {
  public:
    GfxStream& Begin() { return Command(2, {}); }
    GfxStream& End() { return Command(3, {}); }
    GfxStream& Stop() { return Command(255, {}); }
    GfxStream& Palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
    GfxStream& Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour);
    GfxStream& Fill(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t colour);
    GfxStream& FillRgb(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t red,
                       uint8_t green, uint8_t blue);
    GfxStream& Text(uint8_t slot, uint8_t colour, uint16_t clipLeft, uint16_t clipTop, uint16_t clipRight,
                    uint16_t clipBottom, int16_t x, int16_t y, const std::string& text);
    GfxStream& FontText(uint32_t fontId, uint8_t colour, uint16_t clipLeft, uint16_t clipTop,
                        uint16_t clipRight, uint16_t clipBottom, int16_t x, int16_t y,
                        const std::string& text);
    GfxStream& Tile(uint32_t imageId, uint16_t offsetX, uint16_t offsetY, uint16_t x, uint16_t y,
                    uint32_t width, uint32_t height);
    GfxStream& Stretch(uint32_t imageId, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t clipX,
                       uint16_t clipY, uint16_t clipWidth, uint16_t clipHeight);

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Commands() const { return m_commands; }

  private:
    GfxStream& Command(uint8_t code, const std::vector<uint8_t>& operands);
    std::vector<uint8_t> m_bytes;
    size_t m_commands = 0;
};

// What the standard console frame names and how much of each it draws.
struct StandardFrameParts {
    static constexpr uint32_t kFontId = 7;
    static constexpr uint32_t kTileImageIds[4] = {100, 101, 102, 103};
    static constexpr int32_t kTileSide = 32;
    static constexpr uint32_t kStretchImageIds[2] = {200, 201};
    static constexpr int32_t kStretchWidth = 64;
    static constexpr int32_t kStretchHeight = 48;
    static constexpr uint8_t kFontHeight = 14;
    static constexpr int kFills = 300;
    static constexpr int kLines = 200;
    static constexpr int kSystemTexts = 400;
    static constexpr int kFontTexts = 200;
    static constexpr int kTiles = 40;
    static constexpr int kStretches = 10;
};

// The palette a desk sets once after connecting: 16 colours in one frame of their own.
std::vector<uint8_t> PaletteFrame();
// One frame of a 1024 × 768 console screen: a background, 20 panels and 279 buttons (300 fills), 200
// separator and graph lines, 400 labels in the built-in fonts, 200 texts in the uploaded font, 40 areas
// tiled with 32 × 32 icons and 10 pictures stretched from 64 × 48 to 160 × 120, all with transparency;
// then GFX_END and GFX_STOP.
std::vector<uint8_t> StandardFrame();

// Where FaderFrame redraws: one fader's strip, the full height of the screen, 40 pixels wide (3.9 % of it).
struct FaderStrip {
    static constexpr int kLeft = 400;
    static constexpr int kWidth = 40;
};
// One frame that moves one fader of the standard frame's screen to `level` (0 to 100): the strip's
// background, track, scale, knob and three texts (built-in and uploaded fonts), then GFX_END and GFX_STOP.
std::vector<uint8_t> FaderFrame(int level);

// One packet of the display protocol with its header.
std::vector<uint8_t> Packet(const char (&type)[5], const std::vector<uint8_t>& payload);
// A received stream of about `totalBytes` in repeating rounds of 256 drawing batches of 1 KiB, four
// pings and one raw-image upload of 256 KiB.
struct MixedStream {
    std::vector<uint8_t> bytes;
    uint64_t packets = 0;
    uint64_t batches = 0;
    uint64_t uploads = 0;
    uint64_t pings = 0;
};
MixedStream MakeMixedStream(size_t totalBytes);

}  // namespace bench
