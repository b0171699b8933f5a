#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace desksim {

// The simulator's own bitmap font: capitals, digits and common punctuation drawn on a 5 x 7 grid
// (small letters share the capitals' shapes). A desk uploads it in the font block format the monitor
// reads, at any whole-number scale.
class PixelFont {
  public:
    static constexpr int kGlyphColumns = 5;
    static constexpr int kGlyphRows = 7;

    explicit PixelFont(int scale);

    int Scale() const { return m_scale; }
    int Height() const { return kGlyphRows * m_scale; }
    // Advance of a character (its glyph plus one blank column, scaled); 0 when the font has no glyph.
    int Advance(uint8_t character) const;
    int SpaceWidth() const { return (kGlyphColumns + 1) * m_scale; }
    int TextWidth(std::string_view text) const;
    bool HasGlyph(uint8_t character) const { return Rows(character).has_value(); }
    // Whether the pixel at (column, row) of a character's glyph, scaled, is ink.
    bool Ink(uint8_t character, int column, int row) const;

    // The font block: tables (space width, height, widths, presence, bit offsets) and the packed glyph bits.
    std::vector<uint8_t> Block() const;

    // The unscaled rows of a character's glyph, bit 4 the leftmost column.
    static std::optional<std::array<uint8_t, kGlyphRows>> Rows(uint8_t character);

  private:
    int m_scale;
};

}  // namespace desksim
