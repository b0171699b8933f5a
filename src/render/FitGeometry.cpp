/*
 * Links the remote screen to its picture in a display area. PlaceRemoteScreen fixes the picture
 * rectangle. RemotePointAt and ClampedRemotePoint map window pixels back through that same
 * rectangle, so a press lands on the remote pixel drawn there. The products are taken in 64 bits
 * so they cannot overflow.
 */
#include "render/FitGeometry.h"

#include <algorithm>

namespace {

// Round half up of a × b / c, for non-negative values.
int32_t RoundScale(int32_t a, int32_t b, int32_t c) {
    // RoundScale(768, 800, 1024) is (1228800 + 1024) / 2048 = 600. For 5 × 3 / 2, (30 + 2) / 4
    // gives 8, so a half rounds up.
    return static_cast<int32_t>((2 * static_cast<int64_t>(a) * b + c) / (2 * static_cast<int64_t>(c)));
}

// The source index under the centre of picture pixel `offset` of `pictureLength` over `remoteLength`.
int32_t RemoteIndex(int32_t offset, int32_t pictureLength, int32_t remoteLength) {
    // For a picture 800 wide over 1024 remote pixels, offset 0 gives 1024 / 1600 = 0 and offset
    // 799 gives 1599 × 1024 / 1600 = 1023. The result never reaches the remote length.
    return static_cast<int32_t>((2 * static_cast<int64_t>(offset) + 1) * remoteLength /
                                (2 * static_cast<int64_t>(pictureLength)));
}

}  // namespace

platform::Rect PlaceRemoteScreen(platform::Size area, platform::Size remote, ScaleMode mode) {
    if (area.width <= 0 || area.height <= 0 || remote.width <= 0 || remote.height <= 0)
        return platform::Rect{};
    platform::Size shown = remote;
    if (mode == ScaleMode::FitToWindow) {
        // The side that limits the scale fills the area; W × h against H × w compares the two scales.
        if (static_cast<int64_t>(area.width) * remote.height <=
            static_cast<int64_t>(area.height) * remote.width)
            shown =
                platform::Size{area.width, std::max(1, RoundScale(remote.height, area.width, remote.width))};
        else
            shown = platform::Size{std::max(1, RoundScale(remote.width, area.height, remote.height)),
                                   area.height};
    }
    // In Fit to Window the shown size never exceeds the area, so left and top are non-negative. In
    // Actual Pixels they go negative when the area is smaller.
    const int32_t left = (area.width - shown.width) / 2;
    const int32_t top = (area.height - shown.height) / 2;
    return platform::Rect{left, top, left + shown.width, top + shown.height};
}

std::optional<RemotePoint> RemotePointAt(const platform::Rect& picture, platform::Size remote, int32_t x,
                                         int32_t y) {
    if (!picture.Contains(x, y) || remote.width <= 0 || remote.height <= 0)
        return std::nullopt;
    return RemotePoint{RemoteIndex(x - picture.left, picture.Width(), remote.width),
                       RemoteIndex(y - picture.top, picture.Height(), remote.height)};
}

RemotePoint ClampedRemotePoint(const platform::Rect& picture, platform::Size remote, int32_t x, int32_t y) {
    if (picture.IsEmpty())
        return RemotePoint{};
    // The right and bottom edges are exclusive, so the last pixel inside is one less.
    const int32_t cx = std::clamp(x, picture.left, picture.right - 1);
    const int32_t cy = std::clamp(y, picture.top, picture.bottom - 1);
    // The clamped point always lies inside the picture, so only a non-positive remote size takes
    // the (0, 0) fallback.
    return RemotePointAt(picture, remote, cx, cy).value_or(RemotePoint{});
}
