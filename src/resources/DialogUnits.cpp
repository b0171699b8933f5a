/*
 * Converts dialog units to pixels: DialogBaseUnits comes from the font's measures, and Map and
 * MapSize scale by x/4 and y/8 through MulDiv.
 */
#include "resources/DialogUnits.h"

namespace resources {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t{a} * b;
    const bool negative = (product < 0) != (c < 0);
    const int64_t absProduct = product < 0 ? -product : product;
    const int64_t absDivisor = c < 0 ? -int64_t{c} : int64_t{c};
    // Adding half the divisor rounds halves away from zero: MulDiv(7, 6, 4) gives 42 → 44 / 4 =
    // 11, and MulDiv(-7, 6, 4) gives -11.
    const int64_t rounded = (absProduct + absDivisor / 2) / absDivisor;
    return static_cast<int32_t>(negative ? -rounded : rounded);
}

DialogBaseUnits DialogBaseUnits::FromFont(int32_t alphabetWidth, int32_t height) {
    // Rounds the mean width of the 52 letters: alphabetWidth 312 gives (12 + 1) / 2 = 6.
    return DialogBaseUnits{(alphabetWidth / 26 + 1) / 2, height};
}

platform::Rect DialogBaseUnits::Map(int32_t left, int32_t top, int32_t cx, int32_t cy) const {
    return platform::Rect{MulDiv(left, x, 4), MulDiv(top, y, 8), MulDiv(left + cx, x, 4),
                          MulDiv(top + cy, y, 8)};
}

platform::Size DialogBaseUnits::MapSize(int32_t cx, int32_t cy) const {
    return platform::Size{MulDiv(cx, x, 4), MulDiv(cy, y, 8)};
}

}  // namespace resources
