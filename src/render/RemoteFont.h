#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/Color.h"
#include "platform/DrawContext.h"
#include "platform/MonoBitmap.h"

// A bitmap font the desk uploaded: one monochrome glyph per character byte (black is ink), each as wide
// as its advance.
//
// Font block: byte 8 space width, byte 9 glyph height, bytes 11 + c glyph widths, bytes 267 + c glyph
// present flags, u16 at 523 + 2c offsets of the glyph bits counted from byte 1035; the bits are
// width × height, rows from the top without padding, most significant bit first, 1 for ink.
class CRemoteFont {
  public:
    static constexpr size_t FONT_TABLES_SIZE = 1035;
    static constexpr uint8_t SPACE_CHARACTER = 32;

    CRemoteFont() = default;
    virtual ~CRemoteFont();
    CRemoteFont(const CRemoteFont&) = delete;
    CRemoteFont& operator=(const CRemoteFont&) = delete;

    // Fails for a block shorter than its tables or a glyph whose bits run past `count`.
    bool LoadFont(const uint8_t* pBlock, size_t count);
    // Each byte up to a zero byte: a space advances by the space width; a byte with a glyph paints its ink
    // in `color` and advances by its width; a byte without one is skipped without advancing. Leaves the
    // context's text colour at `color` and its background colour black.
    void DrawText(platform::DrawContext& dc, int32_t x, int32_t y, std::string_view text,
                  platform::ColorRef color) const;

    size_t ByteSize() const;

    uint32_t m_nId = 0;
    std::array<std::unique_ptr<platform::MonoBitmap>, 256> m_hGlyph;
    uint32_t m_nSpaceWidth = 0;
    uint32_t m_nHeight = 0;
    std::array<uint32_t, 256> m_nWidth{};
};
