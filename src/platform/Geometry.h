/*
 * Plain pixel value types. Rect keeps exclusive right and bottom edges, so Width and Height are
 * plain differences and Contains excludes those edges. Intersect returns the all-zero Rect
 * whenever the overlap is empty: {0,0,10,10} with {10,0,20,10} gives {0,0,0,0}.
 */
#pragma once
#include <algorithm>
#include <cstdint>

namespace platform {

// A rectangle with exclusive right and bottom edges, as window client areas are measured.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom)};
        if (r.IsEmpty()) return Rect{};
        return r;
    }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Size&) const = default;
};

}  // namespace platform
