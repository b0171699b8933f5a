#include "render/SurfaceScaler.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Pixels are read and written byte by byte as blue, green, red, then the top byte.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr uint16_t CHANNEL_HALF = 0x80;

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

// Both passes multiply 16-bit channels by 16-bit fractions and keep the high half, which SSE2 does for
// eight channels in one instruction. A channel of a cached row is its value with 8 bits of fraction. Every
// product is truncated, so a channel may come out a few 256ths of a level low before the last rounding;
// a whole weight does not fit and becomes 0xFFFF, one 65536th short.
uint16_t Fraction16(uint16_t weight) {
    return static_cast<uint16_t>(
        std::min<uint32_t>(uint32_t{weight} << (16 - SurfaceScaler::WEIGHT_BITS), 0xFFFF));
}

uint16_t MulHigh(uint16_t value, uint16_t fraction) {
    return static_cast<uint16_t>((uint32_t{value} * fraction) >> 16);
}

// Where the fraction of tap t of destination column x starts in the column lanes: for each pair of columns
// and each tap, the even column's fraction four times, then the odd column's, one SSE2 register.
size_t LaneIndex(int32_t x, int32_t taps, int32_t t) {
    return (static_cast<size_t>(x >> 1) * static_cast<size_t>(taps) + static_cast<size_t>(t)) * 8 +
           static_cast<size_t>(x & 1) * 4;
}

// Destination column x of a cached row, from the taps source pixels starting at `first`.
void AcrossPixel(const uint8_t* row, int32_t first, const uint16_t* lanes, int32_t taps, int32_t x,
                 uint16_t* target) {
    const uint8_t* pixel = row + static_cast<size_t>(first) * 4;
    uint16_t sum[4] = {0, 0, 0, 0};
    for (int32_t t = 0; t < taps; ++t) {
        const uint16_t fraction = lanes[LaneIndex(x, taps, t)];
        for (int c = 0; c < 4; ++c)
            sum[c] = static_cast<uint16_t>(sum[c] +
                                           MulHigh(static_cast<uint16_t>(pixel[4 * t + c] << 8), fraction));
    }
    std::copy_n(sum, 4, target);
}

// One destination pixel from `count` cached rows: each channel rounded, the top byte opaque.
uint32_t BlendPixel(const uint16_t* const* rows, const uint16_t* fractions, int32_t count, int32_t x) {
    uint32_t pixel = OPAQUE;
    for (int c = 0; c < 3; ++c) {
        uint16_t sum = CHANNEL_HALF;
        for (int32_t t = 0; t < count; ++t)
            sum = static_cast<uint16_t>(sum + MulHigh(rows[t][4 * x + c], fractions[t]));
        pixel |= uint32_t{static_cast<uint16_t>(sum >> 8)} << (8 * c);
    }
    return pixel;
}

#if defined(__SSE2__)
// Columns [x, end) of a cached row, two at a time (x even, end - x even). TAPS is the taps when known here.
template <int TAPS>
void AcrossPairs(const uint8_t* row, const int32_t* first, const uint16_t* lanes, int32_t taps, int32_t x,
                 int32_t end, uint16_t* target) {
    const int32_t n = TAPS > 0 ? TAPS : taps;
    const __m128i zero = _mm_setzero_si128();
    const auto* fraction = reinterpret_cast<const __m128i*>(lanes + LaneIndex(x, n, 0));
    for (; x < end; x += 2, target += 8, fraction += n) {
        const uint8_t* a = row + static_cast<size_t>(first[x]) * 4;
        const uint8_t* b = row + static_cast<size_t>(first[x + 1]) * 4;
        __m128i sum = zero;
        int32_t t = 0;
        // Two taps at once: a pixel and its right neighbour from each column, as [a, b, a + 1, b + 1].
        for (; t + 1 < n; t += 2) {
            const __m128i pixels =
                _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + 4 * t)),
                                   _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + 4 * t)));
            sum = _mm_add_epi16(
                sum, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, pixels), _mm_loadu_si128(fraction + t)));
            sum = _mm_add_epi16(
                sum, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, pixels), _mm_loadu_si128(fraction + t + 1)));
        }
        if (t < n) {
            uint32_t pa, pb;
            std::memcpy(&pa, a + 4 * t, 4);
            std::memcpy(&pb, b + 4 * t, 4);
            const __m128i pixels = _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pa)),
                                                      _mm_cvtsi32_si128(static_cast<int>(pb)));
            sum = _mm_add_epi16(
                sum, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, pixels), _mm_loadu_si128(fraction + t)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), sum);
    }
}
#endif

