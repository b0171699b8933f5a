#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

class CRemoteImage;

// What the headers of a Windows bitmap file say, once checked. The colour table always starts at
// byte 54 and the pixels right after it; the file header's data offset and the information header's
// size are not read.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0;    // always positive
    bool topDown = false;  // the file stored a negative height
    uint16_t bitsPerPixel = 0;
    bool runLength = false;   // 4 or 8 bits with any compression value but 0
    uint32_t colorCount = 0;  // colour table entries (1, 4 and 8 bits only)
    size_t pixelOffset = 0;
};

// Null unless the bytes begin with "BM", hold at least the headers and the colour table, give sides
// of 1 to 4096 pixels and 1, 4, 8, 16, 24 or 32 bits per pixel; a top-down file must be uncompressed.
std::optional<BmpLayout> ReadBmpLayout(const uint8_t* bytes, size_t count);

// Whether the bytes after the headers hold the pixels the layout claims: every uncompressed row, or
// run-length data that reaches its end-of-bitmap mark. Reads the data only; makes nothing.
bool HoldsBmpPixels(const uint8_t* bytes, size_t count, const BmpLayout& layout);

// Sets every pixel of `image` (whose surfaces have the layout's size) through its colour key. Fails
// when uncompressed rows run past `count`, or run-length data ends before its end-of-bitmap mark.
// Never reads past `count`.
bool DecodeBmpPixels(const uint8_t* bytes, size_t count, const BmpLayout& layout, CRemoteImage& image);
