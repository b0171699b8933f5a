/*
 * Compresses an indexed picture into an 8-bit run-length Windows bitmap. EncodeRle8Row turns one
 * row into encoded runs (count, index) and absolute runs, using RepeatLength to measure how far a
 * value repeats. EncodeBmpRle8 checks the picture, encodes the rows bottom-up with end-of-line and
 * end-of-bitmap markers, and then writes the file header, the info header and the palette ahead of
 * that data.
 */
#include "BmpRle8.h"

#include <stdexcept>

#include "ByteWriter.h"

namespace desksim {

namespace {

// The count of a run fits in one byte.
constexpr int kMaxRun = 255;
// A stretch shorter than this goes out as single-pixel encoded runs: an absolute run needs three pixels.
constexpr int kMinAbsolute = 3;

// Counts equal pixels from start, the pixel itself included, stopping at the row end or at
// kMaxRun; for the row 5 5 5 7, start 0 gives 3 and start 3 gives 1.
int RepeatLength(const uint8_t* row, int start, int width) {
    int length = 1;
    while (start + length < width && length < kMaxRun && row[start + length] == row[start]) {
        ++length;
    }
    return length;
}

}  // namespace

std::vector<uint8_t> EncodeRle8Row(const uint8_t* row, int width) {
    std::vector<uint8_t> out;
    int x = 0;
    while (x < width) {
        const int repeat = RepeatLength(row, x, width);
        // A repeat becomes one encoded pair: 4 4 4 9 begins with the bytes 3 4.
        if (repeat >= 2) {
            out.push_back(static_cast<uint8_t>(repeat));
            out.push_back(row[x]);
            x += repeat;
            continue;
        }
        // Gather pixels until a repeat of two or more begins.
        int end = x;
        // Stops where a repeat begins, so that repeat is left as an encoded run for the next pass;
        // 1 2 3 3 from 0 gathers 1 2, a count of 2.
        while (end < width && end - x < kMaxRun && RepeatLength(row, end, width) < 2) {
            ++end;
        }
        const int count = end - x;
        // A 0 followed by 0, 1 or 2 is an escape (end of line, end of bitmap, delta), so short
        // stretches go out as pairs with a count of 1: the 1 2 above becomes 1 1 1 2.
        if (count < kMinAbsolute) {
            for (int i = x; i < end; ++i) {
                out.push_back(1);
                out.push_back(row[i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<uint8_t>(count));
            out.insert(out.end(), row + x, row + end);
            // An absolute run must end on a 16-bit boundary, so an odd count gets one pad byte.
            if (count % 2 != 0) {
                out.push_back(0);
            }
        }
        x = end;
    }
    return out;
}

std::vector<uint8_t> EncodeBmpRle8(const IndexedPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 || picture.palette.empty() ||
        picture.palette.size() > 256 ||
        picture.indices.size() != static_cast<size_t>(picture.width) * picture.height) {
        throw std::invalid_argument("not a valid indexed picture");
    }
    std::vector<uint8_t> data;
    // Row y starts at y * width; going from height - 1 down to 0 stores the bottom row first, as
    // the positive height in the header requires.
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::vector<uint8_t> row =
            EncodeRle8Row(picture.indices.data() + static_cast<size_t>(y) * picture.width, picture.width);
        data.insert(data.end(), row.begin(), row.end());
        data.push_back(0);
        // 0 0 ends each row; 0 1 after the top row ends the bitmap.
        data.push_back(y == 0 ? 1 : 0);
    }

    const auto colours = static_cast<uint32_t>(picture.palette.size());
    // A 14-byte file header, a 40-byte info header and 4 bytes per colour: with 15 colours the
    // pixels start at 14 + 40 + 60 = 114.
    const uint32_t pixelOffset = 14 + 40 + 4 * colours;
    ByteWriter file;
    file.U8('B');
    file.U8('M');
    file.U32(pixelOffset + static_cast<uint32_t>(data.size()));
    file.U16(0);
    file.U16(0);
    file.U32(pixelOffset);
    file.U32(40);
    file.S32(picture.width);
    file.S32(picture.height);  // positive: rows stored bottom-up
    file.U16(1);
    file.U16(8);
    file.U32(1);  // run-length, 8 bits
    file.U32(static_cast<uint32_t>(data.size()));
    file.S32(2835);
    file.S32(2835);
    file.U32(colours);
    file.U32(0);
    // Each palette entry is stored blue, green, red, then a zero byte.
    for (const Rgb& colour : picture.palette) {
        file.U8(colour.blue);
        file.U8(colour.green);
        file.U8(colour.red);
        file.U8(0);
    }
    file.Bytes(data);
    return file.Take();
}

}  // namespace desksim
