#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/Geometry.h"

namespace layout {

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// The part of a host's client area that its background shows through: the client rectangle less the
// rectangles and triangles its child windows cover.
struct EraseRegion {
    platform::Rect area;
    std::vector<platform::Rect> holes;
    std::vector<std::array<Point, 3>> triangleHoles;

    // Pixel centres decide triangle membership, as a polygon filled with the winding rule does.
    bool Contains(int32_t x, int32_t y) const;
};

// Where the background is painted.
class BackgroundCanvas {
  public:
    virtual ~BackgroundCanvas() = default;
    virtual void FillBackground(const EraseRegion& region) = 0;
};

}  // namespace layout
