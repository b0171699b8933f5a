// Block copies: plain, monochrome into colour, and stretched.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/MonoBitmap.h"

namespace platform {
namespace {

// Copy writes the source words unchanged, top byte included; And keeps only bits set in both
// pixels and then forces the kOpaqueAlpha bits back on; Or adds the source bits to the target and
// leaves the top byte as the two pixels' OR.
void CombineRow(uint32_t* target, const uint32_t* source, int32_t count, RasterOp op) {
    switch (op) {
        case RasterOp::Copy:
            std::memmove(target, source, static_cast<size_t>(count) * sizeof(uint32_t));
            break;
        case RasterOp::And:
            for (int32_t i = 0; i < count; ++i)
                target[i] = (target[i] & source[i]) | kOpaqueAlpha;
            break;
        case RasterOp::Or:
            for (int32_t i = 0; i < count; ++i)
                target[i] |= source[i];
            break;
    }
}

// One axis of a stretch: for each destination position inside the clip, the run of source positions
// that lands on it. Enlarging gives runs of one.
struct AxisRuns {
    // Indexed by destination position counted from the first clipped position; first is the first
    // source index of the run and end is one past its last, both already offset by the source
    // start.
    std::vector<int32_t> first;
    std::vector<int32_t> end;
    bool shrinking = false;
};

AxisRuns MapAxis(int64_t clipFirst, int64_t clipEnd, int64_t destLength, bool mirror, int32_t sourceStart,
                 int64_t sourceLength) {
    AxisRuns runs;
    // Equal lengths count as enlarging, so a 1:1 stretch maps each position to exactly one source
    // index.
    runs.shrinking = destLength < sourceLength;
    const size_t count = static_cast<size_t>(clipEnd - clipFirst);
    runs.first.resize(count);
    runs.end.resize(count);
    // Only the clipped positions are mapped, so a huge destination clipped to a few pixels builds
    // only a few entries.
    for (size_t n = 0; n < count; ++n) {
        const int64_t i = clipFirst + static_cast<int64_t>(n);
        // Mirroring reads the axis from the far end: with destLength 4, position i = 0 maps as 3
        // and i = 3 as 0.
        const int64_t position = mirror ? destLength - 1 - i : i;
        // Positions and lengths are non-negative here, so the division rounds down. Enlarging 2
        // source pixels onto 4: positions 0..3 give first 0, 0, 1, 1. Shrinking 5 onto 2: position
        // 0 gives run 0 to 2, position 1 gives run 2 to 5, so the runs cover the source without
        // gaps or overlap.
        const int64_t first = position * sourceLength / destLength;
        const int64_t end = runs.shrinking ? (position + 1) * sourceLength / destLength : first + 1;
        runs.first[n] = sourceStart + static_cast<int32_t>(first);
        runs.end[n] = sourceStart + static_cast<int32_t>(end);
    }
    return runs;
}

}  // namespace

Rect DrawContext::BlitArea(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceWidth,
                           int32_t sourceHeight, int32_t sourceX, int32_t sourceY, int32_t& firstSourceX,
                           int32_t& firstSourceY) const {
    // A zero or negative size draws nothing here; block copies do not mirror.
    if (width <= 0 || height <= 0)
        return Rect{};
    // Device destination pixel (dx, dy) takes source pixel (dx + shiftX, dy + shiftY).
    const int64_t shiftX = static_cast<int64_t>(sourceX) - (static_cast<int64_t>(x) - m_originX);
    const int64_t shiftY = static_cast<int64_t>(sourceY) - (static_cast<int64_t>(y) - m_originY);
    const Rect area =
        DeviceRect(x, y, static_cast<int64_t>(x) + width, static_cast<int64_t>(y) + height, m_deviceClip);
    if (area.IsEmpty())
        return Rect{};
    // Narrows the clipped area to columns whose source lies inside the source bitmap. With shiftX
    // = -10 and sourceWidth 5, device columns 10 to 15 survive, reading source columns 0 to 4.
    const int64_t left = std::max<int64_t>(area.left, -shiftX);
    const int64_t top = std::max<int64_t>(area.top, -shiftY);
    const int64_t right = std::min<int64_t>(area.right, sourceWidth - shiftX);
    const int64_t bottom = std::min<int64_t>(area.bottom, sourceHeight - shiftY);
    if (left >= right || top >= bottom)
        return Rect{};
    // Only written when something will be drawn; callers read these solely after checking that the
    // area is not empty.
    firstSourceX = static_cast<int32_t>(left + shiftX);
    firstSourceY = static_cast<int32_t>(top + shiftY);
    return Rect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
                static_cast<int32_t>(bottom)};
}

void DrawContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                         int32_t sourceX, int32_t sourceY, RasterOp op) {
    int32_t firstSourceX = 0;
    int32_t firstSourceY = 0;
    const Rect area = BlitArea(x, y, width, height, source.Width(), source.Height(), sourceX, sourceY,
                               firstSourceX, firstSourceY);
    if (area.IsEmpty())
        return;
    const int32_t count = area.Width();
    // Reading and writing the same rows would let early writes change pixels still to be read when
    // the areas overlap, so the source pixels are first copied into `taken`.
    if (&source == m_bitmap) {
        // Within one bitmap: take the source out first, so overlapping areas copy as a whole.
        Bitmap taken(count, area.Height());
        if (taken.IsEmpty())
            return;
        for (int32_t row = 0; row < area.Height(); ++row) {
            std::memcpy(taken.Row(row), source.Row(firstSourceY + row) + firstSourceX,
                        count * sizeof(uint32_t));
        }
        // Combines only after every source row has been copied, which keeps the result independent
        // of the order of rows.
        for (int32_t row = 0; row < area.Height(); ++row) {
            CombineRow(m_bitmap->Row(area.top + row) + area.left, taken.Row(row), count, op);
        }
        return;
    }
    // Whole rows of two bitmaps of one width are one block: a single copy lets the library stream it.
    if (op == RasterOp::Copy && count == m_bitmap->Width() && count == source.Width()) {
        std::memcpy(m_bitmap->Row(area.top), source.Row(firstSourceY),
                    static_cast<size_t>(count) * static_cast<size_t>(area.Height()) * sizeof(uint32_t));
        return;
    }
    for (int32_t row = 0; row < area.Height(); ++row) {
        CombineRow(m_bitmap->Row(area.top + row) + area.left, source.Row(firstSourceY + row) + firstSourceX,
                   count, op);
    }
}

namespace {

// The op is a template argument, so each instantiation's per-pixel loop carries no switch.
template <RasterOp op>
void ExpandMonoRow(uint32_t* target, const uint8_t* bits, int32_t firstBit, int32_t count, uint32_t ink,
                   uint32_t paper) {
    for (int32_t i = 0, bit = firstBit; i < count; ++i, ++bit) {
        // Bits are read most significant first: bit 10 is byte 1, shift 5. A set bit takes the
        // background colour and a clear bit the text colour.
        const uint32_t value = ((bits[bit >> 3] >> (7 - (bit & 7))) & 1) ? paper : ink;
        if constexpr (op == RasterOp::Copy) {
            target[i] = value;
        } else if constexpr (op == RasterOp::And) {
            target[i] &= value;
        } else {
            target[i] |= value;
        }
    }
}

}  // namespace

void DrawContext::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const MonoBitmap& source,
                         int32_t sourceX, int32_t sourceY, RasterOp op) {
    int32_t firstSourceX = 0;
    int32_t firstSourceY = 0;
    const Rect area = BlitArea(x, y, width, height, source.Width(), source.Height(), sourceX, sourceY,
                               firstSourceX, firstSourceY);
    if (area.IsEmpty())
        return;
    const uint32_t ink = PixelFromColorRef(m_textColor);
    const uint32_t paper = PixelFromColorRef(m_bkColor);
    // Picks the instantiation once per call rather than once per pixel.
    auto expand = op == RasterOp::Copy  ? &ExpandMonoRow<RasterOp::Copy>
                  : op == RasterOp::And ? &ExpandMonoRow<RasterOp::And>
                                        : &ExpandMonoRow<RasterOp::Or>;
    for (int32_t row = 0; row < area.Height(); ++row) {
        expand(m_bitmap->Row(area.top + row) + area.left, source.Row(firstSourceY + row), firstSourceX,
               area.Width(), ink, paper);
    }
}

