/*
 * Builds the fixed byte inputs the benchmarks feed: RGBA pictures, palette-index screens packed as
 * plain or run-length 8-bit BMP files, a font block, drawing-command frames, and a mixed packet
 * stream. Put16 and Put32 append little-endian values. Patch32 later overwrites a size slot, so
 * the file builders append headers first and patch the lengths once the body is complete. Each
 * command built through GfxStream passes through Command, which writes a code, a one-byte operand
 * length and the operands. Frames are built as Begin, commands, End, Stop. MakeMixedStream wraps
 * batches, pings and an upload with Packet and repeats them in rounds.
 */
#include "BenchInputs.h"

#include <algorithm>

namespace bench {

namespace {

// Low byte first; only the low 16 bits survive, so 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Low half then high half, so 54 + 4 * 256 = 1078 is written as 36 04 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Rewrites four bytes in the same little-endian order; `at + 3` must already lie inside `out`,
// because operator[] does not grow the vector.
void Patch32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

// A fixed linear congruential sequence: the same "random" bytes in every run.
class Sequence {
  public:
    // Seeded once per use, so the noise depends only on the start value and on the order of Next
    // calls.
    explicit Sequence(uint32_t start) : m_state(start) {}
    uint32_t Next() {
        // Unsigned arithmetic wraps modulo 2^32, so the state never overflows into undefined
        // behaviour.
        m_state = m_state * 1103515245u + 12345u;
        // Returns the upper 16 bits, a value from 0 to 65535; callers keep only its low byte.
        return m_state >> 16;
    }

  private:
    uint32_t m_state;
};

// File header and information header of a BMP file whose pixels start right after its colour table.
std::vector<uint8_t> BmpHeaders(int32_t width, int32_t height, uint16_t bitsPerPixel, uint32_t compression,
                                uint32_t colours) {
    // A 14-byte file header plus a 40-byte information header gives the 54 bytes that the pixel
    // offset below adds to the colour table.
    std::vector<uint8_t> file = {'B', 'M'};
    Put32(file, 0);  // file size, patched by the caller
    Put32(file, 0);
    // The pixel data offset; with 256 colours it is 54 + 1024 = 1078.
    Put32(file, 54 + 4 * colours);
    Put32(file, 40);
    Put32(file, static_cast<uint32_t>(width));
    // A positive height means the rows are stored bottom-up, which is why both file builders walk
    // `indexes` from its last row.
    Put32(file, static_cast<uint32_t>(height));
    Put16(file, 1);
    Put16(file, bitsPerPixel);
    Put32(file, compression);
    // The image-size field at offset 34; it is left 0 here, and only Bmp8RleFile patches it.
    Put32(file, 0);
    // The horizontal and vertical resolution fields, in pixels per metre.
    Put32(file, 2835);
    Put32(file, 2835);
    Put32(file, colours);
    Put32(file, 0);
    // Entries are blue, green, red, zero; the casts wrap, so entry 3 is blue 111, green 17 (273 −
    // 256) and red 252.
    for (uint32_t i = 0; i < colours; ++i) {
        file.push_back(static_cast<uint8_t>(i * 37));   // blue
        file.push_back(static_cast<uint8_t>(i * 91));   // green
        file.push_back(static_cast<uint8_t>(255 - i));  // red
        file.push_back(0);
    }
    return file;
}

}  // namespace

// Rows run top-down, 4 bytes per pixel in R, G, B, A order, and the vector is reserved to exactly
// width × height × 4.
std::vector<uint8_t> RgbaPicture(int32_t width, int32_t height, int32_t transparentEvery) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    // On 1024 × 768, corner is 128, so (100, 27) is cut (sum 127) while (100, 28) stays opaque;
    // each of the four corners loses a triangle.
    const int32_t corner = std::min(width, height) / 6;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const int32_t fromEdgeX = std::min(x, width - 1 - x);
            const int32_t fromEdgeY = std::min(y, height - 1 - y);
            const bool cornerCut = fromEdgeX + fromEdgeY < corner;
            // Holes follow the linear pixel index, so with 7 the pixels 0, 7, 14, … are
            // transparent and the pattern crosses row ends.
            const bool hole = transparentEvery > 0 && (y * width + x) % transparentEvery == 0;
            // Red ramps from 0 at the left to 255 at the right: 1023 × 255 / 1023 = 255; max(1, …)
            // avoids a division by zero when width is 1.
            pixels.push_back(static_cast<uint8_t>(x * 255 / std::max(1, width - 1)));
            pixels.push_back(static_cast<uint8_t>(y * 255 / std::max(1, height - 1)));
            pixels.push_back(static_cast<uint8_t>((x + y) & 0xFF));
            // Alpha is only ever 0 or 255.
            pixels.push_back(cornerCut || hole ? 0 : 255);
        }
    }
    return pixels;
}

