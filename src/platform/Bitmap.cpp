/*
 * Sizes the pixel buffer so that a failed resize always leaves an empty bitmap.
 */
#include "platform/Bitmap.h"

#include <new>

namespace platform {

// Width and height are reset first so every failure path leaves 0×0; the count is multiplied in
// size_t, so 50000 × 50000 does not overflow 32 bits but may fail to allocate, which is caught.
bool Bitmap::Resize(int32_t width, int32_t height, uint32_t fill) {
    m_width = 0;
    m_height = 0;
    m_pixels.clear();
    if (width < 0 || height < 0) return false;
    try {
        m_pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    } catch (const std::bad_alloc&) {
        m_pixels.clear();
        m_pixels.shrink_to_fit();
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

}  // namespace platform
