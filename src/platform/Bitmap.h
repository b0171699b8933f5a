#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A 32-bit colour bitmap. Pixels are 0xFFRRGGBB in memory (what an RGB32 image expects); rows are
// contiguous, the stride is the width.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int32_t width, int32_t height, uint32_t fill = 0xFF000000u) { Resize(width, height, fill); }

    // Returns false, leaving the bitmap empty, for a negative size or one too large to allocate.
    bool Resize(int32_t width, int32_t height, uint32_t fill = 0xFF000000u);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool IsEmpty() const { return m_width <= 0 || m_height <= 0; }
    uint32_t* Row(int32_t y) { return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width); }
    const uint32_t* Row(int32_t y) const {
        return m_pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
    }
    uint32_t* Pixels() { return m_pixels.data(); }
    const uint32_t* Pixels() const { return m_pixels.data(); }
    uint32_t PixelAt(int32_t x, int32_t y) const { return Row(y)[x]; }
    size_t ByteSize() const { return m_pixels.size() * sizeof(uint32_t); }

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint32_t> m_pixels;
};

}  // namespace platform
