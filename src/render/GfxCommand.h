#pragma once
#include <cstdint>
#include <cstring>
#include <string_view>

// Graphics command codes of a drawing batch.
enum : uint8_t {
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

// One command of a batch as it stands in the received bytes: code, operand length, operands. Operands
// are read at fixed offsets from the command's first byte; a command is only executed once its size
// has been checked against the operands its code reads (GfxOperandBytes), so none of these reads can
// leave the command.
class GfxCommand {
  public:
    GfxCommand(const uint8_t* bytes, uint32_t size) : m_bytes(bytes), m_size(size) {}

    uint8_t Code() const { return m_bytes[0]; }
    uint32_t Size() const { return m_size; }

    uint8_t U8(uint32_t offset) const { return m_bytes[offset]; }
    uint16_t U16(uint32_t offset) const {
        return static_cast<uint16_t>(m_bytes[offset] | (m_bytes[offset + 1] << 8));
    }
    int16_t S16(uint32_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(uint32_t offset) const {
        return static_cast<uint32_t>(m_bytes[offset]) | static_cast<uint32_t>(m_bytes[offset + 1]) << 8 |
               static_cast<uint32_t>(m_bytes[offset + 2]) << 16 |
               static_cast<uint32_t>(m_bytes[offset + 3]) << 24;
    }
    // The zero-terminated text from `offset` to its zero byte; false when the command holds no zero byte
    // there.
    bool Text(uint32_t offset, std::string_view& text) const {
        if (offset >= m_size)
            return false;
        const void* zero = std::memchr(m_bytes + offset, 0, m_size - offset);
        if (zero == nullptr)
            return false;
        text = std::string_view(reinterpret_cast<const char*>(m_bytes + offset),
                                static_cast<const uint8_t*>(zero) - (m_bytes + offset));
        return true;
    }

  private:
    const uint8_t* m_bytes;
    uint32_t m_size;
};

// The bytes a command of this code reads, counted from its first byte (code and length included); for
// the text commands, the fixed operands before the text.
constexpr uint32_t GfxOperandBytes(uint8_t code) {
    switch (code) {
        case GFX_SET_PALETTE:
            return 6;
        case GFX_PIXEL:
            return 7;
        case GFX_LINE:
            return 11;
        case GFX_FILL_RECT:
            return 11;
        case GFX_TEXT:
            return 16;
        case GFX_TILE_IMAGE:
            return 22;
        case GFX_FILL_RECT_RGB:
            return 13;
        case GFX_FONT_TEXT:
            return 19;
        case GFX_STRETCH_IMAGE:
            return 22;
        default:
            return 2;
    }
}
