#pragma once
#include <cstdint>
#include <optional>

#include "platform/Geometry.h"

// How the remote screen is shown in the display area: one remote pixel per pixel, centred (and cut when
// the area is smaller), or uniformly scaled to the largest size that fits, centred. A desk whose screen
// follows the window has the area's own size, which both modes show unscaled.
enum class ScaleMode { ActualPixels, FitToWindow };

// The least display area Fit to Window asks of the layout: the remote screen no longer has to fit whole.
constexpr int32_t FIT_MINIMUM_WIDTH = 640;
constexpr int32_t FIT_MINIMUM_HEIGHT = 480;

// Where the remote screen's picture lies in a display area of `area` size. Actual Pixels gives the
// remote size at ((W − w) / 2, (H − h) / 2), negative when it is cut; Fit to Window gives whole pixels,
// the other side rounded to the nearest, never beyond the area. Empty when either size is.
platform::Rect PlaceRemoteScreen(platform::Size area, platform::Size remote, ScaleMode mode);

struct RemotePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const RemotePoint&) const = default;
};

// The remote pixel under the window pixel (x, y) for a picture placed at `picture`: the source pixel the
// centre of that window pixel falls on. Nothing outside the picture: a press in the border sends nothing.
std::optional<RemotePoint> RemotePointAt(const platform::Rect& picture, platform::Size remote, int32_t x,
                                         int32_t y);

// The same with (x, y) first held to the picture's edge pixels, for the drags and the release of a touch
// that began inside it. (0, 0) for an empty picture.
RemotePoint ClampedRemotePoint(const platform::Rect& picture, platform::Size remote, int32_t x, int32_t y);