// Rows run top-down, one byte per pixel.
std::vector<uint8_t> ScreenIndexes(int32_t width, int32_t height) {
    constexpr int32_t kCellWidth = 64, kCellHeight = 32;
    // Zero-initialised, though every element is assigned below.
    std::vector<uint8_t> indexes(static_cast<size_t>(width) * static_cast<size_t>(height));
    Sequence noise(99);
    // Rounded up, so a partial cell at the right edge still gets its own number; 1024 gives 16
    // cells across.
    const int32_t cellsAcross = (width + kCellWidth - 1) / kCellWidth;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Cells are numbered row-major; on 1024 × 768 they run from 0 to 383.
            const int32_t cell = (y / kCellHeight) * cellsAcross + x / kCellWidth;
            // The first column and first row of every 64 × 32 cell are border pixels with index 1.
            const bool border = x % kCellWidth == 0 || y % kCellHeight == 0;
            uint8_t index = 0;
            if (border)
                index = 1;
            else if (cell % 5 == 4)
                index = static_cast<uint8_t>(noise.Next());
            else
                index = static_cast<uint8_t>(20 + cell % 200);
            indexes[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = index;
        }
    }
    return indexes;
}

std::vector<uint8_t> Bmp8File(const std::vector<uint8_t>& indexes, int32_t width, int32_t height) {
    std::vector<uint8_t> file = BmpHeaders(width, height, 8, 0, 256);
    // Each BMP row is padded to a multiple of 4 bytes: width 1024 stays 1024, and width 5 becomes
    // 8.
    const size_t rowBytes = (static_cast<size_t>(width) + 3) / 4 * 4;
    for (int32_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* row =
            indexes.data() + static_cast<size_t>(height - 1 - fileRow) * static_cast<size_t>(width);
        file.insert(file.end(), row, row + width);
        // The padding bytes are zeros.
        file.resize(file.size() + rowBytes - static_cast<size_t>(width), 0);
    }
    // Only now is the total length known, so the file-size field at offset 2 is filled in last.
    Patch32(file, 2, static_cast<uint32_t>(file.size()));
    return file;
}

std::vector<uint8_t> Bmp8RleFile(const std::vector<uint8_t>& indexes, int32_t width, int32_t height) {
    std::vector<uint8_t> file = BmpHeaders(width, height, 8, 1, 256);
    // Counts the bytes equal to row[x] from x onward, stopping at the row end or at `limit`; the
    // result is at least 1.
    const auto runAt = [&](const uint8_t* row, int32_t x, int32_t limit) {
        int32_t run = 1;
        while (x + run < width && run < limit && row[x + run] == row[x])
            ++run;
        return run;
    };
    for (int32_t fileRow = 0; fileRow < height; ++fileRow) {
        const uint8_t* row =
            indexes.data() + static_cast<size_t>(height - 1 - fileRow) * static_cast<size_t>(width);
        int32_t x = 0;
        while (x < width) {
            // Capped at 255 because the count has to fit in one byte.
            const int32_t run = runAt(row, x, 255);
            // Runs of three or more become an encoded pair: count, then index.
            if (run >= 3) {
                file.push_back(static_cast<uint8_t>(run));
                file.push_back(row[x]);
                x += run;
                continue;
            }
            const int32_t start = x;
            // Collects pixels until a run of three begins, or until 255 have been taken, so the
            // run is encoded on the next pass. For 5 5 7 8 8 8 this takes 5 5 7 and stops at the
            // first 8. Since `run` was below 3, at least one pixel is always taken.
            while (x < width && x - start < 255 && runAt(row, x, 3) < 3)
                ++x;
            const int32_t literal = x - start;
            // Absolute mode needs at least three bytes, because 0 followed by 0, 1 or 2 is an
            // escape (end of line, end of bitmap, delta) in RLE8.
            if (literal >= 3) {
                file.push_back(0);
                file.push_back(static_cast<uint8_t>(literal));
                file.insert(file.end(), row + start, row + x);
                // Absolute data is padded to an even length; the 5 5 7 example becomes 0 3 5 5 7
                // 0.
                if (literal & 1)
                    file.push_back(0);
            } else {
                // One or two leftover pixels are written as runs of length 1.
                for (int32_t i = start; i < x; ++i) {
                    file.push_back(1);
                    file.push_back(row[i]);
                }
            }
        }
        // End of line, written after every row.
        file.push_back(0);
        file.push_back(0);
    }
    // End of bitmap.
    file.push_back(0);
    file.push_back(1);
    Patch32(file, 2, static_cast<uint32_t>(file.size()));
    // The image-size field holds the compressed pixel bytes, which is everything after the
    // 1078-byte headers and colour table.
    Patch32(file, 34, static_cast<uint32_t>(file.size() - (54 + 4 * 256)));
    return file;
}

