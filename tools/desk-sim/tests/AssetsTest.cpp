/*
 * Tests the desk's picture and font assets by reading them back the way a monitor would.
 * DecodeRle8 parses an encoded bitmap file strictly, and ExpectRoundTrip compares the result with
 * the picture that was encoded. GlyphFromBlock unpacks one glyph from a font block into rows of
 * '#' and '.'. The last test counts the alpha values of the background tile.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "BmpRle8.h"
#include "DemoPictures.h"
#include "PixelFont.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using wirecheck::U16;
using wirecheck::U32;

// Decodes an 8-bit run-length bitmap file the way a monitor reads one, strictly: any step outside the
// picture or past the data is a failure here, since a desk of ours should never need the monitor's leniency.
std::optional<IndexedPicture> DecodeRle8(const std::vector<uint8_t>& file, std::string& fault) {
    if (file.size() < 55 || file[0] != 'B' || file[1] != 'M') {
        fault = "not a bitmap file";
        return std::nullopt;
    }
    IndexedPicture picture;
    picture.width = static_cast<int32_t>(U32(file, 18));
    picture.height = static_cast<int32_t>(U32(file, 22));
    // Requires 8 bits per pixel and compression 1, which is the standard bitmap header's code for
    // 8-bit run-length data.
    if (U16(file, 28) != 8 || U32(file, 30) != 1) {
        fault = "not 8-bit run-length";
        return std::nullopt;
    }
    const uint32_t colours = U32(file, 46);
    // The colour table of four bytes per entry follows the 54 header bytes, so the pixels must
    // begin at 54 + 4 * colours, which is 118 for 16 colours.
    if (U32(file, 10) != 54 + 4 * colours) {
        fault = "pixel data offset does not follow the colour table";
        return std::nullopt;
    }
    for (uint32_t i = 0; i < colours; ++i) {
        picture.palette.push_back({file[54 + 4 * i + 2], file[54 + 4 * i + 1], file[54 + 4 * i]});
    }
    // The indices are pre-filled and each write is tracked in set, so a pixel the data never
    // writes is caught at the end instead of passing as a real index.
    picture.indices.assign(static_cast<size_t>(picture.width) * picture.height, 0xEE);
    std::vector<bool> set(picture.indices.size(), false);
    size_t at = 54 + 4 * colours;
    int x = 0;
    // Bitmap rows run from bottom to top, so the first row decoded lands in the last row of
    // indices.
    int y = picture.height - 1;
    const auto put = [&](uint8_t index) {
        if (x >= picture.width || y < 0) {
            fault = "pixel outside the picture";
            return false;
        }
        const size_t k = static_cast<size_t>(y) * picture.width + x;
        picture.indices[k] = index;
        set[k] = true;
        ++x;
        return true;
    };
    while (at + 2 <= file.size()) {
        const uint8_t a = file[at];
        const uint8_t b = file[at + 1];
        at += 2;
        // A nonzero first byte is a run of a copies of index b; for example, 4,7 puts four pixels
        // of index 7.
        if (a > 0) {
            for (int i = 0; i < a; ++i) {
                if (!put(b))
                    return std::nullopt;
            }
        } else if (b == 0) {
            if (x != picture.width) {
                fault = "row ended early";
                return std::nullopt;
            }
            x = 0;
            --y;
        } else if (b == 1) {
            if (at != file.size())
                fault = "bytes after the end of the bitmap";
            for (bool done : set) {
                if (!done)
                    fault = "a pixel was never set";
            }
            return fault.empty() ? std::optional(picture) : std::nullopt;
        } else if (b == 2) {
            fault = "deltas leave pixels undefined";
            return std::nullopt;
        } else {
            // Escape 0,n with n of 3 or more is an absolute run of n literal indices, padded to an
            // even byte count, and data cut short falls through to "no end of bitmap". Example:
            // 0,3,1,2,3,0 is three indices plus one pad byte.
            if (at + b > file.size())
                break;
            for (int i = 0; i < b; ++i) {
                if (!put(file[at + i]))
                    return std::nullopt;
            }
            at += b + (b % 2);
        }
    }
    fault = "no end of bitmap";
    return std::nullopt;
}

void ExpectRoundTrip(const IndexedPicture& picture) {
    std::string fault;
    const auto decoded = DecodeRle8(EncodeBmpRle8(picture), fault);
    ASSERT_TRUE(decoded.has_value()) << fault;
    EXPECT_EQ(decoded->width, picture.width);
    EXPECT_EQ(decoded->height, picture.height);
    EXPECT_EQ(decoded->indices, picture.indices);
    ASSERT_EQ(decoded->palette.size(), picture.palette.size());
    for (size_t i = 0; i < picture.palette.size(); ++i) {
        EXPECT_EQ(decoded->palette[i].red, picture.palette[i].red);
        // Rgb{1,2,3} read in reversed byte order would give red 3 and blue 1, so comparing red and
        // blue catches a swapped table.
        EXPECT_EQ(decoded->palette[i].blue, picture.palette[i].blue);
    }
}

TEST(BmpRle8, TheStagePictureDecodesToItself) {
    ExpectRoundTrip(StagePicture());
}

TEST(BmpRle8, RowsOfEveryShapeDecodeToThemselves) {
    // Runs longer than 255, absolute stretches of 3 (odd: padded) and 4, singles and pairs between runs,
    // and a stretch of 300 different indices that needs more than one absolute run.
    std::vector<uint8_t> row;
    row.insert(row.end(), 300, 4);
    for (uint8_t v : {1, 2, 3, 9, 9, 5, 6, 7, 8, 1, 1, 1, 2, 3, 2})
        row.push_back(v);
    for (int i = 0; i < 300; ++i)
        row.push_back(static_cast<uint8_t>(i % 2 ? i % 7 : 10 + i % 5));
    IndexedPicture picture;
    picture.width = static_cast<int>(row.size());
    picture.height = 3;
    picture.palette.assign(16, Rgb{1, 2, 3});
    for (int y = 0; y < picture.height; ++y)
        picture.indices.insert(picture.indices.end(), row.begin(), row.end());
    // The row is 615 indices wide; index 15 at column 5 splits the first run of 4s into 5, 1 and
    // 294, and makes indices row 0 differ from the other rows.
    picture.indices[5] = 15;
    ExpectRoundTrip(picture);

    IndexedPicture single;
    single.width = 1;
    single.height = 1;
    single.palette = {Rgb{9, 9, 9}};
    single.indices = {0};
    ExpectRoundTrip(single);
}

TEST(BmpRle8, AbsoluteRunsAreUsedAndPadded) {
    const std::vector<uint8_t> mixed = {1, 2, 3};
    EXPECT_EQ(EncodeRle8Row(mixed.data(), 3), (std::vector<uint8_t>{0, 3, 1, 2, 3, 0}));
    const std::vector<uint8_t> two = {1, 2};
    // Two different indices cannot form an absolute run, because 0,1 and 0,2 are escapes, so each
    // becomes a run of one.
    EXPECT_EQ(EncodeRle8Row(two.data(), 2), (std::vector<uint8_t>{1, 1, 1, 2}));
    const std::vector<uint8_t> same = {7, 7, 7, 7};
    EXPECT_EQ(EncodeRle8Row(same.data(), 4), (std::vector<uint8_t>{4, 7}));
}

// Reads glyph c of a font block as a monitor does, back into rows of ink.
std::vector<std::string> GlyphFromBlock(const std::vector<uint8_t>& block, int c) {
    // The block holds 256-entry tables back to back from offset 11: widths from 11, a per-glyph
    // byte from 267 that is zero for a missing glyph, 16-bit bitmap offsets from 523, and the
    // bitmaps from 1035.
    const int height = block.at(9);
    const int width = block.at(11 + c);
    if (block.at(267 + c) == 0)
        return {};
    const size_t offset = 1035 + U16(block, 523 + 2 * c);
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const size_t k = static_cast<size_t>(y) * width + x;
            // Bits are read most significant first and run on from one row to the next without
            // byte alignment, so a 6-by-7 glyph takes 42 bits in 6 bytes.
            const bool ink = (block.at(offset + k / 8) >> (7 - k % 8)) & 1;
            row += ink ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PixelFont, TheBlockCarriesEachGlyphAsDrawn) {
    const std::vector<uint8_t> block = PixelFont(1).Block();
    EXPECT_EQ(block[8], 6);  // space width
    EXPECT_EQ(block[9], 7);  // height
    const std::vector<std::string> expectedA = {".###..", "#...#.", "#...#.", "#####.",
                                                "#...#.", "#...#.", "#...#."};
    EXPECT_EQ(GlyphFromBlock(block, 'A'), expectedA);
    EXPECT_EQ(GlyphFromBlock(block, 'a'), expectedA) << "small letters share the capitals' shapes";
    EXPECT_TRUE(GlyphFromBlock(block, 0xE9).empty());
    EXPECT_EQ(block[11 + 0xE9], 0);
}

TEST(PixelFont, ScaledGlyphsAreBlownUpPixelByPixel) {
    const PixelFont small(1);
    const PixelFont large(3);
    const std::vector<uint8_t> block = large.Block();
    EXPECT_EQ(block[9], 21);
    EXPECT_EQ(block[8], 18);
    const auto glyph = GlyphFromBlock(block, '7');
    ASSERT_EQ(glyph.size(), 21u);
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 18; ++x) {
            // Each large pixel must match the small glyph's pixel at x/3, y/3, so every source
            // pixel becomes a 3-by-3 square.
            EXPECT_EQ(glyph[y][x] == '#', small.Ink('7', x / 3, y / 3)) << x << "," << y;
        }
    }
    // Every glyph's bits lie inside the block.
    for (int c = 0; c < 256; ++c) {
        if (block[267 + c] == 0)
            continue;
        const size_t bits = static_cast<size_t>(block[11 + c]) * block[9];
        EXPECT_LE(1035 + U16(block, 523 + 2 * c) + (bits + 7) / 8, block.size()) << c;
    }
    // A, the space and B are 18 pixels each, which gives 54, so no spacing is added between
    // characters; the glyphless 0xE9 counts as 0.
    EXPECT_EQ(large.TextWidth("A B"), 54);
    EXPECT_EQ(large.TextWidth("\xE9"), 0);
    EXPECT_THROW(PixelFont(0), std::invalid_argument);
    EXPECT_THROW(PixelFont(43), std::invalid_argument);
}

TEST(BackgroundTile, OnlyTheDiamondIsOpaque) {
    const RgbaImage tile = BackgroundTile();
    ASSERT_EQ(tile.pixels.size(), static_cast<size_t>(tile.width * tile.height * 4));
    int opaque = 0;
    int halfAlpha = 0;
    for (size_t i = 0; i < tile.pixels.size(); i += 4) {
        if (tile.pixels[i + 3] == 255)
            ++opaque;
        if (tile.pixels[i + 3] == 128)
            ++halfAlpha;
    }
    // Cells with |dx| + |dy| <= 2 number 1 + 4 + 8 = 13, and the ring at distance 3 numbers 12.
    EXPECT_EQ(opaque, 13);     // |dx| + |dy| <= 2
    EXPECT_EQ(halfAlpha, 12);  // the ring at distance 3, which must show as transparent
    EXPECT_EQ(tile.pixels[(12 * 24 + 12) * 4 + 3], 255);
    EXPECT_EQ(tile.pixels[3], 0);
}

}  // namespace
