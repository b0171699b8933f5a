/*
 * ReadBmpLayout checks the file and information headers. It records the size, depth and row order,
 * whether the pixels are run-length coded, and where they start after the colour table.
 * HoldsBmpPixels checks, without writing anything, that the data covers every row or reaches the
 * run-length end mark; for runs it walks them with a put that does nothing. DecodeBmpPixels then
 * fills an image of the same size, through the palette for indexed depths. Rows are bottom-up
 * unless the height was negative, and every pixel is written through PutKeyed.
 */
#include "render/BmpDecoder.h"

#include <array>
#include <cstdlib>

#include "platform/Color.h"
#include "render/RemoteImage.h"

namespace {

// The colour table is read from here: just past a 14-byte file header and a 40-byte information
// header.
constexpr size_t kColorTableOffset = 54;

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

using Palette = std::array<uint32_t, 256>;

// Indexes past the table's end give black rather than whatever bytes follow the table.
Palette ReadPalette(const uint8_t* bytes, const BmpLayout& layout) {
    Palette palette;
    palette.fill(platform::PixelFromRgb(0, 0, 0));
    // At most 256 entries are read. Each is stored as blue, green, red and an unused byte.
    const uint32_t entries = layout.colorCount < palette.size() ? layout.colorCount : palette.size();
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* entry = bytes + kColorTableOffset + 4 * static_cast<size_t>(i);
        palette[i] = platform::PixelFromRgb(entry[2], entry[1], entry[0]);
    }
    return palette;
}

void DecodeRow(const uint8_t* source, int32_t width, uint16_t bitsPerPixel, const Palette& palette,
               CRemoteImage::Row row) {
    switch (bitsPerPixel) {
        case 1:
            for (int32_t x = 0; x < width; ++x)
                row.PutKeyed(x, palette[(source[x >> 3] >> (7 - (x & 7))) & 1]);
            break;
        case 4:
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t pair = source[x >> 1];
                // The high nibble comes first: x = 3 reads the low nibble of byte 1.
                row.PutKeyed(x, palette[(x & 1) ? (pair & 0x0F) : (pair >> 4)]);
            }
            break;
        case 8:
            for (int32_t x = 0; x < width; ++x)
                row.PutKeyed(x, palette[source[x]]);
            break;
        case 16:
            for (int32_t x = 0; x < width; ++x, source += 2) {
                const uint16_t value = ReadU16(source);
                // Five bits each for red, green and blue, with the top bit unused. Each value is
                // scaled by 8, so 31 reads as 248.
                row.PutKeyed(x, platform::PixelFromRgb(static_cast<uint8_t>(((value >> 10) & 0x1F) * 8),
                                                       static_cast<uint8_t>(((value >> 5) & 0x1F) * 8),
                                                       static_cast<uint8_t>((value & 0x1F) * 8)));
            }
            break;
        case 24:
            for (int32_t x = 0; x < width; ++x, source += 3) {
                row.PutKeyed(x, platform::PixelFromRgb(source[2], source[1], source[0]));
            }
            break;
        case 32:
            for (int32_t x = 0; x < width; ++x, source += 4) {
                // The fourth byte of each pixel is ignored.
                row.PutKeyed(x, platform::PixelFromRgb(source[2], source[1], source[0]));
            }
            break;
        default:
            break;
    }
}

size_t RowBytes(const BmpLayout& layout) {
    // Rows are padded to whole 4-byte words. Width 3 at 24 bits: (72 + 31) / 32 * 4 = 12 bytes.
    return (static_cast<size_t>(layout.width) * layout.bitsPerPixel + 31) / 32 * 4;
}

bool HoldsUncompressedRows(size_t count, const BmpLayout& layout) {
    return layout.pixelOffset <= count &&
           (count - layout.pixelOffset) / RowBytes(layout) >= static_cast<size_t>(layout.height);
}

bool DecodeUncompressed(const uint8_t* bytes, size_t count, const BmpLayout& layout, const Palette& palette,
                        CRemoteImage& image) {
    if (!HoldsUncompressedRows(count, layout))
        return false;
    const size_t rowBytes = RowBytes(layout);
    for (int32_t fileRow = 0; fileRow < layout.height; ++fileRow) {
        // Bottom-up by default: with height 4, file row 0 lands at y 3.
        const int32_t y = layout.topDown ? fileRow : layout.height - 1 - fileRow;
        DecodeRow(bytes + layout.pixelOffset + static_cast<size_t>(fileRow) * rowBytes, layout.width,
                  layout.bitsPerPixel, palette, image.RowAt(y));
    }
    return true;
}

// Runs place pixels by a position that may wander outside the image; those pixels are left out.
class RunWriter {
  public:
    RunWriter(CRemoteImage& image, const Palette& palette) : m_image(image), m_palette(palette) {}
    void Put(int64_t x, int64_t y, uint8_t index) {
        if (x < 0 || y < 0 || x >= m_image.m_nWidth || y >= m_image.m_nHeight)
            return;
        m_image.RowAt(static_cast<int32_t>(y)).PutKeyed(static_cast<int32_t>(x), m_palette[index]);
    }

  private:
    CRemoteImage& m_image;
    const Palette& m_palette;
};

uint8_t Nibble(uint8_t pair, int64_t position) {
    return (position & 1) ? (pair & 0x0F) : (pair >> 4);
}