// Pixels [0, pixels) of a destination row from the cached rows, COUNT of them when known here.
template <int COUNT>
void BlendRows(const uint16_t* const* rows, const uint16_t* fractions, int32_t count, uint32_t* target,
               int32_t pixels) {
    const int32_t n = COUNT > 0 ? COUNT : count;
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i half = _mm_set1_epi16(CHANNEL_HALF);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(OPAQUE));
    // Rows and fractions held in registers: the stores below may alias anything, so reading them from
    // memory would repeat every time.
    constexpr int HELD = COUNT > 0 ? COUNT : 1;
    const uint16_t* held[HELD];
    __m128i heldFraction[HELD];
    for (int t = 0; t < HELD; ++t) {
        held[t] = rows[t];
        heldFraction[t] = _mm_set1_epi16(static_cast<short>(fractions[t]));
    }
    for (; x + 4 <= pixels; x += 4) {
        __m128i low = half, high = half;
        for (int32_t t = 0; t < n; ++t) {
            const __m128i fraction =
                COUNT > 0 ? heldFraction[t] : _mm_set1_epi16(static_cast<short>(fractions[t]));
            const auto* channels = reinterpret_cast<const __m128i*>((COUNT > 0 ? held[t] : rows[t]) +
                                                                    4 * static_cast<size_t>(x));
            low = _mm_add_epi16(low, _mm_mulhi_epu16(_mm_loadu_si128(channels), fraction));
            high = _mm_add_epi16(high, _mm_mulhi_epu16(_mm_loadu_si128(channels + 1), fraction));
        }
        const __m128i packed = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), _mm_or_si128(packed, opaque));
    }
#endif
    for (; x < pixels; ++x)
        target[x] = BlendPixel(rows, fractions, n, x);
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
    taps = *std::max_element(count.begin(), count.end());
    tapFirst.assign(static_cast<size_t>(destinationLength), 0);
    tapWeights.assign(static_cast<size_t>(destinationLength) * taps, 0);
    for (int32_t d = 0; d < destinationLength; ++d) {
        tapFirst[d] = std::min(first[d], sourceLength - taps);
        std::copy_n(weights.begin() + offset[d], count[d],
                    tapWeights.begin() + static_cast<ptrdiff_t>(d) * taps + (first[d] - tapFirst[d]));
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
    const int32_t taps = m_columns.taps;
    m_columnLanes.assign(static_cast<size_t>((destination.width + 1) / 2) * taps * 8, 0);
    for (int32_t x = 0; x < destination.width; ++x) {
        for (int32_t t = 0; t < taps; ++t) {
            const uint16_t fraction = Fraction16(m_columns.tapWeights[static_cast<size_t>(x) * taps + t]);
            std::fill_n(m_columnLanes.begin() + static_cast<ptrdiff_t>(LaneIndex(x, taps, t)), 4, fraction);
        }
    }
    m_blendRows.resize(static_cast<size_t>(m_rows.taps));
    m_blendFractions.resize(static_cast<size_t>(m_rows.taps));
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
    if (m_columns.taps == 1 && m_rows.taps == 1) {
        Repeat(source, destination, r);
        return true;
    }
    const int32_t pixels = r.Width();
    m_cacheStride = static_cast<size_t>(pixels) * 4;
    m_cache.resize(m_cacheStride * static_cast<size_t>(m_rows.taps));
    m_cachedRow.assign(static_cast<size_t>(m_rows.taps), -1);

    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* target = destination.Row(y) + r.left;
        const int32_t first = m_rows.first[y];
        const int32_t count = m_rows.count[y];
        // Enlarging: rows inside one source row are the same row again.
        if (count == 1 && y > r.top && m_rows.count[y - 1] == 1 && m_rows.first[y - 1] == first) {
            std::memcpy(target, destination.Row(y - 1) + r.left,
                        static_cast<size_t>(pixels) * sizeof(uint32_t));
            continue;
        }
        const uint16_t* weights = m_rows.weights.data() + m_rows.offset[y];
        for (int32_t i = 0; i < count; ++i) {
            m_blendRows[i] = CachedRow(source, first + i, r.left, r.right);
            m_blendFractions[i] = Fraction16(weights[i]);
        }
        const uint16_t* const* rows = m_blendRows.data();
        const uint16_t* fractions = m_blendFractions.data();
        switch (count) {
            case 1:
                BlendRows<1>(rows, fractions, count, target, pixels);
                break;
            case 2:
                BlendRows<2>(rows, fractions, count, target, pixels);
                break;
            case 3:
                BlendRows<3>(rows, fractions, count, target, pixels);
                break;
            default:
                BlendRows<0>(rows, fractions, count, target, pixels);
                break;
        }
    }
    return true;
}

