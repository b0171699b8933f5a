#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/DrawContext.h"
#include "render/RemoteFont.h"
#include "render/RemoteImage.h"

namespace render_test {

using Bytes = std::vector<uint8_t>;

// A copy whose heap block holds exactly its bytes, so the sanitizer reports any read past them.
inline Bytes Exact(const Bytes& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

inline uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return platform::PixelFromRgb(red, green, blue);
}
const uint32_t kBlackPixel = Rgb(0, 0, 0);
const uint32_t kWhitePixel = Rgb(255, 255, 255);

inline uint32_t ColorAt(const CRemoteImage& image, int32_t x, int32_t y) {
    return image.m_pColor->GetBitmap().PixelAt(x, y);
}
inline uint32_t MaskAt(const CRemoteImage& image, int32_t x, int32_t y) {
    return image.m_pMask->GetBitmap().PixelAt(x, y);
}

// Every colour pixel of an image, rows from the top.
inline std::vector<uint32_t> ColorPixels(const CRemoteImage& image) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < image.m_nHeight; ++y) {
        for (int32_t x = 0; x < image.m_nWidth; ++x)
            pixels.push_back(ColorAt(image, x, y));
    }
    return pixels;
}

inline void PutU16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}
inline void PutU32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A Windows bitmap file built byte by byte: the two headers, `table` entries of the colour table
// (given as red, green, blue) and the pixel data as given.
struct BmpFile {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<std::array<uint8_t, 3>> table;
    Bytes pixels;

    Bytes Build() const {
        Bytes bytes(54, 0);
        bytes[0] = 'B';
        bytes[1] = 'M';
        PutU32(bytes, 10, static_cast<uint32_t>(54 + 4 * table.size()));
        PutU32(bytes, 14, 40);
        PutU32(bytes, 18, static_cast<uint32_t>(width));
        PutU32(bytes, 22, static_cast<uint32_t>(height));
        PutU16(bytes, 26, 1);
        PutU16(bytes, 28, bitsPerPixel);
        PutU32(bytes, 30, compression);
        PutU32(bytes, 46, colorsUsed);
        for (const auto& entry : table)
            bytes.insert(bytes.end(), {entry[2], entry[1], entry[0], 0});
        bytes.insert(bytes.end(), pixels.begin(), pixels.end());
        PutU32(bytes, 2, static_cast<uint32_t>(bytes.size()));
        return Exact(bytes);
    }
};

// A context to make image surfaces for, as the display window's would be.
struct ScreenContext {
    platform::Bitmap screen{8, 8};
    platform::DrawContext dc{screen};
};

// A font block built from pictures of its glyphs ('#' ink), with the glyph bits packed one after
// another without padding.
struct FontBlock {
    uint8_t spaceWidth = 3;
    uint8_t height = 3;
    std::map<uint8_t, std::vector<std::string>> glyphs;
    std::map<uint8_t, uint8_t> widthsWithoutGlyph;

    Bytes Build() const {
        Bytes block(CRemoteFont::FONT_TABLES_SIZE, 0);
        block[8] = spaceWidth;
        block[9] = height;
        for (const auto& [c, width] : widthsWithoutGlyph)
            block[11 + c] = width;
        std::vector<bool> bits;
        for (const auto& [c, rows] : glyphs) {
            block[11 + c] = static_cast<uint8_t>(rows.empty() ? 0 : rows[0].size());
            block[267 + c] = 1;
            PutU16(block, 523 + 2 * c, static_cast<uint16_t>(bits.size() / 8));
            for (const std::string& row : rows) {
                for (char pixel : row)
                    bits.push_back(pixel == '#');
            }
            while (bits.size() % 8 != 0)
                bits.push_back(false);  // each glyph starts on a byte
        }
        for (size_t i = 0; i < bits.size(); i += 8) {
            uint8_t byte = 0;
            for (size_t k = 0; k < 8; ++k)
                byte = static_cast<uint8_t>(byte | (bits[i + k] << (7 - k)));
            block.push_back(byte);
        }
        return Exact(block);
    }
};

}  // namespace render_test
