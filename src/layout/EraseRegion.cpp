/*
 * Decides whether a pixel is background. A pixel inside the area is background unless a rectangle
 * hole or a triangle hole covers it, and a pixel outside the area never is. Triangle tests use
 * pixel centres in doubled integer coordinates, so no fractions arise.
 */
#include "layout/EraseRegion.h"

namespace layout {

namespace {

// Twice the signed area of (a, b, c), taken at doubled coordinates so pixel centres stay integral.
int64_t Cross(const Point& a, const Point& b, int64_t px, int64_t py) {
    // The products are taken in 64 bits, so doubled 32-bit coordinates cannot overflow.
    return (int64_t{b.x} * 2 - a.x * 2) * (py - a.y * 2) - (int64_t{b.y} * 2 - a.y * 2) * (px - a.x * 2);
}

bool TriangleCovers(const std::array<Point, 3>& t, int32_t x, int32_t y) {
    // The centre of pixel (x, y) is (x + 0.5, y + 0.5), which doubles to the odd integers (2x + 1,
    // 2y + 1).
    const int64_t px = int64_t{x} * 2 + 1;
    const int64_t py = int64_t{y} * 2 + 1;
    const int64_t d1 = Cross(t[0], t[1], px, py);
    const int64_t d2 = Cross(t[1], t[2], px, py);
    const int64_t d3 = Cross(t[2], t[0], px, py);
    const bool anyNegative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool anyPositive = d1 > 0 || d2 > 0 || d3 > 0;
    // A centre is covered when no two edge tests have opposite signs, so either vertex order works
    // and centres on an edge count. For (0,0), (4,0), (0,4) and pixel (1,1), the tests give 24, 16
    // and 24, so the pixel is covered.
    return !(anyNegative && anyPositive);
}

}  // namespace

bool EraseRegion::Contains(int32_t x, int32_t y) const {
    // The cheap rectangle test runs first, and points outside the area skip the hole checks.
    if (!area.Contains(x, y))
        return false;
    for (const platform::Rect& hole : holes) {
        if (hole.Contains(x, y))
            return false;
    }
    for (const auto& triangle : triangleHoles) {
        if (TriangleCovers(triangle, x, y))
            return false;
    }
    return true;
}

}  // namespace layout