namespace {

// Each byte with its bits in reverse order, so that a row's first pixel lands on a word's lowest bit.
constexpr std::array<uint8_t, 256> kReversedBytes = [] {
    std::array<uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value) {
        int reversed = 0;
        for (int bit = 0; bit < 8; ++bit)
            reversed |= ((value >> bit) & 1) << (7 - bit);
        table[static_cast<size_t>(value)] = static_cast<uint8_t>(reversed);
    }
    return table;
}();

}  // namespace

// Unlike the block copies this has no source rectangle: the whole mono bitmap is the source, and
// its clipped part is found from the offsets of the clipped area.
void DrawContext::PaintMonoInk(int32_t x, int32_t y, const MonoBitmap& mono, ColorRef color) {
    const int64_t deviceX = static_cast<int64_t>(x) - m_originX;
    const int64_t deviceY = static_cast<int64_t>(y) - m_originY;
    const Rect area = DeviceRect(x, y, static_cast<int64_t>(x) + mono.Width(),
                                 static_cast<int64_t>(y) + mono.Height(), m_deviceClip);
    if (area.IsEmpty())
        return;
    const uint32_t pixel = PixelFromColorRef(color);
    // firstBit and firstRow are the mono column and row of the clipped area's first pixel; for a
    // glyph partly left of the clip, firstBit is how many columns were cut off.
    const int32_t firstBit = static_cast<int32_t>(area.left - deviceX);
    const int32_t endBit = firstBit + area.Width();
    const int32_t firstRow = static_cast<int32_t>(area.top - deviceY);
    const size_t stride = mono.Stride();
    // The clipped columns in chunks of 64, each read into a word with its first column in the lowest bit;
    // for most glyphs one chunk holds the whole row.
    for (int32_t chunk = firstBit & ~63; chunk < endBit; chunk += 64) {
        const size_t firstByte = static_cast<size_t>(chunk) >> 3;
        // Stops at the row's stride, so the last chunk of a narrow row reads only the bytes the
        // row has.
        const size_t byteCount = std::min<size_t>(8, stride - firstByte);
        const int32_t from = std::max(firstBit, chunk) - chunk;
        const int32_t to = std::min(endBit, chunk + 64) - chunk;
        // Masks the chunk's bits from `from` to `to`; `to` of 64 is taken apart because shifting a
        // 64-bit value by 64 is undefined.
        const uint64_t columns = (~uint64_t{0} << from) & (to == 64 ? ~uint64_t{0} : ~(~uint64_t{0} << to));
        // Target index of the chunk's first column, counted from the first clipped column.
        const int32_t offset = chunk - firstBit;
        for (int32_t row = 0; row < area.Height(); ++row) {
            const uint8_t* bits = mono.Row(firstRow + row) + firstByte;
            uint64_t word = 0;
            for (size_t k = 0; k < byteCount; ++k)
                word |= static_cast<uint64_t>(kReversedBytes[bits[k]]) << (8 * k);
            // Clear bits are ink, so the word is inverted before masking to the clipped columns.
            uint64_t ink = ~word & columns;
            uint32_t* target = m_bitmap->Row(area.top + row) + area.left;
            // Visits only ink pixels: countr_zero finds the lowest set bit, and ink & (ink - 1)
            // clears it.
            while (ink != 0) {
                target[offset + std::countr_zero(ink)] = pixel;
                ink &= ink - 1;
            }
        }
    }
}

// area is in device coordinates; columns and rows are indexed from area's left and top, in the
// order the destination pixels are written.
struct DrawContext::StretchPlan {
    Rect area;
    AxisRuns columns;
    AxisRuns rows;
    bool Shrinking() const { return columns.shrinking || rows.shrinking; }
};

