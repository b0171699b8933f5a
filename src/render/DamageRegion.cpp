#include "render/DamageRegion.h"

namespace {

int64_t Area(const platform::Rect& r) {
    return int64_t{r.Width()} * r.Height();
}

platform::Rect Bounding(const platform::Rect& a, const platform::Rect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Two rectangles are worth one when their bounding box wastes at most a quarter of what they cover:
// neighbouring buttons and the labels on them merge, two corners of the screen do not.
bool WorthMerging(const platform::Rect& a, const platform::Rect& b) {
    return Area(Bounding(a, b)) * 4 <= (Area(a) + Area(b)) * 5;
}

bool Contains(const platform::Rect& outer, const platform::Rect& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

void CDamageRegion::Remove(size_t index) {
    m_rects[index] = m_rects[m_count - 1];
    --m_count;
}

void CDamageRegion::Add(const platform::Rect& rect, const platform::Rect& bounds) {
    platform::Rect added = rect.Intersect(bounds);
    if (added.IsEmpty())
        return;
    // Merging grows the rectangle, which may then be worth merging with another: go round until not.
    for (size_t i = 0; i < m_count;) {
        if (Contains(m_rects[i], added))
            return;
        if (Contains(added, m_rects[i]) || WorthMerging(m_rects[i], added)) {
            added = Bounding(m_rects[i], added);
            Remove(i);
            i = 0;
            continue;
        }
        ++i;
    }
    while (m_count == MAX_RECTS) {
        size_t closest = 0;
        int64_t leastGrowth = INT64_MAX;
        for (size_t i = 0; i < m_count; ++i) {
            const int64_t growth = Area(Bounding(m_rects[i], added)) - Area(m_rects[i]);
            if (growth < leastGrowth) {
                leastGrowth = growth;
                closest = i;
            }
        }
        added = Bounding(m_rects[closest], added);
        Remove(closest);
    }
    m_rects[m_count++] = added;
    int64_t covered = 0;
    for (size_t i = 0; i < m_count; ++i)
        covered += Area(m_rects[i]);
    if (covered * 4 >= Area(bounds) * 3) {
        m_rects[0] = bounds;
        m_count = 1;
    }
}
