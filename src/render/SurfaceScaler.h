#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Geometry.h"

// Rows of 0xFFRRGGBB pixels: the first pixel of the first row, the size, and the distance from one row to
// the next in pixels. A rectangle of a larger bitmap is a view with that bitmap's width as its stride.
struct PixelRows {
    uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    uint32_t* Row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

struct ConstPixelRows {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;

    ConstPixelRows() = default;
    ConstPixelRows(const uint32_t* first, int32_t w, int32_t h, int32_t rowStride)
        : pixels(first), width(w), height(h), stride(rowStride) {}
    ConstPixelRows(const PixelRows& rows)  // NOLINT: a writable view reads as well
        : pixels(rows.pixels), width(rows.width), height(rows.height), stride(rows.stride) {}
    const uint32_t* Row(int32_t y) const { return pixels + static_cast<ptrdiff_t>(y) * stride; }
};

// The whole bitmap, or the part of `area` that lies inside it.
PixelRows RowsOf(platform::Bitmap& bitmap);
PixelRows RowsOf(platform::Bitmap& bitmap, const platform::Rect& area);
ConstPixelRows RowsOf(const platform::Bitmap& bitmap);
ConstPixelRows RowsOf(const platform::Bitmap& bitmap, const platform::Rect& area);

// Scales a picture by area averaging: every destination pixel is the mean of the source area it covers,
// each source pixel weighted by how much of it falls inside. Shrinking therefore drops nothing (a line one
// pixel wide stays as a lighter line), enlarging by a whole factor repeats each pixel exactly, and other
// factors give blocks whose edges are blended. A destination pixel depends only on the source pixels it
// covers, so a changed source rectangle is brought up to date by scaling AffectedRect of it again, with
// the same result as scaling the whole picture.
//
// Weights are 12-bit fixed point per axis, made once per pair of sizes. The scale runs in two passes:
// each source row a destination row needs is scaled across once into a cached row of 16-bit channels
// (8 bits of fraction), and destination rows blend one or a few cached rows. Whole factors repeat pixels
// and rows outright. The top byte of every written pixel is 0xFF.
class SurfaceScaler {
  public:
    // Makes the column and row weights for these sizes; nothing to do when they are the sizes already set.
    // False, and nothing will be scaled, when either size is empty.
    bool SetSizes(platform::Size source, platform::Size destination);
    platform::Size SourceSize() const { return m_source; }
    platform::Size DestinationSize() const { return m_destination; }

    // The destination pixels that read any source pixel of `sourceDamage`; empty when it misses the source.
    platform::Rect AffectedRect(const platform::Rect& sourceDamage) const;

    // Writes the destination pixels of `area` (clipped to the destination size) from the source. The views
    // must have the sizes set with SetSizes; false, writing nothing, when they do not.
    bool Scale(const ConstPixelRows& source, const PixelRows& destination, const platform::Rect& area);
    bool ScaleAll(const ConstPixelRows& source, const PixelRows& destination);
    // Scales what a change of `sourceDamage` affects; returns the destination rectangle written (empty when
    // nothing was).
    platform::Rect ScaleDamage(const ConstPixelRows& source, const PixelRows& destination,
                               const platform::Rect& sourceDamage);

    static constexpr int WEIGHT_BITS = 12;
    static constexpr uint32_t WEIGHT_ONE = 1u << WEIGHT_BITS;

  private:
    // For each destination column (or row): the source pixels it covers, in order, and their weights,
    // which add up to WEIGHT_ONE. The same weights also come `taps` to a destination index, starting at
    // tapFirst (which keeps all taps inside the source) and zero where the pixel does not reach, so a
    // row is scaled across by a loop of fixed length.
    struct AxisWeights {
        std::vector<int32_t> first;     // first source index
        std::vector<int32_t> count;     // how many source indices
        std::vector<int32_t> offset;    // where its weights start in `weights`
        std::vector<uint16_t> weights;  // all weights, destination index after destination index
        int32_t taps = 0;               // the largest count
        std::vector<int32_t> tapFirst;
        std::vector<uint16_t> tapWeights;

        void Make(int32_t sourceLength, int32_t destinationLength);
    };

    // The cached row of source row `sourceRow` scaled across the destination columns of the current area.
    const uint16_t* CachedRow(const ConstPixelRows& source, int32_t sourceRow, int32_t left, int32_t right);
    void ScaleAcross(const uint32_t* source, uint16_t* target, int32_t left, int32_t right) const;
    void Repeat(const ConstPixelRows& source, const PixelRows& destination, const platform::Rect& area) const;

    platform::Size m_source;
    platform::Size m_destination;
    AxisWeights m_columns;
    AxisWeights m_rows;
    // Cached rows, four channels a destination pixel; source row s lives in slot s % m_rows.taps, which
    // holds all the rows one destination row blends at once.
    std::vector<uint16_t> m_cache;
    std::vector<int32_t> m_cachedRow;  // the source row in each slot, -1 for none
    size_t m_cacheStride = 0;
    // The column fractions as the scale across reads them (see LaneIndex).
    std::vector<uint16_t> m_columnLanes;
    // The cached rows of the destination row being made, and their fractions.
    std::vector<const uint16_t*> m_blendRows;
    std::vector<uint16_t> m_blendFractions;
};
