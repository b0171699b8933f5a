/*
 * Tests CRemoteFont by building font blocks with FontBlock, loading them through LoadFont, and
 * drawing text into a small bitmap that TextCanvas turns back into rows of characters. The drawing
 * tests compare those rows with an expected picture, so any error in a glyph's place, advance,
 * clipping or skipping shows up as a moved or missing 'r'. Other tests read the loaded glyph
 * bitmaps and width tables directly. Others cut or corrupt the built bytes to check that LoadFont
 * refuses them.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "render/RemoteFont.h"

namespace {

using namespace render_test;

// Two letters five wide and three high, plus a three-wide glyph under code 200, so tests can check
// that bytes above 127 index their own glyphs.
FontBlock LettersAB() {
    FontBlock font;
    font.glyphs['A'] = {".###.", "#...#", "#####"};
    font.glyphs['B'] = {"####.", "#.###", "####."};
    font.glyphs[200] = {"#.#", "...", "..."};
    return font;
}

// A 24 × 4 blue canvas. Rows maps blue to '.', red to 'r' and any other colour to '?', so a stray
// or blended pixel fails the comparison.
struct TextCanvas {
    platform::Bitmap bitmap{24, 4, Rgb(0, 0, 255)};
    platform::DrawContext dc{bitmap};
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < bitmap.Height(); ++y) {
            std::string row;
            for (int32_t x = 0; x < bitmap.Width(); ++x) {
                const uint32_t pixel = bitmap.PixelAt(x, y);
                row += pixel == Rgb(0, 0, 255) ? '.' : pixel == Rgb(255, 0, 0) ? 'r' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// Returns null when LoadFont refuses the block, so tests can use the result directly as pass or
// fail.
std::unique_ptr<CRemoteFont> Load(const Bytes& block) {
    auto font = std::make_unique<CRemoteFont>();
    if (!font->LoadFont(block.data(), block.size()))
        return nullptr;
    return font;
}

// Worked: A starts at x 2 and is five wide, so the pen reaches 7, the space adds 3 and B starts at
// 10, eight columns after A. With y at 1, the three glyph rows fill canvas rows 1 to 3.
TEST(UploadedFont, ASpaceAdvancesByTheSpaceWidthSoBStandsEightToTheRightOfA) {
    const std::unique_ptr<CRemoteFont> font = Load(LettersAB().Build());
    ASSERT_TRUE(font);
    TextCanvas canvas;
    font->DrawText(canvas.dc, 2, 1, "A B", platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{"........................",  //
                                                       "...rrr....rrrr..........",  //
                                                       "..r...r...r.rrr.........",  //
                                                       "..rrrrr...rrrr.........."}));
    // After drawing, the context must hold the requested text colour and a black background
    // colour.
    EXPECT_EQ(canvas.dc.GetTextColor(), platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.dc.GetBkColor(), platform::MakeColorRef(0, 0, 0));
}

TEST(UploadedFont, ACharacterWithoutAGlyphIsSkippedWithoutAdvancing) {
    FontBlock block = LettersAB();
    block.widthsWithoutGlyph['C'] = 9;  // a width alone does not make a glyph
    const std::unique_ptr<CRemoteFont> font = Load(block.Build());
    ASSERT_TRUE(font);
    TextCanvas canvas;
    // C has a width but no glyph, so B follows A's five columns directly, at x 5.
    font->DrawText(canvas.dc, 0, 0, "ACB", platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.Rows()[0], ".rrr.rrrr...............");
}

TEST(UploadedFont, HighBytesUseTheirOwnGlyphsAndAZeroByteEndsTheText) {
    const std::unique_ptr<CRemoteFont> font = Load(LettersAB().Build());
    ASSERT_TRUE(font);
    TextCanvas canvas;
    using namespace std::string_view_literals;
    // The string_view literal keeps the embedded zero in its length, so this shows that DrawText
    // stops at the zero itself. The two copies of glyph 200 (byte 0xC8) land at x 1 and x 4.
    font->DrawText(canvas.dc, 1, 2, "\xC8\xC8\0A"sv, platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{"........................",  //
                                                       "........................",  //
                                                       ".r.rr.r.................",  //
                                                       "........................"}));
}

TEST(UploadedFont, GlyphsHonourTheClipRectangle) {
    const std::unique_ptr<CRemoteFont> font = Load(LettersAB().Build());
    ASSERT_TRUE(font);
    TextCanvas canvas;
    // The right and bottom edges are exclusive. B's top row, columns 10 to 13, keeps only 10 and
    // 11, and the glyph rows at y 2 and 3 vanish.
    canvas.dc.SetClipRect(platform::Rect{3, 0, 12, 2});
    font->DrawText(canvas.dc, 2, 1, "A B", platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.Rows(), (std::vector<std::string>{"........................",  //
                                                       "...rrr....rr............",  //
                                                       "........................",  //
                                                       "........................"}));
}

TEST(UploadedFont, GlyphBitsArePackedAcrossBytesWithoutRowPadding) {
    FontBlock block;
    block.height = 3;
    block.glyphs['x'] = {"#.#", ".#.", "#.#"};  // 9 bits: the last spills into a second byte
    const Bytes bytes = block.Build();
    // Pixels are read row by row, left to right, one bit each, starting at the high bit. The bits
    // 101, 010 and 10 fill the first byte; the ninth bit starts the second byte and the rest of
    // that byte is zero.
    EXPECT_EQ(bytes[CRemoteFont::FONT_TABLES_SIZE], 0b10101010);
    EXPECT_EQ(bytes[CRemoteFont::FONT_TABLES_SIZE + 1], 0b10000000);
    const std::unique_ptr<CRemoteFont> font = Load(bytes);
    ASSERT_TRUE(font);
    // m_hGlyph holds one monochrome bitmap per character code, and its bits are the inverse of the
    // '#' pattern.
    const platform::MonoBitmap& glyph = *font->m_hGlyph['x'];
    ASSERT_EQ(glyph.Width(), 3);
    ASSERT_EQ(glyph.Height(), 3);
    const int expected[3][3] = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}};  // ink is black, 0
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(glyph.Bit(x, y), expected[y][x]) << x << "," << y;
    }
    EXPECT_EQ(font->m_nWidth['x'], 3u);
    EXPECT_EQ(font->m_nSpaceWidth, 3u);
    EXPECT_EQ(font->m_nHeight, 3u);
}

TEST(UploadedFont, BlocksThatEndTooSoonAreRefused) {
    const Bytes valid = LettersAB().Build();
    ASSERT_TRUE(Load(valid));
    // Shorter than the tables, or cutting the last glyph's bits.
    for (size_t count : {size_t{0}, CRemoteFont::FONT_TABLES_SIZE - 1, valid.size() - 1}) {
        const Bytes cut(valid.begin(), valid.begin() + static_cast<ptrdiff_t>(count));
        EXPECT_FALSE(Load(cut)) << count;
    }
    // An offset far past the end.
    Bytes far = valid;
    PutU16(far, 523 + 2 * 'A', 0xFFFF);
    EXPECT_FALSE(Load(Exact(far)));
    // The tables alone, with no glyph, are a font.
    const Bytes tablesOnly = Exact(Bytes(CRemoteFont::FONT_TABLES_SIZE, 0));
    EXPECT_TRUE(Load(tablesOnly));
}

TEST(UploadedFont, AGlyphOfNoWidthDrawsNothingAndDoesNotAdvance) {
    FontBlock block = LettersAB();
    // Three empty rows give a zero-width glyph that still exists, unlike C in the skipping test.
    block.glyphs['z'] = {"", "", ""};
    const std::unique_ptr<CRemoteFont> font = Load(block.Build());
    ASSERT_TRUE(font);
    ASSERT_TRUE(font->m_hGlyph['z']);
    TextCanvas canvas;
    // Neither z moves the pen, so A still starts at x 0.
    font->DrawText(canvas.dc, 0, 0, "zAz", platform::MakeColorRef(255, 0, 0));
    EXPECT_EQ(canvas.Rows()[0], ".rrr....................");
}

}  // namespace
