/*
 * Loads a face from the file fontconfig picks, using FreeType, and sets its ascent and descent
 * from the OS/2 or FreeType metrics. Each Windows-1252 byte's glyph is rendered the first time it
 * is asked for and kept in m_glyphs. CopyBitmap turns the rendered bitmap into 0–255 coverage,
 * then FindInkSpans trims each row and packs it into pairs. CreateCellFont searches em sizes
 * upward through CreatePixelFont. The FreeType library is made once and kept for the life of the
 * process.
 */
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

#include "platform/CodePage1252.h"
#include "platform/FontConfig.h"

namespace platform {
namespace {

// Upper bound on em sizes, applied in CreatePixelFont and to the CreateCellFont search.
constexpr int32_t kMaxEmPixels = 1024;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};

// Built on first call; if FT_Init_FreeType fails it stays null for the process, and every later
// Load returns false.
FT_Library Library() {
    static const std::unique_ptr<FT_LibraryRec_, LibraryDeleter> library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            made = nullptr;
        return std::unique_ptr<FT_LibraryRec_, LibraryDeleter>(made);
    }();
    return library.get();
}

// Font units to pixels, rounded: 1854 units at a 16-pixel em with 2048 units per em gives
// round(14.48) = 14.
int32_t RoundScaled(int64_t units, int32_t emPixels, int32_t unitsPerEm) {
    return static_cast<int32_t>(std::lround(static_cast<double>(units) * emPixels / unitsPerEm));
}

// Needs coverage already filled by CopyBitmap. An all-blank row gets first == end == width and no
// pairs.
void FindInkSpans(Font::Glyph& glyph) {
    glyph.pairs.clear();
    glyph.inkSpans.assign(static_cast<size_t>(glyph.height), Font::Glyph::InkSpan{});
    for (int32_t y = 0; y < glyph.height; ++y) {
        const uint8_t* row =
            glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        int32_t first = 0;
        while (first < glyph.width && row[first] == 0)
            ++first;
        int32_t end = glyph.width;
        while (end > first && row[end - 1] == 0)
            --end;
        glyph.inkSpans[static_cast<size_t>(y)] = Font::Glyph::InkSpan{first, end};
        // Example: row 0 0 9 7 3 0 has span [2, 5) and gives pairs at column 2 (9, 7) and column 4
        // (3, 0).
        for (int32_t x = first; x < end; x += 2) {
            Font::Glyph::CoveragePair pair;
            pair.row = y;
            pair.column = x;
            for (int channel = 0; channel < 4; ++channel) {
                pair.lanes[channel] = row[x];
                pair.lanes[4 + channel] = x + 1 < end ? row[x + 1] : 0;
            }
            glyph.pairs.push_back(pair);
        }
    }
}

// Only MONO and GRAY bitmaps are converted; any other mode leaves all coverage 0. Rows are stepped
// by pitch, not width.
void CopyBitmap(const FT_Bitmap& bitmap, Font::Glyph& glyph) {
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height), 0);
    // Guards the division below when the bitmap reports fewer than two grey levels.
    const int maxGrey = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 1;
    for (int32_t y = 0; y < glyph.height; ++y) {
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        uint8_t* target = glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Bit 7 of each byte is the leftmost pixel: x = 10 reads byte 1, bit 5.
                target[x] = ((source[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
            } else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
                target[x] = static_cast<uint8_t>(source[x] * 255 / maxGrey);
            }
        }
    }
}

}  // namespace

// 100 tenths (10 pt) gives round(13.33) = 13 pixels; 120 gives 16.
int32_t Font::EmPixelsFromPointSize(int32_t tenthsOfPoint) {
    return static_cast<int32_t>(std::lround(static_cast<double>(tenthsOfPoint) * 96.0 / 720.0));
}

std::unique_ptr<Font> Font::CreatePointFont(std::string_view face, int32_t tenthsOfPoint, bool bold) {
    return CreatePixelFont(face, EmPixelsFromPointSize(tenthsOfPoint), bold);
}

std::unique_ptr<Font> Font::CreatePixelFont(std::string_view face, int32_t emPixels, bool bold) {
    std::unique_ptr<Font> font(new Font);
    if (!font->Load(face, std::clamp(emPixels, 1, kMaxEmPixels), bold))
        return nullptr;
    return font;
}

