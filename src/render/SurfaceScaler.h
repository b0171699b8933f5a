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
// Weights are 12-bit fixed point per axis, made once per pair of sizes; each destination pixel is rounded
// once. The top byte of every written pixel is 0xFF.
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
    // which add up to WEIGHT_ONE.
    struct AxisWeights {
        std::vector<int32_t> first;     // first source index
        std::vector<int32_t> count;     // how many source indices
        std::vector<int32_t> offset;    // where its weights start in `weights`
        std::vector<uint16_t> weights;  // all weights, destination index after destination index

        void Make(int32_t sourceLength, int32_t destinationLength);
    };

    void ScaleRowFromPixels(const uint32_t* source, uint32_t* target, int32_t left, int32_t right) const;
    void ScaleRowFromSums(const uint32_t* sums, int32_t sumsFirst, uint32_t* target, int32_t left,
                          int32_t right) const;
    void SumRows(const ConstPixelRows& source, int32_t destinationRow, int32_t columnFirst,
                 int32_t columnEnd);

    platform::Size m_source;
    platform::Size m_destination;
    AxisWeights m_columns;
    AxisWeights m_rows;
    // Four weighted sums a pixel (one per byte) of the source rows a destination row covers.
    std::vector<uint32_t> m_sums;
};
