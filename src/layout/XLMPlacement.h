#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "layout/XLMMinMaxInfo.h"
#include "platform/Geometry.h"
#include "platform/Profile.h"

// The computations behind a layout dialog's placement: the record in the profile, and the rules that
// keep a window on the screen and within its tree's limits. Every function that takes a window and a
// client rectangle changes them together, edge for edge.
namespace layout {

inline constexpr const char* kPlacementSection = "XLMData";
// What a missing entry reads as.
inline constexpr int32_t kMissingPlacementEntry = -32760;
// No window is dragged larger than this, whatever a stretchable tree says.
inline constexpr int32_t kMaxTrackingSize = 5000;

// "XLMDLG_" + name + suffix ("_Left", "_Top", "_Right", "_Bottom").
std::string PlacementEntryName(const std::string& name, const char* suffix);

// The saved outer rectangle, or nothing when the record is missing or not a rectangle.
std::optional<platform::Rect> LoadPlacement(const platform::Profile& profile, const std::string& name);
// Writes the four entries in one batch, so the record is never half old, half new.
bool SavePlacement(platform::Profile& profile, const std::string& name, const platform::Rect& window);

// Takes the saved rectangle's edges into the window; the client area grows and shrinks with them.
bool ApplySavedPlacement(platform::Rect& window, platform::Rect& client, const platform::Rect& saved);

// Shifts the window into the work area (right, bottom, left, top, in this order); with shrink, a
// window still larger than the work area is then cut to it.
bool KeepInWorkArea(platform::Rect& window, platform::Rect& client, const platform::Rect& workArea,
                    bool shrink);

// Widens, heightens, narrows or lowers the client area (and the window by the same amount) to the
// tree's limits.
bool FitToLimits(platform::Rect& window, platform::Rect& client, const CXLMMinMaxInfo& limits);

// The sizes the user may drag the outer window to.
struct TrackingSize {
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    int32_t maxWidth = 0;
    int32_t maxHeight = 0;
    bool operator==(const TrackingSize&) const = default;
};

// Nothing while the client area is empty in both directions (not yet created, or minimised).
std::optional<TrackingSize> ComputeTrackingSize(const platform::Rect& client, const platform::Rect& window,
                                                const CXLMMinMaxInfo& root, int32_t marginX, int32_t marginY);

// The same limits for the client area alone (what a toolkit that sizes the client area wants).
TrackingSize ClientTrackingSize(const TrackingSize& outer, const platform::Rect& client,
                                const platform::Rect& window);

}  // namespace layout
