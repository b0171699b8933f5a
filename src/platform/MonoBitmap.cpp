/*
 * Sizes and zero-fills the byte storage of a one-bit-per-pixel bitmap, resetting every field first
 * so any failure leaves it empty.
 */
#include "platform/MonoBitmap.h"

#include <new>

namespace platform {

bool MonoBitmap::Create(int32_t width, int32_t height) {
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_bits.clear();
    if (width < 0 || height < 0)
        return false;
    // Rows round up to whole bytes, so width 10 gives (10 + 7) / 8 = 2.
    const size_t stride = (static_cast<size_t>(width) + 7) / 8;
    try {
        m_bits.assign(stride * static_cast<size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        m_bits.clear();
        m_bits.shrink_to_fit();
        return false;
    }
    m_width = width;
    m_height = height;
    m_stride = stride;
    return true;
}

}  // namespace platform
