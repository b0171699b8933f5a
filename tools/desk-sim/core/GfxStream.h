#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "ByteWriter.h"

namespace desksim {

// Drawing command codes, as the monitor's interpreter knows them.
enum GfxCode : uint8_t {
    GFX_SET_PALETTE = 1,
    GFX_BEGIN = 2,
    GFX_END = 3,
    GFX_PIXEL = 16,
    GFX_LINE = 17,
    GFX_FILL_RECT = 18,
    GFX_TEXT = 19,
    GFX_TILE_IMAGE = 22,
    GFX_FILL_RECT_RGB = 23,
    GFX_FONT_TEXT = 24,
    GFX_STRETCH_IMAGE = 25,
    GFX_STOP = 255,
};

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// Edges of a clip rectangle as the text commands carry them. The built-in font text includes the right and
// bottom edge; the uploaded font text excludes them.
struct ClipEdges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Writes one batch of drawing commands: code, operand length, operands. Each command's length byte is
// patched from the operands really written, and coordinates are clamped to the range of their field, so a
// batch made here always walks cleanly. Texts longer than a command can carry are cut.
class GfxStream {
  public:
    static constexpr size_t kMaxTextLength = 237;  // a font-text command's fixed operands leave this much

    void SetPalette(uint8_t index, Rgb colour);
    void Begin();
    void End();
    void Pixel(int x, int y, uint8_t colour);
    void Line(int x1, int y1, int x2, int y2, uint8_t colour);
    void FillRect(int left, int top, int right, int bottom, uint8_t colour);  // right, bottom included
    void FillRectRgb(int left, int top, int right, int bottom, Rgb colour);
    void Text(uint8_t fontSlot, uint8_t colour, ClipEdges clip, int x, int y, std::string_view text);
    void TileImage(uint32_t imageId, int offsetX, int offsetY, int x, int y, uint32_t width, uint32_t height);
    void FontText(uint32_t fontId, uint8_t colour, ClipEdges clip, int x, int y, std::string_view text);
    void StretchImage(uint32_t imageId, int x, int y, int width, int height, int clipX, int clipY,
                      int clipWidth, int clipHeight);
    // Ends the batch: the interpreter runs a command only when bytes follow it, so a batch ends with this.
    void Stop();
    // Bytes exactly as given, for scenarios that send what no well-behaved desk would.
    void Raw(std::span<const uint8_t> bytes) { m_writer.Bytes(bytes); }

    size_t CommandCount() const { return m_commands; }
    size_t Size() const { return m_writer.Size(); }
    const std::vector<uint8_t>& Bytes() const { return m_writer.Data(); }
    std::vector<uint8_t> Take() { return m_writer.Take(); }

  private:
    size_t Open(uint8_t code);
    void Close(size_t lengthSlot);
    void U16(int value);
    void S16(int value);
    void Edges(int left, int top, int right, int bottom);

    ByteWriter m_writer;
    size_t m_commands = 0;
};

}  // namespace desksim
