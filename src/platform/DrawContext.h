#pragma once
#include <cstdint>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/Geometry.h"

namespace platform {

class Font;
class MonoBitmap;

enum class RasterOp { Copy, And, Or };
enum class BackgroundMode { Transparent, Opaque };

// Draws into the bitmap it has selected, with the pixel rules of the platform the desk was designed
// for. Every operation clips once (to the bitmap and the clip rectangle) and then works on whole
// spans, so coordinates far outside the bitmap cost nothing and are safe.
//
// Coordinates are logical: logical (origin x, origin y) is the bitmap's first pixel.
class DrawContext {
  public:
    DrawContext() = default;
    explicit DrawContext(Bitmap& target) { SelectBitmap(&target); }
    virtual ~DrawContext() = default;
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    // Returns the bitmap selected before; null selects none (everything is then clipped away).
    Bitmap* SelectBitmap(Bitmap* bitmap);
    Bitmap* SelectedBitmap() const { return m_bitmap; }

    void SetOrigin(int32_t x, int32_t y);
    int32_t OriginX() const { return m_originX; }
    int32_t OriginY() const { return m_originY; }

    // The clip rectangle, right and bottom exclusive, in logical coordinates.
    void SetClipRect(const Rect& clip);
    void RemoveClip();
    bool HasClip() const { return m_hasClip; }
    // Where drawing can land, in logical coordinates: the bitmap within the clip rectangle.
    Rect ClipBox() const;

    ColorRef SetTextColor(ColorRef color);
    ColorRef GetTextColor() const { return m_textColor; }
    ColorRef SetBkColor(ColorRef color);
    ColorRef GetBkColor() const { return m_bkColor; }
    BackgroundMode SetBkMode(BackgroundMode mode);
    BackgroundMode GetBkMode() const { return m_bkMode; }
    // Null selects the default font. Returns the font selected before (the default font when none was).
    // The context does not own the font: keep it alive while selected.
    Font* SelectFont(Font* font);
    Font* SelectedFont() const;

    void SetPixel(int32_t x, int32_t y, ColorRef color);
    // A one-pixel solid line from (x1, y1) towards (x2, y2), leaving out the last point.
    void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ColorRef color);
    // Right and bottom exclusive.
    void FillRect(const Rect& rect, ColorRef color);

    // The text's cell with its top-left corner at (x, y), in the selected font and text colour; an
    // opaque background mode fills the cell with the background colour first. `clip`, when given,
    // narrows the clip rectangle for this call only.
    void TextOut(int32_t x, int32_t y, std::string_view text, const Rect* clip = nullptr);
    // Advance width and cell height of the selected font.
    Size GetTextExtent(std::string_view text) const;

    // Copies width × height pixels from (sourceX, sourceY) of `source` to (x, y). Parts outside the
    // source bitmap are left out.
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source, int32_t sourceX,
                int32_t sourceY, RasterOp op);
    // A monochrome source: 0 bits take the text colour, 1 bits the background colour.
    void BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const MonoBitmap& source,
                int32_t sourceX, int32_t sourceY, RasterOp op);
    // The whole monochrome bitmap with its first pixel at (x, y): its 0 bits (ink) take `color`, every
    // other pixel is left as it is. The same as an AND with black ink on white, then an OR with the
    // colour on black, on pixels whose top byte is opaque, in one pass.
    void PaintMonoInk(int32_t x, int32_t y, const MonoBitmap& mono, ColorRef color);
    // Scales the source rectangle into the destination rectangle: enlarging takes the nearest source
    // pixel, shrinking ANDs the source pixels that fall on one destination pixel (black wins). A negative
    // width or height mirrors; the rectangle then covers x + width + 1 to x, both included (likewise in
    // y and in the source). A source rectangle that is not wholly inside the source bitmap draws nothing.
    void StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                    int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, RasterOp op);
    // A masked image: the same as an AND block copy of `mask`, then an OR block copy of `color`, in one
    // pass: (destination & mask) | color. Plain or stretched like the copies above.
    void MaskedBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& mask,
                   const Bitmap& color, int32_t sourceX, int32_t sourceY);
    void MaskedStretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& mask,
                          const Bitmap& color, int32_t sourceX, int32_t sourceY, int32_t sourceWidth,
                          int32_t sourceHeight);

  private:
    void UpdateClip();
    // The part of a logical rectangle (64-bit, so sums of 32-bit coordinates never overflow) that lies
    // inside `clip`, in device coordinates; empty when none.
    Rect DeviceRect(int64_t left, int64_t top, int64_t right, int64_t bottom, const Rect& clip) const;

    // The device rectangle a block copy writes: the destination within the clip and within the source.
    Rect BlitArea(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceWidth,
                  int32_t sourceHeight, int32_t sourceX, int32_t sourceY, int32_t& firstSourceX,
                  int32_t& firstSourceY) const;

    // Where a stretch lands and which source pixels each destination row and column takes.
    struct StretchPlan;
    bool PlanStretch(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& source,
                     int32_t sourceX, int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight,
                     StretchPlan& plan) const;

    Bitmap* m_bitmap = nullptr;
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    bool m_hasClip = false;
    Rect m_clipRect;    // logical, as set
    Rect m_deviceClip;  // device, within the bitmap
    ColorRef m_textColor = 0x000000;
    ColorRef m_bkColor = 0xFFFFFF;
    BackgroundMode m_bkMode = BackgroundMode::Opaque;
    Font* m_font = nullptr;
};

}  // namespace platform
