#include "render/SurfaceScaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

// The row sums take a pixel's bytes in memory order as blue, green, red, then the top byte.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;
// Both axes' weights multiply into one sum per byte; half of the product's unit rounds it.
constexpr int PRODUCT_BITS = 2 * SurfaceScaler::WEIGHT_BITS;
constexpr uint32_t PRODUCT_HALF = 1u << (PRODUCT_BITS - 1);
constexpr uint32_t WEIGHT_HALF = SurfaceScaler::WEIGHT_ONE / 2;

platform::Rect Clip(const platform::Rect& area, int32_t width, int32_t height) {
    return area.Intersect(platform::Rect{0, 0, width, height});
}

// ⌊a × b / c⌋ and ⌈a × b / c⌉ for the non-negative values of a picture's coordinates.
int32_t FloorScale(int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(static_cast<int64_t>(a) * b / c);
}
int32_t CeilScale(int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>((static_cast<int64_t>(a) * b + c - 1) / c);
}

uint32_t Pack(uint32_t blue, uint32_t green, uint32_t red) {
    return OPAQUE | (red << 16) | (green << 8) | blue;
}

}  // namespace

PixelRows RowsOf(platform::Bitmap& bitmap) {
    return PixelRows{bitmap.Pixels(), bitmap.Width(), bitmap.Height(), bitmap.Width()};
}

PixelRows RowsOf(platform::Bitmap& bitmap, const platform::Rect& area) {
    const platform::Rect r = Clip(area, bitmap.Width(), bitmap.Height());
    if (r.IsEmpty())
        return PixelRows{};
    return PixelRows{bitmap.Row(r.top) + r.left, r.Width(), r.Height(), bitmap.Width()};
}

ConstPixelRows RowsOf(const platform::Bitmap& bitmap) {
    return ConstPixelRows(bitmap.Pixels(), bitmap.Width(), bitmap.Height(), bitmap.Width());
}

ConstPixelRows RowsOf(const platform::Bitmap& bitmap, const platform::Rect& area) {
    const platform::Rect r = Clip(area, bitmap.Width(), bitmap.Height());
    if (r.IsEmpty())
        return ConstPixelRows{};
    return ConstPixelRows(bitmap.Row(r.top) + r.left, r.Width(), r.Height(), bitmap.Width());
}

// Measured in units of 1 / (source × destination length): destination pixel d covers [d·S, (d+1)·S) and
// source pixel s covers [s·D, (s+1)·D), so every overlap is a whole number and the overlaps of one
// destination pixel add up to S.
void SurfaceScaler::AxisWeights::Make(int32_t sourceLength, int32_t destinationLength) {
    const int64_t S = sourceLength, D = destinationLength;
    first.assign(static_cast<size_t>(destinationLength), 0);
    count.assign(static_cast<size_t>(destinationLength), 0);
    offset.assign(static_cast<size_t>(destinationLength), 0);
    weights.clear();
    for (int32_t d = 0; d < destinationLength; ++d) {
        const int64_t start = d * S, end = (d + 1) * S;
        const int64_t sFirst = start / D, sLast = (end - 1) / D;
        first[d] = static_cast<int32_t>(sFirst);
        count[d] = static_cast<int32_t>(sLast - sFirst + 1);
        offset[d] = static_cast<int32_t>(weights.size());
        uint32_t total = 0;
        for (int64_t s = sFirst; s <= sLast; ++s) {
            const int64_t overlap = std::min(end, (s + 1) * D) - std::max(start, s * D);
            const auto weight = static_cast<uint16_t>((overlap * WEIGHT_ONE + S / 2) / S);
            weights.push_back(weight);
            total += weight;
        }
        // Rounding each share may miss the whole by a little; the largest share absorbs it, so a flat
        // area keeps its exact colour.
        const auto largest = std::max_element(weights.begin() + offset[d], weights.end());
        *largest = static_cast<uint16_t>(*largest + WEIGHT_ONE - total);
    }
}

bool SurfaceScaler::SetSizes(platform::Size source, platform::Size destination) {
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) {
        m_source = m_destination = platform::Size{};
        return false;
    }
    if (source == m_source && destination == m_destination)
        return true;
    m_source = source;
    m_destination = destination;
    m_columns.Make(source.width, destination.width);
    m_rows.Make(source.height, destination.height);
    return true;
}

platform::Rect SurfaceScaler::AffectedRect(const platform::Rect& sourceDamage) const {
    if (m_source.width <= 0)
        return platform::Rect{};
    const platform::Rect damage = Clip(sourceDamage, m_source.width, m_source.height);
    if (damage.IsEmpty())
        return platform::Rect{};
    // Destination pixel d reads source pixel s exactly when their intervals overlap (see Make).
    return platform::Rect{FloorScale(damage.left, m_destination.width, m_source.width),
                          FloorScale(damage.top, m_destination.height, m_source.height),
                          CeilScale(damage.right, m_destination.width, m_source.width),
                          CeilScale(damage.bottom, m_destination.height, m_source.height)};
}

bool SurfaceScaler::ScaleAll(const ConstPixelRows& source, const PixelRows& destination) {
    return Scale(source, destination, platform::Rect{0, 0, m_destination.width, m_destination.height});
}

