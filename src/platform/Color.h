#pragma once
#include <cstdint>

namespace platform {

// A colour value as the program holds it: 0x00BBGGRR, red in the lowest byte.
using ColorRef = uint32_t;

constexpr ColorRef MakeColorRef(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<ColorRef>(red) | (static_cast<ColorRef>(green) << 8) |
           (static_cast<ColorRef>(blue) << 16);
}

constexpr uint32_t kOpaqueAlpha = 0xFF000000u;

// The one conversion between colour values and the 0xFFRRGGBB pixels the bitmaps hold.
constexpr uint32_t PixelFromColorRef(ColorRef color) {
    return kOpaqueAlpha | ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

constexpr uint32_t PixelFromRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return kOpaqueAlpha | (static_cast<uint32_t>(red) << 16) | (static_cast<uint32_t>(green) << 8) | blue;
}

constexpr ColorRef ColorRefFromPixel(uint32_t pixel) {
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

}  // namespace platform