bool DrawContext::PlanStretch(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                              int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                              StretchPlan& plan) const {
    // A zero extent on either side draws nothing and leaves the plan unfilled.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
        return false;
    // Normalise both rectangles to left/top corners with positive sizes; a sign difference mirrors. A
    // negative extent covers x + width + 1 to x, both included, as the platform lays such a rectangle out:
    // x = w - 1 with width -w mirrors onto columns 0 to w - 1.
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    // For a negative extent the rectangle starts at origin + extent + 1: x = 9 with width -4
    // covers 6 to 9.
    const auto start = [](int32_t origin, int32_t extent) {
        return extent < 0 ? static_cast<int64_t>(origin) + extent + 1 : origin;
    };
    const int64_t destLeft = start(x, width);
    const int64_t destTop = start(y, height);
    const int64_t destWidth = std::abs(static_cast<int64_t>(width));
    const int64_t destHeight = std::abs(static_cast<int64_t>(height));
    const int64_t sourceLeft = start(sourceX, sourceWidth);
    const int64_t sourceTop = start(sourceY, sourceHeight);
    const int64_t sourceColumns = std::abs(static_cast<int64_t>(sourceWidth));
    const int64_t sourceRows = std::abs(static_cast<int64_t>(sourceHeight));
    // Rejects rather than clips the source, so a source rectangle one pixel too large draws
    // nothing at all.
    if (sourceLeft < 0 || sourceTop < 0 || sourceLeft + sourceColumns > source.Width() ||
        sourceTop + sourceRows > source.Height()) {
        return false;
    }
    plan.area = DeviceRect(destLeft, destTop, destLeft + destWidth, destTop + destHeight, m_deviceClip);
    if (plan.area.IsEmpty())
        return false;
    const int64_t deviceLeft = destLeft - m_originX;
    const int64_t deviceTop = destTop - m_originY;
    // Passes the clipped area as positions within the destination rectangle, so MapAxis maps only
    // what is drawn.
    plan.columns = MapAxis(plan.area.left - deviceLeft, plan.area.right - deviceLeft, destWidth, mirrorX,
                           static_cast<int32_t>(sourceLeft), sourceColumns);
    plan.rows = MapAxis(plan.area.top - deviceTop, plan.area.bottom - deviceTop, destHeight, mirrorY,
                        static_cast<int32_t>(sourceTop), sourceRows);
    return true;
}

namespace {

// The source pixels one destination row of a stretch takes: the nearest pixel when enlarging, the AND
// of the pixels that fall on it when shrinking.
void GatherStretchedRow(const Bitmap& source, const AxisRuns& columns, int32_t firstRow, int32_t endRow,
                        bool shrinking, uint32_t* combined) {
    // Enlarging reads only firstRow and each run's first column; the end values matter only when
    // shrinking.
    const size_t count = columns.first.size();
    if (!shrinking) {
        const uint32_t* sourceRow = source.Row(firstRow);
        for (size_t i = 0; i < count; ++i)
            combined[i] = sourceRow[columns.first[i]];
        return;
    }
    // Starts from all bits set, which leaves the first pixel ANDed in unchanged.
    std::fill(combined, combined + count, 0xFFFFFFFFu);
    for (int32_t sourceRowIndex = firstRow; sourceRowIndex < endRow; ++sourceRowIndex) {
        const uint32_t* sourceRow = source.Row(sourceRowIndex);
        for (size_t i = 0; i < count; ++i) {
            uint32_t value = combined[i];
            for (int32_t column = columns.first[i]; column < columns.end[i]; ++column)
                value &= sourceRow[column];
            combined[i] = value;
        }
    }
}

// The nearest source pixels of one enlarged row, of the mask and the colour together.
void GatherPair(const uint32_t* __restrict maskSource, const uint32_t* __restrict colorSource,
                const int32_t* __restrict columns, int32_t count, uint32_t* __restrict maskRow,
                uint32_t* __restrict colorRow) {
    for (int32_t i = 0; i < count; ++i) {
        const int32_t column = columns[i];
        maskRow[i] = maskSource[column];
        colorRow[i] = colorSource[column];
    }
}

void MaskRow(uint32_t* __restrict target, const uint32_t* __restrict mask, const uint32_t* __restrict color,
             int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        target[i] = (target[i] & mask[i]) | color[i] | kOpaqueAlpha;
}

}  // namespace

