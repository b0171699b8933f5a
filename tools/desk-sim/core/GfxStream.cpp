/*
 * Encodes drawing commands into one byte buffer. Each command is a code byte, a one-byte operand
 * length, then the operands. Open writes the code with a zero length and returns that length's
 * index; the command writes its operands; Close patches the length. Every Open therefore needs its
 * Close before the next command begins. Coordinates are clamped to their 16-bit range instead of
 * wrapping.
 */
#include "GfxStream.h"

#include <algorithm>
#include <stdexcept>

namespace desksim {

size_t GfxStream::Open(uint8_t code) {
    m_writer.U8(code);
    m_writer.U8(0);
    ++m_commands;
    // The index of the placeholder length byte, which Close fills in later.
    return m_writer.Size() - 1;
}

void GfxStream::Close(size_t lengthSlot) {
    // Everything written after the length byte counts: a Pixel has 2 + 2 + 1 = 5 operand bytes.
    const size_t operands = m_writer.Size() - lengthSlot - 1;
    // The length is one byte, so a longer command cannot be encoded and throws instead of being
    // cut.
    if (operands > 255) {
        throw std::logic_error("drawing command operands exceed 255 bytes");
    }
    m_writer.PatchU8(lengthSlot, static_cast<uint8_t>(operands));
}

void GfxStream::U16(int value) {
    // Out-of-range values stick to the nearest edge: -5 becomes 0 and 70000 becomes 65535.
    m_writer.U16(static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF)));
}

void GfxStream::S16(int value) {
    // Likewise, -40000 becomes -32768 and 40000 becomes 32767.
    m_writer.S16(static_cast<int16_t>(std::clamp(value, -0x8000, 0x7FFF)));
}

void GfxStream::Edges(int left, int top, int right, int bottom) {
    U16(left);
    U16(top);
    U16(right);
    U16(bottom);
}

void GfxStream::SetPalette(uint8_t index, Rgb colour) {
    const size_t slot = Open(GFX_SET_PALETTE);
    m_writer.U8(index);
    m_writer.U8(colour.red);
    m_writer.U8(colour.green);
    m_writer.U8(colour.blue);
    Close(slot);
}

void GfxStream::Begin() {
    // Commands without operands, like this one, take two bytes with a length of 0.
    Close(Open(GFX_BEGIN));
}

void GfxStream::End() {
    Close(Open(GFX_END));
}

void GfxStream::Stop() {
    Close(Open(GFX_STOP));
}

void GfxStream::Pixel(int x, int y, uint8_t colour) {
    const size_t slot = Open(GFX_PIXEL);
    U16(x);
    U16(y);
    m_writer.U8(colour);
    Close(slot);
}

void GfxStream::Line(int x1, int y1, int x2, int y2, uint8_t colour) {
    const size_t slot = Open(GFX_LINE);
    Edges(x1, y1, x2, y2);
    m_writer.U8(colour);
    Close(slot);
}

void GfxStream::FillRect(int left, int top, int right, int bottom, uint8_t colour) {
    const size_t slot = Open(GFX_FILL_RECT);
    Edges(left, top, right, bottom);
    m_writer.U8(colour);
    Close(slot);
}

void GfxStream::FillRectRgb(int left, int top, int right, int bottom, Rgb colour) {
    const size_t slot = Open(GFX_FILL_RECT_RGB);
    Edges(left, top, right, bottom);
    m_writer.U8(colour.red);
    m_writer.U8(colour.green);
    m_writer.U8(colour.blue);
    Close(slot);
}

void GfxStream::Text(uint8_t fontSlot, uint8_t colour, ClipEdges clip, int x, int y, std::string_view text) {
    const size_t slot = Open(GFX_TEXT);
    m_writer.U8(fontSlot);
    m_writer.U8(colour);
    Edges(clip.left, clip.top, clip.right, clip.bottom);
    S16(x);
    S16(y);
    // Only the first kMaxTextLength bytes of the string are written; the rest is dropped without
    // error.
    m_writer.Text(text.substr(0, kMaxTextLength));
    Close(slot);
}

void GfxStream::TileImage(uint32_t imageId, int offsetX, int offsetY, int x, int y, uint32_t width,
                          uint32_t height) {
    const size_t slot = Open(GFX_TILE_IMAGE);
    m_writer.U32(imageId);
    U16(offsetX);
    U16(offsetY);
    U16(x);
    U16(y);
    m_writer.U32(width);
    m_writer.U32(height);
    Close(slot);
}

void GfxStream::FontText(uint32_t fontId, uint8_t colour, ClipEdges clip, int x, int y,
                         std::string_view text) {
    const size_t slot = Open(GFX_FONT_TEXT);
    m_writer.U32(fontId);
    m_writer.U8(colour);
    Edges(clip.left, clip.top, clip.right, clip.bottom);
    S16(x);
    S16(y);
    m_writer.Text(text.substr(0, kMaxTextLength));
    Close(slot);
}

void GfxStream::StretchImage(uint32_t imageId, int x, int y, int width, int height, int clipX, int clipY,
                             int clipWidth, int clipHeight) {
    const size_t slot = Open(GFX_STRETCH_IMAGE);
    m_writer.U32(imageId);
    // Position and size are signed, so an image may start off the left or top edge. The clip
    // rectangle that follows is unsigned.
    S16(x);
    S16(y);
    S16(width);
    S16(height);
    U16(clipX);
    U16(clipY);
    U16(clipWidth);
    U16(clipHeight);
    Close(slot);
}

}  // namespace desksim
