#pragma once
#include <cstdint>

#include "platform/Geometry.h"

namespace resources {

// a * b / c rounded to the nearest integer, halves away from zero, as the window system's MulDiv does;
// -1 when c is 0.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// The pixel size of four horizontal and eight vertical dialog units, from the dialog's real font.
struct DialogBaseUnits {
    int32_t x = 0;
    int32_t y = 0;

    // alphabetWidth: the advance of "A".."Z" followed by "a".."z"; height: the font's cell height.
    static DialogBaseUnits FromFont(int32_t alphabetWidth, int32_t height);

    // Each edge is converted on its own, so neighbouring rectangles stay neighbours.
    platform::Rect Map(int32_t x, int32_t y, int32_t cx, int32_t cy) const;
    platform::Size MapSize(int32_t cx, int32_t cy) const;
};

}  // namespace resources
