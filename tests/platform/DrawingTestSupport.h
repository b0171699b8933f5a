/*
 * Helpers that let drawing tests state an expected bitmap as rows of text: five named test colors,
 * a converter that turns each pixel into one character, and a wrapper that draws on a fresh white
 * bitmap. Drawn builds the bitmap and its context, runs the caller's drawing, then hands the
 * bitmap to Picture. A test can then compare the returned rows with a literal picture.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/DrawContext.h"

namespace drawing_test {

constexpr platform::ColorRef kWhite = platform::MakeColorRef(255, 255, 255);
constexpr platform::ColorRef kBlack = platform::MakeColorRef(0, 0, 0);
constexpr platform::ColorRef kRed = platform::MakeColorRef(255, 0, 0);
constexpr platform::ColorRef kGreen = platform::MakeColorRef(0, 255, 0);
constexpr platform::ColorRef kBlue = platform::MakeColorRef(0, 0, 255);

// A bitmap as rows of characters: '.' white, '#' black, 'r' red, 'g' green, 'b' blue, '?' anything else.
inline std::vector<std::string> Picture(const platform::Bitmap& bitmap) {
    // Built once, on the first call. Keys are packed pixel values, so a pixel matches only if it
    // equals one of the five colors exactly; any blended or antialiased pixel shows as '?'.
    static const std::map<uint32_t, char> legend{{platform::PixelFromColorRef(kWhite), '.'},
                                                 {platform::PixelFromColorRef(kBlack), '#'},
                                                 {platform::PixelFromColorRef(kRed), 'r'},
                                                 {platform::PixelFromColorRef(kGreen), 'g'},
                                                 {platform::PixelFromColorRef(kBlue), 'b'}};
    std::vector<std::string> rows;
    // Rows run top to bottom and characters left to right, so rows[y][x] is the pixel at (x, y).
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            const auto found = legend.find(bitmap.PixelAt(x, y));
            row += found == legend.end() ? '?' : found->second;
        }
        rows.push_back(row);
    }
    return rows;
}

// A white bitmap of the size, drawn on by `draw`, as a picture.
inline std::vector<std::string> Drawn(int32_t width, int32_t height,
                                      const std::function<void(platform::DrawContext&)>& draw) {
    platform::Bitmap bitmap(width, height, platform::PixelFromColorRef(kWhite));
    platform::DrawContext dc(bitmap);
    draw(dc);
    return Picture(bitmap);
}

}  // namespace drawing_test
