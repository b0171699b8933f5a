#pragma once
#include <cstdint>

struct SpectrumColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    bool operator==(const SpectrumColor&) const = default;
};

// The colour of a generated spectrum picture: hue sweeps red to red from left to right, saturation
// fades from full in the top row to none in the bottom row, value is full. A picture one pixel wide
// has hue 0; one pixel high has full saturation.
class ColorSpectrumColumn {
  public:
    ColorSpectrumColumn(int32_t x, int32_t width);
    SpectrumColor At(int32_t y, int32_t height) const;

  private:
    int m_sector = 0;        // ⌊hue⌋
    double m_falling = 0.0;  // the share of saturation that the sector's moving component keeps
};