platform::Rect SurfaceScaler::ScaleDamage(const ConstPixelRows& source, const PixelRows& destination,
                                          const platform::Rect& sourceDamage) {
    const platform::Rect area = AffectedRect(sourceDamage);
    if (area.IsEmpty() || !Scale(source, destination, area))
        return platform::Rect{};
    return area;
}

bool SurfaceScaler::Scale(const ConstPixelRows& source, const PixelRows& destination,
                          const platform::Rect& area) {
    if (m_source.width <= 0 || source.width != m_source.width || source.height != m_source.height ||
        destination.width != m_destination.width || destination.height != m_destination.height)
        return false;
    const platform::Rect r = Clip(area, m_destination.width, m_destination.height);
    if (r.IsEmpty())
        return true;
    const int32_t columnFirst = m_columns.first[r.left];
    const int32_t columnEnd = m_columns.first[r.right - 1] + m_columns.count[r.right - 1];
    m_sums.resize(static_cast<size_t>(columnEnd - columnFirst) * 4);

    int32_t copyableFrom = -1;  // the row above, when it was made from one source row alone
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* target = destination.Row(y);
        if (m_rows.count[y] != 1) {
            SumRows(source, y, columnFirst, columnEnd);
            ScaleRowFromSums(m_sums.data(), columnFirst, target, r.left, r.right);
            copyableFrom = -1;
        } else if (copyableFrom >= 0 && m_rows.first[y] == m_rows.first[y - 1]) {
            // Enlarging: rows inside one source row are the same row again.
            std::memcpy(target + r.left, destination.Row(copyableFrom) + r.left,
                        static_cast<size_t>(r.Width()) * sizeof(uint32_t));
        } else {
            ScaleRowFromPixels(source.Row(m_rows.first[y]), target, r.left, r.right);
            copyableFrom = y;
        }
    }
    return true;
}

// One source row: each byte weighted by the columns alone (its row weight is the whole, WEIGHT_ONE).
void SurfaceScaler::ScaleRowFromPixels(const uint32_t* source, uint32_t* target, int32_t left,
                                       int32_t right) const {
    const int32_t* first = m_columns.first.data();
    const int32_t* count = m_columns.count.data();
    const int32_t* offset = m_columns.offset.data();
    const uint16_t* weights = m_columns.weights.data();
    for (int32_t x = left; x < right; ++x) {
        const uint32_t* pixel = source + first[x];
        if (count[x] == 1) {
            target[x] = pixel[0] | OPAQUE;
            continue;
        }
        const uint16_t* weight = weights + offset[x];
        uint32_t blue = WEIGHT_HALF, green = WEIGHT_HALF, red = WEIGHT_HALF;
        for (int32_t i = 0; i < count[x]; ++i) {
            const uint32_t p = pixel[i], w = weight[i];
            blue += (p & 0xFF) * w;
            green += ((p >> 8) & 0xFF) * w;
            red += ((p >> 16) & 0xFF) * w;
        }
        target[x] = Pack(blue >> WEIGHT_BITS, green >> WEIGHT_BITS, red >> WEIGHT_BITS);
    }
}

// The source rows of one destination row, summed byte by byte with the row weights, over the columns
// [columnFirst, columnEnd). A byte's sum is at most 255 × WEIGHT_ONE.
void SurfaceScaler::SumRows(const ConstPixelRows& source, int32_t destinationRow, int32_t columnFirst,
                            int32_t columnEnd) {
    const size_t bytes = static_cast<size_t>(columnEnd - columnFirst) * 4;
    uint32_t* __restrict sums = m_sums.data();
    const int32_t rowFirst = m_rows.first[destinationRow];
    const uint16_t* weight = m_rows.weights.data() + m_rows.offset[destinationRow];
    for (int32_t i = 0; i < m_rows.count[destinationRow]; ++i) {
        const auto* __restrict row = reinterpret_cast<const uint8_t*>(source.Row(rowFirst + i) + columnFirst);
        const uint32_t w = weight[i];
        if (i == 0) {
            for (size_t b = 0; b < bytes; ++b)
                sums[b] = row[b] * w;
        } else {
            for (size_t b = 0; b < bytes; ++b)
                sums[b] += row[b] * w;
        }
    }
}

// Row sums weighted by the columns: at most 255 × WEIGHT_ONE² with the rounding half, inside 32 bits.
void SurfaceScaler::ScaleRowFromSums(const uint32_t* sums, int32_t sumsFirst, uint32_t* target, int32_t left,
                                     int32_t right) const {
    const int32_t* first = m_columns.first.data();
    const int32_t* count = m_columns.count.data();
    const int32_t* offset = m_columns.offset.data();
    const uint16_t* weights = m_columns.weights.data();
    for (int32_t x = left; x < right; ++x) {
        // Byte order in memory: blue, green, red, then the top byte, which is not read.
        const uint32_t* sum = sums + static_cast<size_t>(first[x] - sumsFirst) * 4;
        const uint16_t* weight = weights + offset[x];
        uint32_t blue = PRODUCT_HALF, green = PRODUCT_HALF, red = PRODUCT_HALF;
        for (int32_t i = 0; i < count[x]; ++i, sum += 4) {
            const uint32_t w = weight[i];
            blue += sum[0] * w;
            green += sum[1] * w;
            red += sum[2] * w;
        }
        target[x] = Pack(blue >> PRODUCT_BITS, green >> PRODUCT_BITS, red >> PRODUCT_BITS);
    }
}
