#pragma once

#include <cstdint>
#include <vector>

#include "BmpRle8.h"

namespace desksim {

// A little stage under a lighting truss: sky bands, lamps with beams, a floor and a crowd. Bands compress to
// long runs and the crowd to absolute runs, so the run-length upload exercises both.
IndexedPicture StagePicture();

// Raw red, green, blue, alpha pixels of the background tile: a sparse pattern of opaque dots on transparent
// ground, tiled over the whole body of the screen.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
};
RgbaImage BackgroundTile();

}  // namespace desksim
