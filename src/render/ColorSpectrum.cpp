/*
 * Computes each pixel colour of a generated hue and saturation spectrum at full value. The
 * constructor turns a column into a hue sector and the fraction across it. At then combines these
 * with the row's saturation through a six-sector HSV-to-RGB table. One column object serves every
 * row of that column.
 */
#include "render/ColorSpectrum.h"

#include <cmath>

namespace {

uint8_t ComponentByte(double component) {
    // Truncates rather than rounds: 0.999 gives 254.745, so 254. The negated test also sends NaN
    // and negatives to 0.
    const double scaled = std::trunc(component * 255.0);
    if (!(scaled > 0.0))
        return 0;
    if (scaled > 255.0)
        return 255;
    return static_cast<uint8_t>(scaled);
}

}  // namespace

ColorSpectrumColumn::ColorSpectrumColumn(int32_t x, int32_t width) {
    // Hue runs from 0 at the first column to exactly 6 at the last. For width 7, x = 3 gives hue
    // 3.0: sector 3, fraction 0.
    const double hue = width > 1 ? static_cast<double>(x) * 6.0 / static_cast<double>(width - 1) : 0.0;
    const double sector = std::floor(hue);
    const double fraction = hue - sector;
    m_sector = static_cast<int>(sector);
    // In even sectors the moving component rises across the sector, in odd ones it falls. For
    // sector 0 with fraction 0.25, m_falling is 0.75, so at full saturation green is 0.25.
    m_falling = (m_sector % 2 != 0) ? fraction : 1.0 - fraction;
}

SpectrumColor ColorSpectrumColumn::At(int32_t y, int32_t height) const {
    const double saturation =
        height > 1 ? 1.0 - static_cast<double>(y) / static_cast<double>(height - 1) : 1.0;
    const double value = 1.0;
    const double low = value * (1.0 - saturation);
    const double moving = value * (1.0 - saturation * m_falling);
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    switch (m_sector) {
        case 0:
        // Only the last column reaches sector 6, with fraction 0, so it shows the same red as
        // sector 0.
        case 6:
            red = value, green = moving, blue = low;
            break;
        case 1:
            red = moving, green = value, blue = low;
            break;
        case 2:
            red = low, green = value, blue = moving;
            break;
        case 3:
            red = low, green = moving, blue = value;
            break;
        case 4:
            red = moving, green = low, blue = value;
            break;
        case 5:
            red = value, green = low, blue = moving;
            break;
        // Sectors outside 0 to 6 come only from x outside the picture, and they leave black.
        default:
            break;
    }
    return SpectrumColor{ComponentByte(red), ComponentByte(green), ComponentByte(blue)};
}