// The fixed area spans 1035 bytes: byte 8 is the space width, byte 9 the height, bytes 11–266 the
// glyph widths, bytes 267–522 a 1 for each glyph, and bytes 523–1034 a two-byte little-endian
// offset per glyph into the bit data that follows.
std::vector<uint8_t> FontBlock(uint8_t height) {
    constexpr size_t kTables = 1035;
    std::vector<uint8_t> block(kTables, 0);
    block[8] = 4;  // space width
    block[9] = height;
    std::vector<uint8_t> bits;
    for (int c = 0; c < 256; ++c) {
        // The glyph widths cycle through 5 to 12.
        const int width = 5 + c % 8;
        block[11 + static_cast<size_t>(c)] = static_cast<uint8_t>(width);
        block[267 + static_cast<size_t>(c)] = 1;
        // The offsets are only 16 bits wide; at height 14 the bit data totals 3904 bytes, so each
        // offset fits.
        block[523 + 2 * static_cast<size_t>(c)] = static_cast<uint8_t>(bits.size());
        block[524 + 2 * static_cast<size_t>(c)] = static_cast<uint8_t>(bits.size() >> 8);
        // A box with a diagonal stroke: ink on about a third of the cell, as a real glyph has.
        const size_t first = bits.size();
        // Each glyph starts on a byte boundary and holds width × height bits, rounded up: width 5
        // at height 14 is 70 bits, or 9 bytes.
        bits.resize(first + (static_cast<size_t>(width) * height + 7) / 8, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool ink =
                    x == 0 || y == 1 || y == height - 2 || x == width - 2 || x == (y + c) % width;
                if (!ink)
                    continue;
                const size_t k = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
                // Bits are packed row-major with the most significant bit first: k = 9 sets mask
                // 0x40 in byte 1.
                bits[first + k / 8] |= static_cast<uint8_t>(0x80u >> (k % 8));
            }
        }
    }
    block.insert(block.end(), bits.begin(), bits.end());
    return block;
}

// The length is stored in one byte, so the operands must stay within 255 bytes. The method returns
// *this so that calls can be chained, as FaderFrame does.
GfxStream& GfxStream::Command(uint8_t code, const std::vector<uint8_t>& operands) {
    m_bytes.push_back(code);
    m_bytes.push_back(static_cast<uint8_t>(operands.size()));
    m_bytes.insert(m_bytes.end(), operands.begin(), operands.end());
    ++m_commands;
    return *this;
}

// Six bytes in total: the code, the length 4, the index and R, G, B.
GfxStream& GfxStream::Palette(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    return Command(1, {index, red, green, blue});
}

// Nine operand bytes: four 16-bit coordinates, then the colour index.
GfxStream& GfxStream::Line(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint8_t colour) {
    std::vector<uint8_t> operands;
    Put16(operands, x1);
    Put16(operands, y1);
    Put16(operands, x2);
    Put16(operands, y2);
    operands.push_back(colour);
    return Command(17, operands);
}

