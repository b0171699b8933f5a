/*
 * Keeps a dialog's saved outer rectangle in the profile and fits the window to the screen and to
 * its tree's limits. The adjusting functions move the outer window and its client rectangle
 * together: each edge change of the window is applied by the same amount to the client's right or
 * bottom edge, while the client's left and top stay put. Callers usually load, apply, keep in the
 * work area and fit to limits in turn, each step reporting whether it changed anything.
 */
#include "layout/XLMPlacement.h"

#include <algorithm>

namespace layout {

namespace {

constexpr const char* kLeft = "_Left";
constexpr const char* kTop = "_Top";
constexpr const char* kRight = "_Right";
constexpr const char* kBottom = "_Bottom";

}  // namespace

std::string PlacementEntryName(const std::string& name, const char* suffix) {
    return "XLMDLG_" + name + suffix;
}

std::optional<platform::Rect> LoadPlacement(const platform::Profile& profile, const std::string& name) {
    auto read = [&](const char* suffix) {
        return profile.GetInt(kPlacementSection, PlacementEntryName(name, suffix), kMissingPlacementEntry);
    };
    // Each of the four entries reads as kMissingPlacementEntry when absent, so a half-written
    // record shows up as out-of-range values rather than zeros.
    const platform::Rect r{read(kLeft), read(kTop), read(kRight), read(kBottom)};
    // Top must be strictly above the missing value: an absent Top alone makes the record invalid.
    const bool valid = r.left >= kMissingPlacementEntry && r.right >= kMissingPlacementEntry &&
                       r.left < r.right && r.top > kMissingPlacementEntry &&
                       r.bottom >= kMissingPlacementEntry && r.top < r.bottom;
    // Besides the missing-value checks, the record must have positive width and height; a saved
    // rectangle with left equal to right is rejected.
    if (!valid)
        return std::nullopt;
    return r;
}

bool SavePlacement(platform::Profile& profile, const std::string& name, const platform::Rect& window) {
    // All four writes go to the profile only when the batch commits, and the commit's result is
    // the return value.
    platform::Profile::Batch batch = profile.BeginBatch();
    batch.WriteString(kPlacementSection, PlacementEntryName(name, kLeft), std::to_string(window.left));
    batch.WriteString(kPlacementSection, PlacementEntryName(name, kTop), std::to_string(window.top));
    batch.WriteString(kPlacementSection, PlacementEntryName(name, kRight), std::to_string(window.right));
    batch.WriteString(kPlacementSection, PlacementEntryName(name, kBottom), std::to_string(window.bottom));
    return batch.Commit();
}

bool ApplySavedPlacement(platform::Rect& window, platform::Rect& client, const platform::Rect& saved) {
    bool changed = false;
    if (saved.left != window.left) {
        client.right += window.left - saved.left;
        window.left = saved.left;
        changed = true;
    }
    if (saved.top != window.top) {
        client.bottom += window.top - saved.top;
        window.top = saved.top;
        changed = true;
    }
    if (saved.right != window.right) {
        client.right += saved.right - window.right;
        window.right = saved.right;
        changed = true;
    }
    if (saved.bottom != window.bottom) {
        client.bottom += saved.bottom - window.bottom;
        window.bottom = saved.bottom;
        changed = true;
    }
    return changed;
}

// Right and bottom are pulled in first, then left and top, so a window wider than the work area
// ends up aligned to the left edge. Example: work 0..800, window 100..1000; the right shift of
// -200 gives -100..800, the left shift of +100 gives 0..900, and with shrink the window is cut to
// 0..800 and client.right drops by 100.
bool KeepInWorkArea(platform::Rect& window, platform::Rect& client, const platform::Rect& work, bool shrink) {
    const platform::Rect before = window;
    auto shiftX = [&](int32_t dx) {
        window.left += dx;
        window.right += dx;
    };
    auto shiftY = [&](int32_t dy) {
        window.top += dy;
        window.bottom += dy;
    };
    if (window.right > work.right)
        shiftX(work.right - window.right);
    if (window.bottom > work.bottom)
        shiftY(work.bottom - window.bottom);
    if (window.left < work.left)
        shiftX(work.left - window.left);
    if (window.top < work.top)
        shiftY(work.top - window.top);
    if (shrink) {
        if (window.Width() > work.Width()) {
            client.right -= window.right - work.right;
            window.right = work.right;
        }
        if (window.Height() > work.Height()) {
            client.bottom -= window.bottom - work.bottom;
            window.bottom = work.bottom;
        }
    }
    return window != before;
}

// Minimums are applied before maximums, so when a tree's minimum exceeds its maximum the maximum
// wins: width 100, min 300, max 200 ends at 200. The window's right or bottom edge moves by the
// client's change.
bool FitToLimits(platform::Rect& window, platform::Rect& client, const CXLMMinMaxInfo& limits) {
    bool changed = false;
    auto setWidth = [&](int32_t width) {
        window.right += width - client.Width();
        client.right = client.left + width;
        changed = true;
    };
    auto setHeight = [&](int32_t height) {
        window.bottom += height - client.Height();
        client.bottom = client.top + height;
        changed = true;
    };
    if (client.Width() < limits.m_nMinWidth)
        setWidth(limits.m_nMinWidth);
    if (client.Height() < limits.m_nMinHeight)
        setHeight(limits.m_nMinHeight);
    if (client.Width() > limits.m_nMaxWidth)
        setWidth(limits.m_nMaxWidth);
    if (client.Height() > limits.m_nMaxHeight)
        setHeight(limits.m_nMaxHeight);
    return changed;
}

// The frame is whatever the window adds around the client; the margins count on both sides.
// Example: root min width 200, window 220 wide, client 200, marginX 5 gives minWidth 200 + 20 + 10
// = 230. An unbounded maximum of 9999 plus the frame is capped at kMaxTrackingSize, while minimums
// are never capped.
std::optional<TrackingSize> ComputeTrackingSize(const platform::Rect& client, const platform::Rect& window,
                                                const CXLMMinMaxInfo& root, int32_t marginX,
                                                int32_t marginY) {
    if (client.Width() <= 0 && client.Height() <= 0)
        return std::nullopt;
    const int32_t frameWidth = window.Width() - client.Width();
    const int32_t frameHeight = window.Height() - client.Height();
    TrackingSize t;
    t.minWidth = root.m_nMinWidth + frameWidth + 2 * marginX;
    t.minHeight = root.m_nMinHeight + frameHeight + 2 * marginY;
    t.maxWidth = std::min(root.m_nMaxWidth + frameWidth + 2 * marginX, kMaxTrackingSize);
    t.maxHeight = std::min(root.m_nMaxHeight + frameHeight + 2 * marginY, kMaxTrackingSize);
    return t;
}

// Subtracts only the frame, so the margins added by ComputeTrackingSize stay in the client limits.
TrackingSize ClientTrackingSize(const TrackingSize& outer, const platform::Rect& client,
                                const platform::Rect& window) {
    const int32_t frameWidth = window.Width() - client.Width();
    const int32_t frameHeight = window.Height() - client.Height();
    return TrackingSize{outer.minWidth - frameWidth, outer.minHeight - frameHeight,
                        outer.maxWidth - frameWidth, outer.maxHeight - frameHeight};
}

}  // namespace layout
