/*
 * Builds the demo's two built-in pictures, both deterministic and made fresh on each call. The 160
 * x 90 stage is painted layer by layer into one index buffer, later layers overwriting earlier
 * ones. The 24 x 24 background tile is a raw RGBA image.
 */
#include "DemoPictures.h"

#include <algorithm>
#include <cstdlib>

namespace desksim {

namespace {

// Equal to DemoLayout's stage size, which scales the picture on screen; the two are separate
// constants.
constexpr int kStageWidth = 160;
constexpr int kStageHeight = 90;

// Indices into StagePicture's palette, in the order of its entries.
enum StageColour : uint8_t {
    kSky0 = 0,  // kSky0 .. kSky0 + 5: sky bands from the top
    kTruss = 6,
    kLamp = 7,
    kBeam = 8,
    kFloor = 9,
    kFloorEdge = 10,
    kCrowdA = 11,
    kCrowdB = 12,
    kCrowdC = 13,
    kLampBody = 14,
};

}  // namespace

IndexedPicture StagePicture() {
    IndexedPicture picture;
    picture.width = kStageWidth;
    picture.height = kStageHeight;
    // Entry i is the colour of index i: entries 0 to 5 are the sky bands, 6 the truss, and so on
    // up to 14, the lamp body.
    picture.palette = {
        {10, 12, 40},   {18, 16, 58},    {30, 20, 74},    {44, 24, 88},   {58, 26, 96},
        {72, 28, 100},  {150, 150, 160}, {255, 236, 140}, {120, 110, 70}, {92, 60, 36},
        {200, 150, 90}, {30, 30, 36},    {52, 46, 44},    {70, 60, 58},   {60, 60, 70},
    };
    picture.indices.assign(static_cast<size_t>(kStageWidth) * kStageHeight, kSky0);
    auto at = [&](int x, int y) -> uint8_t& {
        return picture.indices[static_cast<size_t>(y) * kStageWidth + x];
    };

    for (int y = 0; y < kStageHeight; ++y) {
        for (int x = 0; x < kStageWidth; ++x) {
            // The band changes every 11 rows; from row 55 on, 55 / 11 = 5 keeps the last band.
            at(x, y) = static_cast<uint8_t>(kSky0 + std::min(5, y / 11));
        }
    }
    // Beams widen downwards from each lamp to the floor.
    const int lampX[] = {24, 62, 98, 136};
    const int floorTop = 66;
    for (int lamp : lampX) {
        for (int y = 14; y < floorTop; ++y) {
            // The half-width grows by one every 4 rows: 2 at row 14 (5 pixels wide) up to 14 at
            // row 65 (29 wide).
            const int half = 2 + (y - 14) / 4;
            for (int x = lamp - half; x <= lamp + half; ++x) {
                if (x >= 0 && x < kStageWidth)
                    at(x, y) = kBeam;
            }
        }
    }
    for (int y = 6; y < 10; ++y) {
        for (int x = 4; x < kStageWidth - 4; ++x)
            at(x, y) = kTruss;
    }
    // Lamps are drawn after the beams and the truss so they cover both: rows 10 to 12 are body,
    // rows 13 and 14 lit.
    for (int lamp : lampX) {
        for (int y = 10; y < 15; ++y) {
            for (int x = lamp - 4; x <= lamp + 4; ++x)
                at(x, y) = y < 13 ? kLampBody : kLamp;
        }
    }
    // The floor starts where the beams stop; its top row is the edge colour.
    for (int y = floorTop; y < kStageHeight; ++y) {
        for (int x = 0; x < kStageWidth; ++x)
            at(x, y) = y == floorTop ? kFloorEdge : kFloor;
    }
    // The crowd: a deterministic jumble of heads in the last rows.
    uint32_t state = 12345;
    // The last 9 rows, 81 to 89.
    for (int y = kStageHeight - 9; y < kStageHeight; ++y) {
        for (int x = 0; x < kStageWidth; ++x) {
            // A linear congruential step from a fixed seed, so every call gives the same crowd and
            // the same encoded bitmap. A pick of 3, about one pixel in four, leaves the floor
            // showing.
            state = state * 1103515245u + 12345u;
            const uint32_t pick = (state >> 16) % 4;
            if (pick < 3)
                at(x, y) = static_cast<uint8_t>(kCrowdA + pick);
        }
    }
    return picture;
}

RgbaImage BackgroundTile() {
    RgbaImage tile;
    tile.width = 24;
    tile.height = 24;
    tile.pixels.assign(static_cast<size_t>(tile.width) * tile.height * 4, 0);
    for (int y = 0; y < tile.height; ++y) {
        for (int x = 0; x < tile.width; ++x) {
            // A small opaque diamond in the middle of each tile. Around it a red ring at alpha 128, which a
            // monitor must treat as fully transparent like the rest (only alpha 255 is opaque).
            const int distance = std::abs(x - 12) + std::abs(y - 12);
            // Four bytes per pixel in red, green, blue, alpha order, starting all zero
            // (transparent black).
            uint8_t* pixel = &tile.pixels[(static_cast<size_t>(y) * tile.width + x) * 4];
            // The distance is x offset plus y offset, so the shape is a diamond: 13 pixels at
            // distance 2 or less, and a ring of 12 at distance 3.
            if (distance <= 2) {
                pixel[0] = 44;
                pixel[1] = 50;
                pixel[2] = 64;
                pixel[3] = 255;
            } else if (distance == 3) {
                // Green and blue stay zero from the initial fill.
                pixel[0] = 255;
                pixel[3] = 128;
            }
        }
    }
    return tile;
}

}  // namespace desksim