// Same nine-byte layout as Line, under code 18.
GfxStream& GfxStream::Fill(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t colour) {
    std::vector<uint8_t> operands;
    Put16(operands, left);
    Put16(operands, top);
    Put16(operands, right);
    Put16(operands, bottom);
    operands.push_back(colour);
    return Command(18, operands);
}

// Eleven operand bytes, so each command takes 13 bytes; MakeMixedStream depends on that size.
GfxStream& GfxStream::FillRgb(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom, uint8_t red,
                              uint8_t green, uint8_t blue) {
    std::vector<uint8_t> operands;
    Put16(operands, left);
    Put16(operands, top);
    Put16(operands, right);
    Put16(operands, bottom);
    operands.insert(operands.end(), {red, green, blue});
    return Command(23, operands);
}

// Negative positions go out as their two's-complement 16 bits. The text is NUL-terminated after 14
// fixed bytes, so it must stay within 240 characters.
GfxStream& GfxStream::Text(uint8_t slot, uint8_t colour, uint16_t clipLeft, uint16_t clipTop,
                           uint16_t clipRight, uint16_t clipBottom, int16_t x, int16_t y,
                           const std::string& text) {
    std::vector<uint8_t> operands = {slot, colour};
    Put16(operands, clipLeft);
    Put16(operands, clipTop);
    Put16(operands, clipRight);
    Put16(operands, clipBottom);
    Put16(operands, static_cast<uint16_t>(x));
    Put16(operands, static_cast<uint16_t>(y));
    operands.insert(operands.end(), text.begin(), text.end());
    operands.push_back(0);
    return Command(19, operands);
}

// A 32-bit font id takes the place of the one-byte slot, leaving 238 characters for the text.
GfxStream& GfxStream::FontText(uint32_t fontId, uint8_t colour, uint16_t clipLeft, uint16_t clipTop,
                               uint16_t clipRight, uint16_t clipBottom, int16_t x, int16_t y,
                               const std::string& text) {
    std::vector<uint8_t> operands;
    Put32(operands, fontId);
    operands.push_back(colour);
    Put16(operands, clipLeft);
    Put16(operands, clipTop);
    Put16(operands, clipRight);
    Put16(operands, clipBottom);
    Put16(operands, static_cast<uint16_t>(x));
    Put16(operands, static_cast<uint16_t>(y));
    operands.insert(operands.end(), text.begin(), text.end());
    operands.push_back(0);
    return Command(24, operands);
}

// Twenty operand bytes: id, offsets, position, then a 32-bit width and height.
GfxStream& GfxStream::Tile(uint32_t imageId, uint16_t offsetX, uint16_t offsetY, uint16_t x, uint16_t y,
                           uint32_t width, uint32_t height) {
    std::vector<uint8_t> operands;
    Put32(operands, imageId);
    Put16(operands, offsetX);
    Put16(operands, offsetY);
    Put16(operands, x);
    Put16(operands, y);
    Put32(operands, width);
    Put32(operands, height);
    return Command(22, operands);
}

// Twenty operand bytes; the signed fields are cast to their 16-bit patterns.
GfxStream& GfxStream::Stretch(uint32_t imageId, int16_t x, int16_t y, int16_t width, int16_t height,
                              uint16_t clipX, uint16_t clipY, uint16_t clipWidth, uint16_t clipHeight) {
    std::vector<uint8_t> operands;
    Put32(operands, imageId);
    Put16(operands, static_cast<uint16_t>(x));
    Put16(operands, static_cast<uint16_t>(y));
    Put16(operands, static_cast<uint16_t>(width));
    Put16(operands, static_cast<uint16_t>(height));
    Put16(operands, clipX);
    Put16(operands, clipY);
    Put16(operands, clipWidth);
    Put16(operands, clipHeight);
    return Command(25, operands);
}

// Begin, 16 palette commands, End and Stop make 18 commands and 102 bytes; entry 15 is (240, 75,
// 88) after the casts wrap.
std::vector<uint8_t> PaletteFrame() {
    GfxStream stream;
    stream.Begin();
    for (int i = 0; i < 16; ++i)
        stream.Palette(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 16),
                       static_cast<uint8_t>(255 - i * 12), static_cast<uint8_t>(i * 40));
    stream.End().Stop();
    return stream.Bytes();
}

