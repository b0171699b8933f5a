/*
 * Tests of font lookup, sizing, glyph rendering and text drawing in the platform layer. Face names
 * resolve to installed font files, and point sizes become em pixels at 96 dots per inch. Ascent,
 * descent and cell height are checked against numbers that ReadVerticalMetrics takes directly from
 * each file's head and OS/2 tables. The drawing tests render into white bitmaps through a
 * DrawContext and scan the pixels to see where ink and background land, how antialiased edges
 * blend and whether clip rectangles hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>

#include "DrawingTestSupport.h"
#include "platform/Font.h"
#include "platform/FontConfig.h"

namespace {

using namespace drawing_test;
using platform::Bitmap;
using platform::DrawContext;
using platform::Font;
using platform::PixelFromColorRef;

// The vertical metrics of a TrueType file, read straight from its tables, so the check does not share
// FreeType's reading with the code under test.
struct VerticalMetrics {
    // Design units per em, from the head table; the other fields are in these units.
    int unitsPerEm = 0;
    int winAscent = 0;
    int winDescent = 0;
    int typoAscender = 0;
    int typoDescender = 0;  // negative below the baseline
};

// Returns nullopt unless the file yields a positive unitsPerEm and winAscent. An unopenable file
// leaves the buffer empty, where u16(4) gives -1, no tables are read and unitsPerEm stays 0.
std::optional<VerticalMetrics> ReadVerticalMetrics(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // With the stream opened at its end, tellg gives the file size; a failed open gives -1,
    // clamped to 0.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // TrueType stores integers big-endian. Out of range, u16 gives -1 and u32 gives 0, and s16
    // turns -1 into a plain -1.
    auto u16 = [&](size_t at) { return at + 2 <= bytes.size() ? (bytes[at] << 8) | bytes[at + 1] : -1; };
    auto u32 = [&](size_t at) -> size_t {
        return at + 4 <= bytes.size() ? (size_t{bytes[at]} << 24) | (size_t{bytes[at + 1]} << 16) |
                                            (size_t{bytes[at + 2]} << 8) | bytes[at + 3]
                                      : 0;
    };
    auto s16 = [&](size_t at) { return static_cast<int16_t>(u16(at)); };
    VerticalMetrics metrics;
    // The table count is at byte 4 of the 12-byte offset table. Each 16-byte table record after it
    // holds a tag, a checksum, an offset and a length, so the offset is at record + 8.
    const int tables = u16(4);
    for (int i = 0; i < tables; ++i) {
        const size_t record = 12 + 16 * static_cast<size_t>(i);
        const std::string tag(bytes.begin() + static_cast<ptrdiff_t>(record),
                              bytes.begin() + static_cast<ptrdiff_t>(record + 4));
        const size_t offset = u32(record + 8);
        // unitsPerEm is the uint16 at byte 18 of the head table.
        if (tag == "head")
            metrics.unitsPerEm = u16(offset + 18);
        // In OS/2, sTypoAscender and sTypoDescender are signed at 68 and 70, and usWinAscent and
        // usWinDescent are unsigned at 74 and 76.
        if (tag == "OS/2") {
            metrics.typoAscender = s16(offset + 68);
            metrics.typoDescender = s16(offset + 70);
            metrics.winAscent = u16(offset + 74);
            metrics.winDescent = u16(offset + 76);
        }
    }
    // A zero unitsPerEm would make Scaled divide by zero, so it is rejected here.
    if (metrics.unitsPerEm <= 0 || metrics.winAscent <= 0)
        return std::nullopt;
    return metrics;
}

TEST(FontFaces, TheDesksFacesResolveToTheirMetricTwins) {
    // Each MS face resolves to an installed family, and an installed face resolves to itself.
    const std::pair<const char*, const char*> aliases[] = {{"MS PGothic", "IPAPGothic"},
                                                           {"MS Gothic", "IPAGothic"},
                                                           {"MS Sans Serif", "DejaVu Sans"},
                                                           {"MS Shell Dlg", "DejaVu Sans"},
                                                           {"IPAPGothic", "IPAPGothic"}};
    for (const auto& [face, expected] : aliases) {
        const std::optional<platform::FontFile> file = platform::FindFontFile(face, false);
        ASSERT_TRUE(file) << face;
        EXPECT_EQ(file->family, expected) << face;
    }
    // The aliases take only the faces they name, even though the system's fallback lists name them too.
    const std::optional<platform::FontFile> other = platform::FindFontFile("No Such Face", true);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->family.find("IPA"), std::string::npos) << other->family;
}

TEST(FontSizes, TenthsOfAPointBecomeACharacterHeightAt96DotsPerInch) {
    // Pixels are tenths of a point times 96 / 720, rounded to nearest. For example, 90 gives 9 pt
    // × 96 / 72 = 12, and 80 gives 10.67, so 11.
    const std::pair<int32_t, int32_t> sizes[] = {{60, 8}, {70, 9}, {75, 10}, {80, 11}, {90, 12}, {100, 13}};
    for (const auto& [tenths, pixels] : sizes)
        EXPECT_EQ(Font::EmPixelsFromPointSize(tenths), pixels) << tenths;
    // A point font keeps the requested face name but reports the family it resolved to.
    const std::unique_ptr<Font> font = Font::CreatePointFont("MS PGothic", 90);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->EmPixels(), 12);
    EXPECT_EQ(font->Family(), "IPAPGothic");
}

// Converts font units to pixels, rounded to nearest. For example, 1000 units at em 12 with 2048
// units per em is 5.86, so 6.
int32_t Scaled(int units, int32_t em, int unitsPerEm) {
    return static_cast<int32_t>(std::lround(double(units) * em / unitsPerEm));
}

// A face found under its own name is measured as the platform measures it; the stand-in for the desk's
// face is measured as the face it replaces, whose cell is one em.
TEST(FontSizes, TheCellHeightComesFromTheWindowsMetricsOrTheReplacedFacesOneEmCell) {
    struct Case {
        const char* face;
        bool oneEmCell;
    };
    const Case cases[] = {{"MS PGothic", true}, {"IPAPGothic", false}, {"DejaVu Sans", false}};
    for (const Case& c : cases) {
        const std::optional<platform::FontFile> file = platform::FindFontFile(c.face, false);
        ASSERT_TRUE(file) << c.face;
        EXPECT_EQ(file->metrics == platform::VerticalMetrics::Typographic, c.oneEmCell) << c.face;
        for (int32_t em : {8, 9, 10, 12, 13, 14, 31}) {
            const std::unique_ptr<Font> font = Font::CreatePixelFont(c.face, em);
            ASSERT_TRUE(font);
            const std::optional<VerticalMetrics> metrics = ReadVerticalMetrics(font->FilePath());
            ASSERT_TRUE(metrics) << font->FilePath();
            // The typographic descender is negative below the baseline, so it is negated into a
            // distance; the win values are already positive.
            const int ascent = c.oneEmCell ? metrics->typoAscender : metrics->winAscent;
            const int descent = c.oneEmCell ? -metrics->typoDescender : metrics->winDescent;
            EXPECT_EQ(font->Ascent(), Scaled(ascent, em, metrics->unitsPerEm)) << c.face << " " << em;
            EXPECT_EQ(font->Descent(), Scaled(descent, em, metrics->unitsPerEm)) << c.face << " " << em;
            // With typographic metrics the cell equals the em; with win metrics it is taller.
            if (c.oneEmCell)
                EXPECT_EQ(font->CellHeight(), em) << c.face;
            else
                EXPECT_GT(font->CellHeight(), em) << c.face;
        }
    }
}

// The baseline lies Ascent below the top of the cell, and an opaque background fills exactly the cell:
// with the desk's face, one em.
TEST(TextOut, TheDesksFaceFillsACellOfOneEmWithTheBaselineAtItsAscent) {
    for (int32_t em : {8, 9, 10, 12, 13}) {
        const std::unique_ptr<Font> font = Font::CreatePixelFont("MS PGothic", em);
        ASSERT_TRUE(font);
        // Text goes at (2, 3) on an opaque blue background, so column 2 is the cell's left edge
        // and its non-white rows count the cell height.
        Bitmap bitmap(40, 30, PixelFromColorRef(kWhite));
        DrawContext dc(bitmap);
        dc.SelectFont(font.get());
        dc.SetBkMode(platform::BackgroundMode::Opaque);
        dc.SetBkColor(kBlue);
        dc.SetTextColor(kBlack);
        dc.TextOut(2, 3, "H");
        int32_t filledRows = 0, lowestInk = -1;
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            if (bitmap.PixelAt(2, y) != PixelFromColorRef(kWhite))
                ++filledRows;
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                const uint32_t pixel = bitmap.PixelAt(x, y);
                // Ink is any pixel that is neither white nor the blue background, antialiased
                // blends included. Rows are scanned top down, so lowestInk ends as the largest
                // inked y.
                if (pixel != PixelFromColorRef(kWhite) && pixel != PixelFromColorRef(kBlue))
                    lowestInk = y;
            }
        }
        EXPECT_EQ(filledRows, em) << em;
        // At the left column, the cell covers rows 3 to 3 + em - 1, and the row below it stays
        // white.
        EXPECT_EQ(bitmap.PixelAt(2, 3 + em - 1), PixelFromColorRef(kBlue)) << em;
        EXPECT_EQ(bitmap.PixelAt(2, 3 + em), PixelFromColorRef(kWhite)) << em;
        // H stands on the baseline: its last inked row is the one just above it.
        EXPECT_EQ(lowestInk, 3 + font->Ascent() - 1) << em;
    }
}

TEST(FontDefault, AFreshContextUsesDejaVuSansBoldWithASixteenPixelCell) {
    // The pointer is compared with what a fresh context selects, so every new context must start
    // with this same object.
    Font* font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Family(), "DejaVu Sans");
    EXPECT_NE(font->FilePath().find("Bold"), std::string::npos) << font->FilePath();
    EXPECT_EQ(font->CellHeight(), 16);
    Bitmap bitmap(4, 4);
    DrawContext dc(bitmap);
    EXPECT_EQ(dc.SelectedFont(), font);
    const std::unique_ptr<Font> other = Font::CreatePixelFont("MS PGothic", 12);
    // SelectFont returns the font it replaces. Selecting nullptr returns the current font and
    // restores the default.
    EXPECT_EQ(dc.SelectFont(other.get()), font);
    EXPECT_EQ(dc.SelectFont(nullptr), other.get());
    EXPECT_EQ(dc.SelectedFont(), font);
}

TEST(TextExtent, IsTheSumOfAdvancesAndTheSameCellHeightForEveryText) {
    const std::unique_ptr<Font> font = Font::CreatePixelFont("MS PGothic", 12);
    ASSERT_TRUE(font);
    Bitmap bitmap(4, 4);
    DrawContext dc(bitmap);
    dc.SelectFont(font.get());
    // The height is the cell height for any text, empty included. The width adds up across a
    // split, so the split between X and Y contributes nothing.
    const platform::Size mxyy = dc.GetTextExtent("MXYy");
    EXPECT_EQ(mxyy.height, font->CellHeight());
    EXPECT_EQ(dc.GetTextExtent("").height, font->CellHeight());
    EXPECT_EQ(dc.GetTextExtent(".").height, font->CellHeight());
    EXPECT_EQ(dc.GetTextExtent("").width, 0);
    EXPECT_EQ(mxyy.width, dc.GetTextExtent("MX").width + dc.GetTextExtent("Yy").width);
    EXPECT_GT(dc.GetTextExtent("M").width, dc.GetTextExtent("i").width);  // proportional
}

TEST(TextGlyphs, BytesAreWindows1252AndEachGlyphIsRenderedOnce) {
    const std::unique_ptr<Font> font = Font::CreatePixelFont("DejaVu Sans", 20);
    ASSERT_TRUE(font);
    // The same code yields the same Glyph object, so a glyph is rendered once and then reused.
    EXPECT_EQ(&font->GlyphFor('A'), &font->GlyphFor('A'));
    // 0x80 is the euro sign; 0x81 is undefined and gets the missing-glyph box.
    const Font::Glyph& euro = font->GlyphFor(0x80);
    const Font::Glyph& undefined = font->GlyphFor(0x81);
    EXPECT_FALSE(euro.coverage.empty());
    EXPECT_NE(euro.coverage, undefined.coverage);
    // 0xE9 is e with an acute accent: taller than e.
    EXPECT_GT(font->GlyphFor(0xE9).top, font->GlyphFor('e').top);
}

// Members are initialized in declaration order: the bitmap exists before the context that draws on
// it, and the font exists before the constructor selects it.
struct TextScene {
    Bitmap bitmap{80, 30, PixelFromColorRef(kWhite)};
    std::unique_ptr<Font> font = Font::CreatePixelFont("DejaVu Sans", 14, true);
    DrawContext dc{bitmap};
    TextScene() { dc.SelectFont(font.get()); }
    // The rectangle that text at (x, y) occupies: its extent width by the font's cell height.
    platform::Rect Cell(int32_t x, int32_t y, std::string_view text) const {
        const platform::Size extent = dc.GetTextExtent(text);
        return platform::Rect{x, y, x + extent.width, y + extent.height};
    }
};

TEST(TextOut, TransparentTextPaintsOnlyItsAntialiasedGlyphsInsideTheCell) {
    TextScene scene;
    scene.dc.SetBkMode(platform::BackgroundMode::Transparent);
    scene.dc.SetTextColor(kBlack);
    scene.dc.TextOut(3, 2, "HIH");
    const platform::Rect cell = scene.Cell(3, 2, "HIH");
    // In transparent mode every changed pixel must lie inside the cell. full counts pixels exactly
    // the text color, and partial counts blends, which must still carry alpha 0xFF.
    int full = 0, partial = 0;
    for (int32_t y = 0; y < scene.bitmap.Height(); ++y) {
        for (int32_t x = 0; x < scene.bitmap.Width(); ++x) {
            const uint32_t pixel = scene.bitmap.PixelAt(x, y);
            if (pixel == PixelFromColorRef(kWhite))
                continue;
            EXPECT_TRUE(cell.Contains(x, y)) << x << "," << y;
            if (pixel == PixelFromColorRef(kBlack)) {
                ++full;
            } else {
                ++partial;
                EXPECT_EQ(pixel >> 24, 0xFFu);
            }
        }
    }
    EXPECT_GT(full, 20);    // the stems
    EXPECT_GT(partial, 0);  // the antialiased edges
    // The cell's top row lies above every glyph.
    for (int32_t x = cell.left; x < cell.right; ++x)
        EXPECT_EQ(scene.bitmap.PixelAt(x, cell.top), PixelFromColorRef(kWhite));
}

TEST(TextOut, OpaqueTextFillsExactlyItsCellAndBlendsEachChannel) {
    TextScene scene;
    scene.dc.SetBkMode(platform::BackgroundMode::Opaque);
    scene.dc.SetBkColor(kBlue);
    scene.dc.SetTextColor(kRed);
    scene.dc.TextOut(5, 4, "Ag");
    const platform::Rect cell = scene.Cell(5, 4, "Ag");
    int blended = 0;
    for (int32_t y = 0; y < scene.bitmap.Height(); ++y) {
        for (int32_t x = 0; x < scene.bitmap.Width(); ++x) {
            const uint32_t pixel = scene.bitmap.PixelAt(x, y);
            if (!cell.Contains(x, y)) {
                EXPECT_EQ(pixel, PixelFromColorRef(kWhite)) << x << "," << y;
                continue;
            }
            // Red over blue mixes only the red and blue channels, so green stays zero everywhere
            // in the cell.
            EXPECT_EQ(pixel & 0x0000FF00u, 0u) << "no green in red over blue at " << x << "," << y;
            if (pixel != PixelFromColorRef(kBlue) && pixel != PixelFromColorRef(kRed))
                ++blended;
        }
    }
    EXPECT_GT(blended, 0);
    // The cell's corners hold no ink for "Ag", so they show pure background.
    EXPECT_EQ(scene.bitmap.PixelAt(cell.left, cell.top), PixelFromColorRef(kBlue));
    EXPECT_EQ(scene.bitmap.PixelAt(cell.right - 1, cell.bottom - 1), PixelFromColorRef(kBlue));
}

TEST(TextOut, TheClipOfOneCallAndTheContextsClipBothHold) {
    TextScene scene;
    scene.dc.SetBkColor(kBlue);
    // The context clip keeps x below 20, and the rectangle given to the first call (10 to 40 by 5
    // to 12) applies on top. That text can therefore change only x 10 to 19, y 5 to 11.
    scene.dc.SetClipRect(platform::Rect{0, 0, 20, 30});
    const platform::Rect only{10, 5, 40, 12};
    scene.dc.TextOut(4, 2, "WWWWWW", &only);
    scene.dc.TextOut(-7, 20, "Wj");  // partly left of and below the bitmap
    // No pixel at x 20 or beyond may change, whichever call drew it.
    for (int32_t y = 0; y < scene.bitmap.Height(); ++y) {
        for (int32_t x = 20; x < scene.bitmap.Width(); ++x) {
            ASSERT_EQ(scene.bitmap.PixelAt(x, y), PixelFromColorRef(kWhite)) << x << "," << y;
        }
    }
    // The edges of the intersection are exact: (10, 5) lies inside, while x 9 and y 12 lie
    // outside.
    EXPECT_NE(scene.bitmap.PixelAt(10, 5), PixelFromColorRef(kWhite));
    EXPECT_EQ(scene.bitmap.PixelAt(9, 5), PixelFromColorRef(kWhite));
    EXPECT_EQ(scene.bitmap.PixelAt(10, 12), PixelFromColorRef(kWhite));
    // The second text, started at x = -7, still reaches column 0 from its top row 20 downward, and
    // nothing lands above it.
    EXPECT_NE(scene.bitmap.PixelAt(0, 20), PixelFromColorRef(kWhite));
    EXPECT_EQ(scene.bitmap.PixelAt(0, 19), PixelFromColorRef(kWhite));
}

}  // namespace