const uint16_t* SurfaceScaler::CachedRow(const ConstPixelRows& source, int32_t sourceRow, int32_t left,
                                         int32_t right) {
    const auto slot = static_cast<size_t>(sourceRow % m_rows.taps);
    uint16_t* row = m_cache.data() + slot * m_cacheStride;
    if (m_cachedRow[slot] != sourceRow) {
        ScaleAcross(source.Row(sourceRow), row, left, right);
        m_cachedRow[slot] = sourceRow;
    }
    return row;
}

void SurfaceScaler::ScaleAcross(const uint32_t* source, uint16_t* target, int32_t left, int32_t right) const {
    const auto* row = reinterpret_cast<const uint8_t*>(source);
    const int32_t* first = m_columns.tapFirst.data();
    const uint16_t* lanes = m_columnLanes.data();
    const int32_t taps = m_columns.taps;
    int32_t x = left;
#if defined(__SSE2__)
    // The vector loop takes columns in the pairs the lanes are laid out in.
    if (x & 1) {
        AcrossPixel(row, first[x], lanes, taps, x, target);
        ++x;
        target += 4;
    }
    const int32_t end = x + ((right - x) & ~1);
    switch (taps) {
        case 1:
            AcrossPairs<1>(row, first, lanes, taps, x, end, target);
            break;
        case 2:
            AcrossPairs<2>(row, first, lanes, taps, x, end, target);
            break;
        case 3:
            AcrossPairs<3>(row, first, lanes, taps, x, end, target);
            break;
        default:
            AcrossPairs<0>(row, first, lanes, taps, x, end, target);
            break;
    }
    target += static_cast<size_t>(end - x) * 4;
    x = end;
#endif
    for (; x < right; ++x, target += 4)
        AcrossPixel(row, first[x], lanes, taps, x, target);
}

// Whole factors (or none) both ways: every destination pixel is one source pixel.
void SurfaceScaler::Repeat(const ConstPixelRows& source, const PixelRows& destination,
                           const platform::Rect& area) const {
    const int32_t* column = m_columns.first.data();
    const size_t rowBytes = static_cast<size_t>(area.Width()) * sizeof(uint32_t);
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint32_t* target = destination.Row(y);
        if (y > area.top && m_rows.first[y] == m_rows.first[y - 1]) {
            std::memcpy(target + area.left, destination.Row(y - 1) + area.left, rowBytes);
            continue;
        }
        const uint32_t* row = source.Row(m_rows.first[y]);
        for (int32_t x = area.left; x < area.right; ++x)
            target[x] = row[column[x]] | OPAQUE;
    }
}