std::vector<uint8_t> StandardFrame() {
    using Parts = StandardFrameParts;
    GfxStream frame;
    frame.Begin();

    // Fills: the background, a 5 × 4 grid of panels, then buttons 52 × 26 on a 56 × 46 grid.
    frame.FillRgb(0, 0, kScreenWidth - 1, kScreenHeight - 1, 16, 16, 24);
    for (int panel = 0; panel < 20; ++panel) {
        // Five panels across at a 204-pixel pitch and four down at 190; the last panel spans
        // 820–1019 × 574–753.
        const int x = 4 + (panel % 5) * 204, y = 4 + (panel / 5) * 190;
        frame.Fill(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + 199),
                   static_cast<uint16_t>(y + 179), static_cast<uint8_t>(1 + panel % 3));
    }
    // 300 − 21 leaves 279 buttons, so the background and the 20 panels bring the fills to exactly
    // kFills.
    constexpr int kButtons = Parts::kFills - 21;
    for (int button = 0; button < kButtons; ++button) {
        // Eighteen buttons per row; button 278 sits in row 15 at y = 692.
        const int x = 2 + (button % 18) * 56, y = 2 + (button / 18) * 46;
        // Even buttons use palette fills and odd ones use RGB fills whose green is the button
        // number.
        if (button % 2 == 0)
            frame.Fill(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + 51),
                       static_cast<uint16_t>(y + 25), static_cast<uint8_t>(4 + button % 6));
        else
            frame.FillRgb(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + 51),
                          static_cast<uint16_t>(y + 25), 40, static_cast<uint8_t>(button), 90);
    }

    // Lines: 100 separators of 300 pixels, 60 verticals of 200, 40 graph strokes of 150 × 100.
    for (int line = 0; line < Parts::kLines; ++line) {
        // Colours cycle through 10 to 15.
        const uint8_t colour = static_cast<uint8_t>(10 + line % 6);
        if (line < 100) {
            const int x = (line % 3) * 340, y = 7 + (line * 7) % 760;
            frame.Line(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + 299),
                       static_cast<uint16_t>(y), colour);
        } else if (line < 160) {
            // Sixty verticals 17 pixels apart starting at x = 8, each beginning at y = 0, 280 or
            // 560.
            const int x = 8 + (line - 100) * 17, y = ((line - 100) % 3) * 280;
            frame.Line(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x),
                       static_cast<uint16_t>(y + 199), colour);
        } else {
            // From stroke 36 (x = 884) onward, the end x of 149 pixels further lies past 1023.
            const int x = 20 + (line - 160) * 24, y = 300 + (line % 4) * 80;
            frame.Line(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint16_t>(x + 149),
                       static_cast<uint16_t>(y + 99), colour);
        }
    }

    // Labels in the built-in fonts: one per button, clipped to it, then status lines.
    constexpr uint8_t kSlots[] = {0, 1, 2, 6, 7};
    for (int label = 0; label < Parts::kSystemTexts; ++label) {
        const uint8_t slot = kSlots[label % 5];
        // Colours alternate between 14 and 15.
        const uint8_t colour = static_cast<uint8_t>(label % 2 ? 15 : 14);
        if (label < kButtons) {
            // Each of the first 279 labels lies on its button, and its clip rectangle is that
            // button.
            const int x = 2 + (label % 18) * 56, y = 2 + (label / 18) * 46;
            frame.Text(slot, colour, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                       static_cast<uint16_t>(x + 51), static_cast<uint16_t>(y + 25),
                       static_cast<int16_t>(x + 3), static_cast<int16_t>(y + 6),
                       "Cue " + std::to_string(label) + ".5");
        } else {
            const int line = label - kButtons;
            // The remaining 121 status texts sit in four columns of 256 pixels, and y alternates
            // between 736 and 750 every four lines.
            const int x = (line % 4) * 256, y = 736 + (line / 4) % 2 * 14;
            frame.Text(slot, colour, static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                       static_cast<uint16_t>(x + 255), static_cast<uint16_t>(y + 15),
                       static_cast<int16_t>(x + 2), static_cast<int16_t>(y),
                       "Channel " + std::to_string(line) + " at 75%");
        }
    }

    // Texts in the uploaded font, clipped to their panels.
    for (int text = 0; text < Parts::kFontTexts; ++text) {
        const int panel = text % 20;
        const int left = 4 + (panel % 5) * 204, top = 4 + (panel / 5) * 190;
        // Ten texts per panel, 17 pixels apart; text 199 is in panel 19 at y = 574 + 4 + 153 =
        // 731.
        const int y = top + 4 + (text / 20) * 17;
        frame.FontText(Parts::kFontId, static_cast<uint8_t>(text % 16), static_cast<uint16_t>(left),
                       static_cast<uint16_t>(top), static_cast<uint16_t>(left + 200),
                       static_cast<uint16_t>(top + 180), static_cast<int16_t>(left + 6),
                       static_cast<int16_t>(y), "Fixture " + std::to_string(text * 7) + " @ 100");
    }

    // Icons tiled over 128 × 64 areas, half of them with the pattern shifted.
    for (int tile = 0; tile < Parts::kTiles; ++tile) {
        const int x = (tile % 8) * 128, y = 10 + (tile / 8) * 150;
        // Odd tiles shift by (5 × tile) mod 32, so tile 7 shifts by 3; even tiles are not shifted.
        const uint16_t offset = tile % 2 ? static_cast<uint16_t>((tile * 5) % Parts::kTileSide) : 0;
        frame.Tile(Parts::kTileImageIds[tile % 4], offset, offset, static_cast<uint16_t>(x),
                   static_cast<uint16_t>(y), 128, 64);
    }

    // Pictures enlarged 2.5 times into the bottom strip.
    for (int picture = 0; picture < Parts::kStretches; ++picture) {
        // Ten pictures 100 pixels apart at y = 620, each clipped to its own 160 × 120 destination.
        const int x = picture * 100, y = 620;
        frame.Stretch(Parts::kStretchImageIds[picture % 2], static_cast<int16_t>(x), static_cast<int16_t>(y),
                      160, 120, static_cast<uint16_t>(x), static_cast<uint16_t>(y), 160, 120);
    }

    frame.End().Stop();
    return frame.Bytes();
}

