#pragma once

#include <cstdint>
#include <vector>

#include "GfxStream.h"

namespace desksim {

// An 8-bit indexed picture, rows from the top.
struct IndexedPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // width * height
    std::vector<Rgb> palette;      // at most 256 entries
};

// A Windows bitmap file, 8 bits per pixel, run-length compressed: rows bottom-up, encoded runs for repeated
// indices, absolute runs (padded to an even length) for mixed stretches, end-of-line after every row but the
// last, then end-of-bitmap.
std::vector<uint8_t> EncodeBmpRle8(const IndexedPicture& picture);

// The encoded run-length data of one row, without its end-of-line pair.
std::vector<uint8_t> EncodeRle8Row(const uint8_t* row, int width);

}  // namespace desksim
