/*
 * Checks the BMP decoder behind CRemoteImage::LoadBitmapFile in two ways: it compares fixture
 * files pixel by pixel against raw RGBA dumps, and it decodes small files built with BmpFile that
 * cover 1, 4, 8, 16, 24 and 32 bits, RLE8 and RLE4, the magenta colour key and the headers it
 * refuses. Every case goes through Decode, which passes an Exact copy of the bytes to
 * LoadBitmapFile against one shared ScreenContext and keeps the result in loaded. A refusal is
 * seen only as loaded being false. ExpectEveryPrefixRefused applies the same check to each
 * truncated copy of an accepted file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "RenderTestSupport.h"
#include "render/BmpDecoder.h"
#include "render/RemoteImage.h"

namespace {

using namespace render_test;
using Pixels = std::vector<uint32_t>;

// Opening with std::ios::ate puts the read position at the end, so tellg gives the file size
// before the position is moved back to 0.
Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // tellg returns -1 when the file did not open; clamping to 0 gives an empty buffer, which the
    // size assertions then reject.
    Bytes bytes(static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Exact(bytes);
}

// Result of one Decode call: whether LoadBitmapFile succeeded, and the image it filled.
struct Decoded {
    bool loaded = false;
    CRemoteImage image;
};

// transparent is passed straight to LoadBitmapFile; the transparency tests show it turns exact
// magenta into a masked pixel.
std::unique_ptr<Decoded> Decode(const Bytes& bytes, bool transparent = false) {
    // A function-local static, so it is built on the first call and shared by every later decode.
    static ScreenContext screen;
    auto decoded = std::make_unique<Decoded>();
    const Bytes exact = Exact(bytes);
    // The data pointer and size both come from the exact copy, so the decoder is given only those
    // bytes.
    decoded->loaded = decoded->image.LoadBitmapFile(screen.dc, exact.data(), exact.size(), transparent);
    return decoded;
}

// Rows as letters, for pictures drawn with a few colours: k black, r red, g green, b blue, w white.
std::vector<std::string> Letters(const CRemoteImage& image) {
    // Any colour not in the legend shows as '?', so a wrong pixel appears in the row strings
    // rather than vanishing.
    static const std::map<uint32_t, char> legend{{kBlackPixel, 'k'},
                                                 {Rgb(255, 0, 0), 'r'},
                                                 {Rgb(0, 255, 0), 'g'},
                                                 {Rgb(0, 0, 255), 'b'},
                                                 {kWhitePixel, 'w'}};
    std::vector<std::string> rows;
    // Rows run from y = 0, so the first string is the image's top row, whatever order the file
    // stores them in.
    for (int32_t y = 0; y < image.m_nHeight; ++y) {
        std::string row;
        for (int32_t x = 0; x < image.m_nWidth; ++x) {
            const auto found = legend.find(ColorAt(image, x, y));
            row += found == legend.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// Every shorter copy of a valid file is refused, read only within its own bytes.
void ExpectEveryPrefixRefused(const Bytes& bytes) {
    // count runs from 0 to size − 1: the empty input and every cut except the whole file; the
    // ASSERT stops at the first prefix that is accepted.
    for (size_t count = 0; count < bytes.size(); ++count) {
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(count));
        ASSERT_FALSE(Decode(prefix)->loaded) << "prefix of " << count << " of " << bytes.size() << " bytes";
    }
}

// Base names; each has a .bmp and a .rgba file under ORVAN_RENDER_FIXTURES.
const char* const kFixtures[] = {"pal1", "pal4", "pal8", "rle8", "rgb24", "rgb32"};

TEST(BmpFixtures, DecodeAsImageMagickReadsThem) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const std::string base = std::string(ORVAN_RENDER_FIXTURES) + "/" + name;
        const Bytes bmp = ReadFile(base + ".bmp");
        const Bytes rgba = ReadFile(base + ".rgba");
        // 54 is the 14-byte file header plus the 40-byte info header, so a file of 54 bytes or
        // fewer holds no pixels.
        ASSERT_GT(bmp.size(), 54u);
        const std::unique_ptr<Decoded> decoded = Decode(bmp);
        ASSERT_TRUE(decoded->loaded);
        const CRemoteImage& image = decoded->image;
        // The dump holds 4 bytes per pixel with rows top first, so its size must equal width ×
        // height × 4.
        ASSERT_EQ(rgba.size(), static_cast<size_t>(image.m_nWidth) * image.m_nHeight * 4);
        for (int32_t y = 0; y < image.m_nHeight; ++y) {
            for (int32_t x = 0; x < image.m_nWidth; ++x) {
                // Pixel (x, y) is at byte (y × width + x) × 4; only the first three bytes, red,
                // green and blue, are compared, and the fourth is ignored.
                const uint8_t* expected = &rgba[(static_cast<size_t>(y) * image.m_nWidth + x) * 4];
                ASSERT_EQ(ColorAt(image, x, y), Rgb(expected[0], expected[1], expected[2])) << x << "," << y;
            }
        }
    }
}

TEST(BmpFixtures, ThePixelsFollowTheColourTableInEveryFixture) {
    // The decoder places the pixels right after the colour table at byte 54; the files' own data
    // offset must agree, or the comparison above would prove nothing about that rule.
    for (const char* name : kFixtures) {
        const Bytes bmp = ReadFile(std::string(ORVAN_RENDER_FIXTURES) + "/" + name + ".bmp");
        const std::optional<BmpLayout> layout = ReadBmpLayout(bmp.data(), bmp.size());
        ASSERT_TRUE(layout) << name;
        // Bytes 10 to 13 hold the file header's data offset, read little-endian.
        const uint32_t dataOffset = bmp[10] | (bmp[11] << 8) | (bmp[12] << 16) | (bmp[13] << 24);
        EXPECT_EQ(layout->pixelOffset, dataOffset) << name;
    }
}

TEST(BmpFixtures, EveryShorterCopyIsRefused) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        ExpectEveryPrefixRefused(ReadFile(std::string(ORVAN_RENDER_FIXTURES) + "/" + name + ".bmp"));
    }
}

// A 3 × 2 picture at the default depth; a pixel's bytes are blue, green, red, so bytes 1, 2, 3
// become Rgb(3, 2, 1).
BmpFile TwentyFourBit() {
    BmpFile file;
    file.width = 3;
    file.height = 2;
    // 9 bytes of pixels and 3 of padding per row; the bottom row comes first.
    file.pixels = {1,  2,  3,  4,  5,  6,  7,  8,  9,  0xEE, 0xEE, 0xEE,
                   10, 11, 12, 13, 14, 15, 16, 17, 18, 0xEE, 0xEE, 0xEE};
    return file;
}

TEST(BmpUncompressed, TwentyFourBitRowsArePaddedAndStoredBottomUp) {
    const std::unique_ptr<Decoded> decoded = Decode(TwentyFourBit().Build());
    ASSERT_TRUE(decoded->loaded);
    // The stored rows are bottom first, so the top row comes from the second stored row (10, 11,
    // 12 … gives Rgb(12, 11, 10)); the 0xEE padding appears nowhere.
    EXPECT_EQ(ColorPixels(decoded->image), (Pixels{Rgb(12, 11, 10), Rgb(15, 14, 13), Rgb(18, 17, 16),
                                                   Rgb(3, 2, 1), Rgb(6, 5, 4), Rgb(9, 8, 7)}));
}

TEST(BmpUncompressed, TopDownFilesStoreTheTopRowFirst) {
    BmpFile file = TwentyFourBit();
    // A negative height marks rows stored top first; the image still reports the height as 2.
    file.height = -2;
    const std::unique_ptr<Decoded> decoded = Decode(file.Build());
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(decoded->image.m_nHeight, 2);
    EXPECT_EQ(ColorPixels(decoded->image), (Pixels{Rgb(3, 2, 1), Rgb(6, 5, 4), Rgb(9, 8, 7), Rgb(12, 11, 10),
                                                   Rgb(15, 14, 13), Rgb(18, 17, 16)}));
}

TEST(BmpUncompressed, TheCompressionFieldIsIgnoredAboveEightBits) {
    BmpFile file = TwentyFourBit();
    // Compression 1 would mean RLE8, but the 24-bit pixels still decode as plain rows, giving the
    // same top-left pixel as before.
    file.compression = 1;
    const std::unique_ptr<Decoded> decoded = Decode(file.Build());
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(ColorAt(decoded->image, 0, 0), Rgb(12, 11, 10));
}

// Gives a distinct colour for each index from 0 to 15; for example, i = 3 gives (48, 207, 3).
std::array<uint8_t, 3> Entry(int i) {
    return {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 16), static_cast<uint8_t>(i)};
}
uint32_t EntryPixel(int i) {
    const auto entry = Entry(i);
    return Rgb(entry[0], entry[1], entry[2]);
}

// 9 pixels at 4 bits fill 4½ bytes, rounded up to 5 and padded to 8. The top row comes from the
// second stored row, 0xFE … 0x70, which reads as 15 down to 7, and its trailing 0 nibble lies past
// the width. The bottom row reads 0 to 8, with the F of 0x8F ignored.
TEST(BmpUncompressed, FourBitRowsOfNinePixelsTakeEightBytesHighNibbleFirst) {
    BmpFile file;
    file.width = 9;
    file.height = 2;
    file.bitsPerPixel = 4;
    for (int i = 0; i < 16; ++i)
        file.table.push_back(Entry(i));
    file.pixels = {0x01, 0x23, 0x45, 0x67, 0x8F, 0xEE, 0xEE, 0xEE,
                   0xFE, 0xDC, 0xBA, 0x98, 0x70, 0xEE, 0xEE, 0xEE};
    const std::unique_ptr<Decoded> decoded = Decode(file.Build());
    ASSERT_TRUE(decoded->loaded);
    Pixels expected;
    for (int i : {15, 14, 13, 12, 11, 10, 9, 8, 7, 0, 1, 2, 3, 4, 5, 6, 7, 8})
        expected.push_back(EntryPixel(i));
    EXPECT_EQ(ColorPixels(decoded->image), expected);
}

// 10 pixels at 1 bit fill 2 bytes, padded to 4. The bottom row 10110000 01 reads l o l l o o o o o
// l, and the top row's 0xFF, 0xC0 gives ten l.
TEST(BmpUncompressed, OneBitPixelsAreDecodedMostSignificantBitFirst) {
    BmpFile file;
    file.width = 10;
    file.height = 2;
    file.bitsPerPixel = 1;
    file.table = {{10, 20, 30}, {200, 100, 50}};
    file.pixels = {0b10110000, 0b01000000, 0xEE, 0xEE, 0xFF, 0xC0, 0, 0};
    const std::unique_ptr<Decoded> decoded = Decode(file.Build());
    ASSERT_TRUE(decoded->loaded);
    const uint32_t o = Rgb(10, 20, 30), l = Rgb(200, 100, 50);
    EXPECT_EQ(ColorPixels(decoded->image),
              (Pixels{l, l, l, l, l, l, l, l, l, l, l, o, l, l, o, o, o, o, o, l}));
}

TEST(BmpUncompressed, EightBitTablesMayBeShortAndIndexesPastThemAreBlack) {
    BmpFile file;
    file.width = 4;
    file.height = 1;
    file.bitsPerPixel = 8;
    // colorsUsed 3 limits the table to three entries, so the pixels follow them directly; index 2
    // is the third entry, Entry(3), and 200 lies past the table.
    file.colorsUsed = 3;
    file.table = {Entry(1), Entry(2), Entry(3)};
    file.pixels = {2, 0, 1, 200};
    const std::unique_ptr<Decoded> decoded = Decode(file.Build());
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(ColorPixels(decoded->image),
              (Pixels{EntryPixel(3), EntryPixel(1), EntryPixel(2), kBlackPixel}));
}

// Each 5-bit channel is shifted left by 3, so 31 becomes 248; the top bit is ignored, so 0xFFFF
// matches 0x7FFF. Even 0x7C1F, red plus blue, keeps an opaque mask although transparency was asked
// for.
TEST(BmpUncompressed, SixteenBitIsFiveFiveFiveTimesEightAndNeverTransparent) {
    BmpFile file;
    file.width = 6;
    file.height = 1;
    file.bitsPerPixel = 16;
    for (uint16_t value : {0x7FFF, 0xFFFF, 0x7C00, 0x03E0, 0x001F, 0x7C1F}) {
        // The low byte is pushed first, so each 16-bit value is stored little-endian.
        file.pixels.push_back(static_cast<uint8_t>(value));
        file.pixels.push_back(static_cast<uint8_t>(value >> 8));
    }
    const std::unique_ptr<Decoded> decoded = Decode(file.Build(), true);
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(ColorPixels(decoded->image), (Pixels{Rgb(248, 248, 248), Rgb(248, 248, 248), Rgb(248, 0, 0),
                                                   Rgb(0, 248, 0), Rgb(0, 0, 248), Rgb(248, 0, 248)}));
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(MaskAt(decoded->image, x, 0), kBlackPixel);
}

TEST(BmpUncompressed, ThirtyTwoBitIgnoresTheFourthByte) {
    BmpFile file;
    file.width = 2;
    file.height = 1;
    file.bitsPerPixel = 32;
    // Each pixel is blue, green, red, then a fourth byte of 0 or 255 that changes neither the
    // colour nor the mask.
    file.pixels = {1, 2, 3, 0, 4, 5, 6, 255};
    const std::unique_ptr<Decoded> decoded = Decode(file.Build(), true);
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(ColorPixels(decoded->image), (Pixels{Rgb(3, 2, 1), Rgb(6, 5, 4)}));
    EXPECT_EQ(MaskAt(decoded->image, 0, 0), kBlackPixel);
}

TEST(BmpTransparency, OnlyExactMagentaIsTransparentAndOnlyWhenAsked) {
    BmpFile file;
    file.width = 2;
    file.height = 1;
    // Two 24-bit pixels take 6 bytes, plus 2 bytes of padding.
    file.pixels = {255, 0, 255, 255, 0, 254, 0, 0};  // (255, 0, 255) and (254, 0, 255), blue first
    const std::unique_ptr<Decoded> keyed = Decode(file.Build(), true);
    ASSERT_TRUE(keyed->loaded);
    // With the key, exact magenta becomes black with a white mask pixel; one step off in red stays
    // as it is, with a black mask.
    EXPECT_EQ(ColorPixels(keyed->image), (Pixels{kBlackPixel, Rgb(254, 0, 255)}));
    EXPECT_EQ(MaskAt(keyed->image, 0, 0), kWhitePixel);
    EXPECT_EQ(MaskAt(keyed->image, 1, 0), kBlackPixel);
    const std::unique_ptr<Decoded> plain = Decode(file.Build(), false);
    ASSERT_TRUE(plain->loaded);
    // Without the key, no mask is made at all and magenta keeps its colour.
    EXPECT_EQ(plain->image.m_pMask, nullptr);
    EXPECT_EQ(ColorPixels(plain->image), (Pixels{Rgb(255, 0, 255), Rgb(254, 0, 255)}));
}

// Run-length pictures use the table k (unused), r, g, b; untouched pixels stay black.
BmpFile RunLengthFile(uint16_t bitsPerPixel, Bytes data) {
    BmpFile file;
    file.width = 6;
    file.height = 4;
    file.bitsPerPixel = bitsPerPixel;
    // Compression 1 is RLE8 and 2 is RLE4; the 4-colour table holds only the entries that are
    // given.
    file.compression = bitsPerPixel == 8 ? 1 : 2;
    file.colorsUsed = 4;
    file.table = {{50, 50, 50}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    file.pixels = std::move(data);
    return file;
}

// Decodes, top row first, to gggggg, kbbrgr, kkkkkk, rrrgbg: the delta skips the second row from
// the bottom and leaves a gap at the left of the row above it.
const Bytes kRle8 = {
    0x03, 0x01,                          // three of r, bottom row
    0x00, 0x03, 0x02, 0x03, 0x02, 0x00,  // absolute g b g, padded to an even count
    0x00, 0x00,                          // end of line
    0x00, 0x02, 0x01, 0x01,              // delta one right, one up
    0x02, 0x03,                          // two of b
    0x00, 0x04, 0x01, 0x02, 0x01, 0x02,  // absolute r g r g; the last falls off the right edge
    0x00, 0x00,                          // end of line
    0x0A, 0x02,                          // ten of g; four fall off
    0x00, 0x01};                         // end of bitmap

// Trace: the bottom row is rgr plus gbg from the absolute run; the next row up is bbbb. The delta
// moves from x = 4 to x = 6 on the top row, and the end of line that follows moves below it, so
// both later runs are dropped.
const Bytes kRle4 = {0x03, 0x12,  // r g r, bottom row
                     0x00, 0x05, 0x23, 0x12,
                     0x30, 0x00,              // absolute g b r g b (three bytes, padded); two fall off
                     0x00, 0x00,              // end of line
                     0x04, 0x33,              // four of b
                     0x00, 0x02, 0x02, 0x02,  // delta two right, two up: to the top row's x = 6
                     0x02, 0x11,              // outside the image
                     0x00, 0x00,              // end of line: below the top row
                     0x01, 0x22,              // outside the image
                     0x00, 0x01};

TEST(BmpRunLength, EightBitRunsAbsoluteRunsDeltasAndLineEnds) {
    const std::unique_ptr<Decoded> decoded = Decode(RunLengthFile(8, kRle8).Build());
    ASSERT_TRUE(decoded->loaded);
    // The expected strings are listed top row first, as Letters returns them.
    EXPECT_EQ(Letters(decoded->image), (std::vector<std::string>{"gggggg", "kbbrgr", "kkkkkk", "rrrgbg"}));
}

TEST(BmpRunLength, FourBitRunsAlternateTheirNibblesHighFirst) {
    const std::unique_ptr<Decoded> decoded = Decode(RunLengthFile(4, kRle4).Build());
    ASSERT_TRUE(decoded->loaded);
    EXPECT_EQ(Letters(decoded->image), (std::vector<std::string>{"kkkkkk", "kkkkkk", "bbbbkk", "rgrgbr"}));
}

TEST(BmpRunLength, DataEndingBeforeTheEndOfBitmapIsRefused) {
    ExpectEveryPrefixRefused(RunLengthFile(8, kRle8).Build());
    ExpectEveryPrefixRefused(RunLengthFile(4, kRle4).Build());
    // Pixel data for 8-bit run-length files; each case must fail on its own.
    const Bytes refused[] = {
        {0x03, 0x01, 0x00, 0x00},                    // no end of bitmap
        {0x03, 0x01, 0x00},                          // a lone byte at the end
        {0x00, 0x02, 0x01},                          // a delta without its second byte
        {0x00, 0x05, 0x01, 0x02, 0x03},              // an absolute run longer than the data
        {0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x01},  // the padding byte is skipped: the end mark is cut
    };
    for (const Bytes& data : refused) {
        EXPECT_FALSE(Decode(RunLengthFile(8, data).Build())->loaded) << data.size();
    }
}

// A negative height is accepted for plain rows but refused for run-length data.
TEST(BmpRunLength, TopDownRunLengthFilesAreRefused) {
    BmpFile file = RunLengthFile(8, kRle8);
    file.height = -4;
    EXPECT_FALSE(Decode(file.Build())->loaded);
}

TEST(BmpRefusals, HeadersThatCannotBeDecoded) {
    // The shared base for the cases; the assertion that follows checks it is accepted, so each
    // refusal below comes from the one changed field.
    const Bytes valid = TwentyFourBit().Build();
    ASSERT_TRUE(Decode(valid)->loaded);
    struct Case {
        const char* name;
        size_t at;
        std::vector<uint8_t> value;  // bytes written at `at`, little-endian
    };
    auto u32 = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)}; };
    // The offsets are 1 for the second byte of the 'BM' signature, 18 for width, 22 for height and
    // 28 for bits per pixel. The most negative height has no positive int32 counterpart.
    std::vector<Case> cases = {{"not BM", 1, {'N'}},
                               {"width 0", 18, u32(0)},
                               {"width -1", 18, u32(0xFFFFFFFFu)},
                               {"width 4097", 18, u32(4097)},
                               {"height 0", 22, u32(0)},
                               {"height 4097", 22, u32(4097)},
                               {"height -4097", 22, u32(static_cast<uint32_t>(-4097))},
                               {"height of the most negative value", 22, u32(0x80000000u)}};
    // Depths that are not among the supported 1, 4, 8, 16, 24 and 32 bits.
    for (uint16_t bits : {0, 2, 3, 5, 7, 9, 12, 15, 17, 23, 25, 31, 33, 48, 64}) {
        cases.push_back({"bits per pixel", 28, u16(bits)});
    }
    for (const Case& c : cases) {
        // Each case starts from a fresh copy of the valid file, so only one field differs.
        Bytes bytes = valid;
        std::copy(c.value.begin(), c.value.end(), bytes.begin() + static_cast<ptrdiff_t>(c.at));
        EXPECT_FALSE(Decode(bytes)->loaded) << c.name << " " << (c.value.size() == 2 ? c.value[0] : 0);
    }
}

TEST(BmpRefusals, AColourTableRunningPastTheBytes) {
    BmpFile file;
    file.width = 1;
    file.height = 1;
    file.bitsPerPixel = 8;
    // At four bytes per entry this count needs 2^32 bytes, which wraps to 0 in 32-bit arithmetic,
    // while the file holds one entry.
    file.colorsUsed = 0x40000000u;
    file.table = {Entry(1)};
    file.pixels = {0, 0, 0, 0};
    EXPECT_FALSE(Decode(file.Build())->loaded);
}

}  // namespace