std::vector<uint8_t> FaderFrame(int level) {
    using Parts = StandardFrameParts;
    // The strip covers x = 400 to 439.
    constexpr int kLeft = FaderStrip::kLeft, kRight = kLeft + FaderStrip::kWidth - 1;
    GfxStream frame;
    frame.Begin();
    frame.FillRgb(kLeft, 0, kRight, kScreenHeight - 1, 24, 24, 32);
    // The track with its scale, the knob at `level` (0 to 100) and the value and name under it.
    frame.Fill(kLeft + 18, 40, kLeft + 21, 700, 2);
    // Eleven marks from y = 40 to 700, 66 pixels apart, on both sides of the track.
    for (int mark = 0; mark <= 10; ++mark) {
        const uint16_t y = static_cast<uint16_t>(40 + mark * 66);
        frame.Line(kLeft + 8, y, kLeft + 14, y, 12).Line(kLeft + 25, y, kLeft + 31, y, 12);
    }
    // Level 0 puts the knob at y = 700, 100 puts it at 40, and 50 puts it at 370.
    const int knob = 700 - level * 660 / 100;
    frame.Fill(kLeft + 4, static_cast<uint16_t>(knob - 10), kRight - 4, static_cast<uint16_t>(knob + 10), 5);
    frame.Line(kLeft + 6, static_cast<uint16_t>(knob), kRight - 6, static_cast<uint16_t>(knob), 15);
    frame.Text(0, 14, kLeft, 8, kRight, 30, kLeft + 4, 10, "Sub 4");
    frame.FontText(Parts::kFontId, 15, kLeft, 710, kRight + 1, 740, kLeft + 2, 714,
                   std::to_string(level) + "%");
    frame.Text(1, 15, kLeft, 744, kRight, 766, kLeft + 2, 748, "Fade");
    frame.End().Stop();
    return frame.Bytes();
}

