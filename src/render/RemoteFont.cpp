/*
 * Builds a font from an uploaded block by turning each present glyph's packed bits into a
 * monochrome bitmap. It draws strings with those glyphs one advance after another and reports the
 * memory the font holds. The font owns its glyphs.
 */
#include "render/RemoteFont.h"

CRemoteFont::~CRemoteFont() = default;

bool CRemoteFont::LoadFont(const uint8_t* pBlock, size_t count) {
    if (!pBlock || count < FONT_TABLES_SIZE)
        return false;
    m_nSpaceWidth = pBlock[8];
    m_nHeight = pBlock[9];
    for (int c = 0; c < 256; ++c) {
        // Every slot is cleared first, so a character absent from this block has no glyph even if
        // an earlier load gave it one.
        m_hGlyph[c].reset();
        m_nWidth[c] = pBlock[11 + c];
        if (pBlock[267 + c] == 0)
            continue;
        // Little-endian: bytes 0x10 and 0x02 give 528, so the bits start at byte 1035 + 528 =
        // 1563.
        const size_t offset = static_cast<size_t>(pBlock[523 + 2 * c] | (pBlock[524 + 2 * c] << 8));
        const int32_t width = static_cast<int32_t>(m_nWidth[c]);
        const int32_t height = static_cast<int32_t>(m_nHeight);
        const size_t bitCount = static_cast<size_t>(width) * static_cast<size_t>(height);
        const size_t first = FONT_TABLES_SIZE + offset;
        // Testing first > count before subtracting keeps the subtraction from wrapping; a 3 × 2
        // glyph needs (6 + 7) / 8 = 1 byte.
        if (first > count || count - first < (bitCount + 7) / 8)
            return false;
        auto glyph = std::make_unique<platform::MonoBitmap>();
        if (!glyph->Create(width, height))
            return false;
        const uint8_t* bits = pBlock + first;
        size_t k = 0;
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x, ++k) {
                // Bit k is in byte k / 8, most significant bit first: k = 9 is bit 6 of byte 1.
                // Ink becomes 0, the black of the bitmap.
                const int ink = (bits[k >> 3] >> (7 - (k & 7))) & 1;
                glyph->SetBit(x, y, ink ? 0 : 1);
            }
        }
        m_hGlyph[c] = std::move(glyph);
    }
    return true;
}

void CRemoteFont::DrawText(platform::DrawContext& dc, int32_t x, int32_t y, std::string_view text,
                           platform::ColorRef color) const {
    int64_t pen = x;
    bool painted = false;
    for (char character : text) {
        const uint8_t byte = static_cast<uint8_t>(character);
        if (byte == 0)
            break;
        if (byte == SPACE_CHARACTER) {
            pen += m_nSpaceWidth;
            continue;
        }
        const platform::MonoBitmap* glyph = m_hGlyph[byte].get();
        if (!glyph)
            continue;
        // The pen is 64-bit so that many wide glyphs cannot wrap it; glyphs pushed outside the
        // 32-bit range still advance but are not painted.
        if (pen >= INT32_MIN && pen <= INT32_MAX) {
            dc.PaintMonoInk(static_cast<int32_t>(pen), y, *glyph, color);
            painted = true;
        }
        pen += m_nWidth[byte];
    }
    // The colours the glyphs were once painted with stay selected, as later drawing may rely on.
    if (painted) {
        dc.SetTextColor(color);
        dc.SetBkColor(platform::MakeColorRef(0, 0, 0));
    }
}

size_t CRemoteFont::ByteSize() const {
    size_t bytes = sizeof(*this);
    for (const auto& glyph : m_hGlyph) {
        if (glyph)
            bytes += sizeof(platform::MonoBitmap) + glyph->ByteSize();
    }
    return bytes;
}
