#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/Geometry.h"

// The part of the surface a frame has changed, in surface pixels: a few rectangles, so that only they
// are copied to the window and repainted. It may hold more than was changed, never less. Rectangles that
// overlap or sit side by side are merged as they come, the closest pair when there are too many, and the
// whole surface once they cover most of it (one copy is then cheaper than several).
class CDamageRegion {
  public:
    static constexpr size_t MAX_RECTS = 4;

    // Adds the part of `rect` inside `bounds` (the surface).
    void Add(const platform::Rect& rect, const platform::Rect& bounds);
    void Clear() { m_count = 0; }
    bool IsEmpty() const { return m_count == 0; }
    std::span<const platform::Rect> Rects() const { return {m_rects.data(), m_count}; }

  private:
    void Remove(size_t index);

    std::array<platform::Rect, MAX_RECTS> m_rects{};
    size_t m_count = 0;
};