void DrawContext::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                             int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                             RasterOp op) {
    // The zero check comes first so nothing is built for a call that would draw nothing.
    if (&source == m_bitmap) {
        if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0)
            return;
        const Bitmap taken = source;
        // `taken` has its own address, so this call does not land back in this branch and goes on
        // to plan the stretch.
        StretchBlt(x, y, width, height, taken, sourceX, sourceY, sourceWidth, sourceHeight, op);
        return;
    }
    StretchPlan plan;
    if (!PlanStretch(x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, plan))
        return;
    const Rect& area = plan.area;
    const int32_t count = area.Width();
    std::vector<uint32_t> combined(static_cast<size_t>(count));
    // Enlarged rows repeat: a source row is gathered once for all the rows that take it.
    int32_t gatheredRow = -1;
    for (int32_t row = 0; row < area.Height(); ++row) {
        // While either axis shrinks, every row is gathered afresh.
        if (plan.Shrinking() || plan.rows.first[row] != gatheredRow) {
            GatherStretchedRow(source, plan.columns, plan.rows.first[row], plan.rows.end[row],
                               plan.Shrinking(), combined.data());
            gatheredRow = plan.rows.first[row];
        }
        // The gathered row stays in `combined` across iterations, so enlarged rows that take the
        // same source row reuse it.
        CombineRow(m_bitmap->Row(area.top + row) + area.left, combined.data(), count, op);
    }
}

void DrawContext::MaskedBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& mask,
                            const Bitmap& color, int32_t sourceX, int32_t sourceY) {
    // The one-pass path reads both sources through one BlitArea, so it needs two bitmaps of one
    // size, neither of them the target; any other case takes two separate block copies.
    if (&mask == m_bitmap || &color == m_bitmap || mask.Width() != color.Width() ||
        mask.Height() != color.Height()) {
        BitBlt(x, y, width, height, mask, sourceX, sourceY, RasterOp::And);
        BitBlt(x, y, width, height, color, sourceX, sourceY, RasterOp::Or);
        return;
    }
    int32_t firstSourceX = 0;
    int32_t firstSourceY = 0;
    const Rect area = BlitArea(x, y, width, height, mask.Width(), mask.Height(), sourceX, sourceY,
                               firstSourceX, firstSourceY);
    if (area.IsEmpty())
        return;
    // Mask and colour are read at the same source position on every row because the two bitmaps
    // share their dimensions.
    for (int32_t row = 0; row < area.Height(); ++row) {
        MaskRow(m_bitmap->Row(area.top + row) + area.left, mask.Row(firstSourceY + row) + firstSourceX,
                color.Row(firstSourceY + row) + firstSourceX, area.Width());
    }
}

void DrawContext::MaskedStretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& mask,
                                   const Bitmap& color, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                                   int32_t sourceHeight) {
    if (&mask == m_bitmap || &color == m_bitmap || mask.Width() != color.Width() ||
        mask.Height() != color.Height()) {
        StretchBlt(x, y, width, height, mask, sourceX, sourceY, sourceWidth, sourceHeight, RasterOp::And);
        StretchBlt(x, y, width, height, color, sourceX, sourceY, sourceWidth, sourceHeight, RasterOp::Or);
        return;
    }
    StretchPlan plan;
    // The plan is built from the mask only; with the sizes checked equal above, its runs index the
    // colour bitmap just as well.
    if (!PlanStretch(x, y, width, height, mask, sourceX, sourceY, sourceWidth, sourceHeight, plan))
        return;
    const Rect& area = plan.area;
    const int32_t count = area.Width();
    // One buffer holds both gathered rows: the mask in its first half, the colour in its second.
    std::vector<uint32_t> combined(2 * static_cast<size_t>(count));
    uint32_t* const maskRow = combined.data();
    uint32_t* const colorRow = combined.data() + count;
    int32_t gatheredRow = -1;
    for (int32_t row = 0; row < area.Height(); ++row) {
        if (plan.Shrinking()) {
            GatherStretchedRow(mask, plan.columns, plan.rows.first[row], plan.rows.end[row], true, maskRow);
            GatherStretchedRow(color, plan.columns, plan.rows.first[row], plan.rows.end[row], true, colorRow);
        } else if (plan.rows.first[row] != gatheredRow) {
            gatheredRow = plan.rows.first[row];
            GatherPair(mask.Row(gatheredRow), color.Row(gatheredRow), plan.columns.first.data(), count,
                       maskRow, colorRow);
        }
        MaskRow(m_bitmap->Row(area.top + row) + area.left, maskRow, colorRow, count);
    }
}

}  // namespace platform