// The first candidate is kept even when it is too tall, so a small cellPixels still yields em 1.
// The search stops at the first load failure or the first fitting-size overflow: if em 13 has cell
// 15 and em 14 cell 17, em 13 is returned. It returns null when cellPixels < 1 or em 1 fails.
std::unique_ptr<Font> Font::CreateCellFont(std::string_view face, int32_t cellPixels, bool bold) {
    std::unique_ptr<Font> best;
    for (int32_t em = 1; em <= std::min(cellPixels, kMaxEmPixels); ++em) {
        std::unique_ptr<Font> candidate = CreatePixelFont(face, em, bold);
        if (!candidate)
            break;
        if (best && candidate->CellHeight() > cellPixels)
            break;
        best = std::move(candidate);
    }
    return best;
}

Font* Font::Default() {
    static const std::unique_ptr<Font> font = CreateCellFont("DejaVu Sans", 16, true);
    return font.get();
}

// Load can fail after FT_New_Face succeeded, so a face may be present on a font that was never
// returned.
Font::~Font() {
    if (m_face)
        FT_Done_Face(m_face);
}

bool Font::Load(std::string_view face, int32_t emPixels, bool bold) {
    FT_Library library = Library();
    if (!library)
        return false;
    const std::optional<FontFile> file = FindFontFile(face, bold);
    if (!file)
        return false;
    // Reset so the destructor does not free a face that was never made.
    if (FT_New_Face(library, file->path.c_str(), file->index, &m_face) != 0) {
        m_face = nullptr;
        return false;
    }
    // A width of 0 asks FreeType for the same pixel size as the height.
    if (!FT_IS_SCALABLE(m_face) || FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(emPixels)) != 0)
        return false;
    m_emPixels = emPixels;
    m_family = file->family;
    m_path = file->path;
    // Fallback so RoundScaled never divides by zero.
    const int32_t unitsPerEm = m_face->units_per_EM > 0 ? m_face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
    // Typo and FreeType descenders are negative, hence the negation; usWinDescent is already
    // positive.
    if (os2 && os2->version != 0xFFFFu && file->metrics == VerticalMetrics::Typographic) {
        m_ascent = RoundScaled(os2->sTypoAscender, emPixels, unitsPerEm);
        m_descent = RoundScaled(-static_cast<int64_t>(os2->sTypoDescender), emPixels, unitsPerEm);
    } else if (os2 && os2->version != 0xFFFFu) {
        m_ascent = RoundScaled(os2->usWinAscent, emPixels, unitsPerEm);
        m_descent = RoundScaled(os2->usWinDescent, emPixels, unitsPerEm);
    } else {
        m_ascent = RoundScaled(m_face->ascender, emPixels, unitsPerEm);
        m_descent = RoundScaled(-static_cast<int64_t>(m_face->descender), emPixels, unitsPerEm);
    }
    return true;
}

// The entry is created before loading, so a glyph that fails to load or render stays empty, with
// zero size and advance, and is never retried.
const Font::Glyph& Font::GlyphFor(uint8_t byte) {
    std::unique_ptr<Glyph>& cached = m_glyphs[byte];
    if (cached)
        return *cached;
    cached = std::make_unique<Glyph>();
    const FT_UInt index = FT_Get_Char_Index(m_face, UnicodeFromCp1252(byte));
    // Antialiased outlines always: embedded bitmaps would switch some sizes to one-bit glyphs.
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return *cached;
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return *cached;
    }
    cached->left = slot->bitmap_left;
    cached->top = slot->bitmap_top;
    // Advance is 26.6 fixed point; adding 32 before the shift rounds: 650 becomes 682 >> 6 = 10.
    cached->advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    CopyBitmap(slot->bitmap, *cached);
    FindInkSpans(*cached);
    return *cached;
}

// Sums whole-pixel advances only, with no kerning. Each new byte renders and caches its glyph,
// which is why this is not const.
int64_t Font::TextWidth(std::string_view text) {
    int64_t width = 0;
    for (char c : text)
        width += GlyphFor(static_cast<uint8_t>(c)).advance;
    return width;
}

}  // namespace platform