// Walks run-length data to its end-of-bitmap mark, handing each pixel to `put` (x, y, colour index);
// false when the data ends first.
template <typename Put>
bool WalkRunLength(const uint8_t* bytes, size_t count, const BmpLayout& layout, Put put) {
    const bool fourBits = layout.bitsPerPixel == 4;
    int64_t x = 0;
    // Runs start at the bottom-left pixel and move up.
    int64_t y = layout.height - 1;
    size_t position = layout.pixelOffset;
    while (position < count) {
        if (count - position < 2)
            return false;
        const uint8_t first = bytes[position];
        const uint8_t second = bytes[position + 1];
        position += 2;
        // An encoded run: `first` pixels of colour `second`. At 4 bits the two nibbles alternate,
        // so 05 12 gives 1, 2, 1, 2, 1.
        if (first > 0) {
            for (int64_t i = 0; i < first; ++i)
                put(x + i, y, fourBits ? Nibble(second, i) : second);
            x += first;
        } else if (second == 0) {
            x = 0;
            --y;
        } else if (second == 1) {
            return true;
        } else if (second == 2) {
            if (count - position < 2)
                return false;
            x += bytes[position];
            y -= bytes[position + 1];
            position += 2;
        } else {
            // An absolute run: `second` literal pixels, padded to an even byte count. At 8 bits a
            // run of 3 takes 3 bytes plus 1 pad; at 4 bits a run of 5 takes 3 bytes plus 1 pad.
            const size_t runBytes = fourBits ? (second + 1u) / 2 : second;
            if (count - position < runBytes)
                return false;
            const uint8_t* run = bytes + position;
            for (int64_t i = 0; i < second; ++i)
                put(x + i, y, fourBits ? Nibble(run[i >> 1], i) : run[i]);
            x += second;
            position += runBytes + (runBytes & 1);
        }
    }
    // The data ran out before the end-of-bitmap mark.
    return false;
}

bool DecodeRunLength(const uint8_t* bytes, size_t count, const BmpLayout& layout, const Palette& palette,
                     CRemoteImage& image) {
    RunWriter writer(image, palette);
    return WalkRunLength(bytes, count, layout,
                         [&writer](int64_t x, int64_t y, uint8_t index) { writer.Put(x, y, index); });
}

}  // namespace

std::optional<BmpLayout> ReadBmpLayout(const uint8_t* bytes, size_t count) {
    // Needs the 'BM' mark and at least one byte past the two headers.
    if (!bytes || count < kColorTableOffset + 1 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BmpLayout layout;
    // Width, height, depth, compression and colours used are read from the information header at
    // offsets 18, 22, 28, 30 and 46.
    const int32_t width = static_cast<int32_t>(ReadU32(bytes + 18));
    const int32_t height = static_cast<int32_t>(ReadU32(bytes + 22));
    layout.bitsPerPixel = ReadU16(bytes + 28);
    const uint32_t compression = ReadU32(bytes + 30);
    const uint32_t colorsUsed = ReadU32(bytes + 46);
    // A negative height means top-down rows. The absolute value is taken in 64 bits, so the most
    // negative 32-bit height does not overflow.
    const int64_t rows = std::llabs(static_cast<int64_t>(height));
    if (width <= 0 || width > CRemoteImage::MAX_IMAGE_SIDE || rows == 0 ||
        rows > CRemoteImage::MAX_IMAGE_SIDE) {
        return std::nullopt;
    }
    layout.width = width;
    layout.height = static_cast<int32_t>(rows);
    layout.topDown = height < 0;
    switch (layout.bitsPerPixel) {
        case 1:
        case 4:
        case 8:
            // A colours-used value of 0 means a full table: 8 bits gives 256 entries.
            layout.colorCount = colorsUsed != 0 ? colorsUsed : (1u << layout.bitsPerPixel);
            break;
        case 16:
        case 24:
        case 32:
            break;
        default:
            return std::nullopt;
    }
    // Any non-zero compression at 4 or 8 bits is taken as run-length; at other depths the
    // compression field is ignored.
    layout.runLength = (layout.bitsPerPixel == 4 || layout.bitsPerPixel == 8) && compression != 0;
    // Run-length data is written bottom-up by its nature; a top-down one has no agreed meaning.
    if (layout.runLength && layout.topDown)
        return std::nullopt;
    // Worked in 64 bits because colorCount can be near 2^32; such a table lies far past count and
    // is refused. For example, 8 bits with 256 colours starts the pixels at 54 + 1024 = 1078.
    const uint64_t pixelOffset = kColorTableOffset + 4 * static_cast<uint64_t>(layout.colorCount);
    if (pixelOffset > count)
        return std::nullopt;
    layout.pixelOffset = static_cast<size_t>(pixelOffset);
    return layout;
}

bool HoldsBmpPixels(const uint8_t* bytes, size_t count, const BmpLayout& layout) {
    if (layout.runLength)
        return WalkRunLength(bytes, count, layout, [](int64_t, int64_t, uint8_t) {});
    return HoldsUncompressedRows(count, layout);
}

bool DecodeBmpPixels(const uint8_t* bytes, size_t count, const BmpLayout& layout, CRemoteImage& image) {
    // The image must already exist at exactly the layout's size.
    if (!image.m_pColor || image.m_nWidth != layout.width || image.m_nHeight != layout.height)
        return false;
    const Palette palette = ReadPalette(bytes, layout);
    if (layout.runLength)
        return DecodeRunLength(bytes, count, layout, palette, image);
    return DecodeUncompressed(bytes, count, layout, palette, image);
}
