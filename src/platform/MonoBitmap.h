#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A monochrome bitmap: one bit per pixel, 0 black and 1 white, rows packed most significant bit first
// and padded to whole bytes. Copied into a colour bitmap, 0 takes the context's text colour and 1 its
// background colour.
class MonoBitmap {
  public:
    MonoBitmap() = default;

    // Every pixel starts black. Returns false, leaving the bitmap empty, for a negative size or one
    // too large to allocate.
    bool Create(int32_t width, int32_t height);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    size_t Stride() const { return m_stride; }
    size_t ByteSize() const { return m_bits.size(); }

    const uint8_t* Row(int32_t y) const { return m_bits.data() + static_cast<size_t>(y) * m_stride; }
    int Bit(int32_t x, int32_t y) const { return (Row(y)[x >> 3] >> (7 - (x & 7))) & 1; }
    void SetBit(int32_t x, int32_t y, int bit) {
        uint8_t& byte = m_bits[static_cast<size_t>(y) * m_stride + static_cast<size_t>(x >> 3)];
        const uint8_t mask = static_cast<uint8_t>(0x80u >> (x & 7));
        byte = bit ? static_cast<uint8_t>(byte | mask) : static_cast<uint8_t>(byte & ~mask);
    }

  private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    size_t m_stride = 0;
    std::vector<uint8_t> m_bits;
};

}  // namespace platform