// A 16-byte header: four signature bytes, the value 1, the total length including the header, and
// the four type characters. The array's fifth byte, the terminator, is not copied.
std::vector<uint8_t> Packet(const char (&type)[5], const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> packet = {'K', 'Q', '7', 'R'};
    Put32(packet, 1);
    Put32(packet, static_cast<uint32_t>(16 + payload.size()));
    packet.insert(packet.end(), type, type + 4);
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

MixedStream MakeMixedStream(size_t totalBytes) {
    constexpr size_t kBatchPacket = 1024;
    constexpr int32_t kUploadSide = 256;  // 256 × 256 RGBA: 256 KiB of pixels

    // A drawing batch of 1 KiB: fills, padded with a command no code uses, then the stop.
    GfxStream commands;
    commands.Begin();
    // 1024 minus the 16-byte packet header and the 9-byte payload prefix written below leaves 999
    // command bytes.
    const size_t commandBytes = kBatchPacket - 16 - 9;
    // Stops while 17 bytes can still fit after the last fill, keeping 4 bytes for the padding
    // command's header and the stop. From the 2-byte Begin this adds 76 fills, reaching 990 bytes.
    for (int i = 0; commands.Bytes().size() + 13 + 4 <= commandBytes; ++i)
        commands.FillRgb(static_cast<uint16_t>(i * 8), 10, static_cast<uint16_t>(i * 8 + 7), 20, 1, 2, 3);
    std::vector<uint8_t> gfx = commands.Bytes();
    gfx.push_back(4);
    // Here 999 − 991 − 3 gives 5 operand bytes, so the resize, 255 and 0 end the stream at exactly
    // 999.
    gfx.push_back(static_cast<uint8_t>(commandBytes - gfx.size() - 3));
    gfx.resize(commandBytes - 2, 0);
    gfx.push_back(255);
    gfx.push_back(0);
    std::vector<uint8_t> batchPayload;
    Put32(batchPayload, 0);
    batchPayload.push_back(0);
    Put32(batchPayload, static_cast<uint32_t>(gfx.size()));
    batchPayload.insert(batchPayload.end(), gfx.begin(), gfx.end());
    const std::vector<uint8_t> batch = Packet("DGfx", batchPayload);

    const std::vector<uint8_t> pixels = RgbaPicture(kUploadSide, kUploadSide, 7);
    std::vector<uint8_t> uploadPayload;
    Put32(uploadPayload, 0);
    // Twenty-four header bytes precede the 262144 pixel bytes, so the upload packet is 262184
    // bytes.
    Put32(uploadPayload, 42);
    Put32(uploadPayload, static_cast<uint32_t>(pixels.size()));
    Put32(uploadPayload, kUploadSide);
    Put32(uploadPayload, kUploadSide);
    Put32(uploadPayload, 1);
    uploadPayload.insert(uploadPayload.end(), pixels.begin(), pixels.end());
    const std::vector<uint8_t> upload = Packet("ImgU", uploadPayload);

    MixedStream stream;
    // Whole rounds are appended until the total is reached, so the stream can exceed totalBytes by
    // almost one round.
    stream.bytes.reserve(totalBytes + upload.size() + 256 * batch.size());
    uint32_t pingSequence = 0;
    const auto addPings = [&] {
        for (int i = 0; i < 2; ++i) {
            std::vector<uint8_t> payload;
            Put32(payload, 0);
            // The sequence number keeps counting across every round.
            Put32(payload, pingSequence++);
            const std::vector<uint8_t> ping = Packet("DPng", payload);
            stream.bytes.insert(stream.bytes.end(), ping.begin(), ping.end());
            ++stream.pings;
        }
    };
    const auto addBatches = [&] {
        for (int i = 0; i < 128; ++i)
            stream.bytes.insert(stream.bytes.end(), batch.begin(), batch.end());
        stream.batches += 128;
    };
    // Each round adds 256 batches, 4 pings of 24 bytes and one upload, 524424 bytes in all; with
    // totalBytes of 0 no round is added.
    while (stream.bytes.size() < totalBytes) {
        addBatches();
        addPings();
        stream.bytes.insert(stream.bytes.end(), upload.begin(), upload.end());
        ++stream.uploads;
        addBatches();
        addPings();
    }
    stream.packets = stream.batches + stream.uploads + stream.pings;
    return stream;
}

}  // namespace bench
