#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/Color.h"
#include "platform/DrawContext.h"
#include "protocol/PacketHeader.h"
#include "render/OffscreenMemDC.h"

// An image the desk uploaded, converted once into screen pixels (and, when it may have transparent
// pixels, a mask), so that drawing it is one or two block copies.
//
// Mask rule: an opaque pixel has its colour in m_pColor and black in m_pMask; a transparent pixel has
// black in m_pColor and white in m_pMask. Drawing ANDs the mask, then ORs the colour.
class CRemoteImage {
  public:
    // Larger sides are refused: one such image already takes 64 MiB per surface. The receive path lets
    // packets of this size through (PACKET_MAX_SIZE), so the limit is set there.
    static constexpr int32_t MAX_IMAGE_SIDE = static_cast<int32_t>(UPLOAD_MAX_IMAGE_SIDE);
    static constexpr uint32_t IMAGE_TYPE_SPECTRUM = 1;
    static constexpr uint32_t KEY_PIXEL = platform::PixelFromRgb(255, 0, 255);

    CRemoteImage() = default;
    virtual ~CRemoteImage();
    CRemoteImage(const CRemoteImage&) = delete;
    CRemoteImage& operator=(const CRemoteImage&) = delete;

    // Sides of 1 to MAX_IMAGE_SIDE.
    static bool IsAcceptedSize(int32_t nWidth, int32_t nHeight);
    // Fails, holding no surfaces, for a side of 0, below 0 or above MAX_IMAGE_SIDE, or when a surface
    // cannot be made.
    bool CreateSurfaces(platform::DrawContext& dc, int32_t nWidth, int32_t nHeight, bool bTransparent);
    void DestroySurfaces();

    // Alpha 255 is opaque; any other alpha is fully transparent. Outside the image: nothing.
    void PutPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);
    // (255, 0, 255) is transparent in a transparent image, opaque magenta otherwise.
    void PutKeyedPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue);

    // Rows from the top, no padding; 3 bytes red, green, blue, or 4 with alpha. Fails when `count`
    // holds fewer bytes than the pixels need, before any surface is made.
    bool LoadRaw(platform::DrawContext& dc, const uint8_t* pPixels, size_t count, int32_t nWidth,
                 int32_t nHeight, bool bAlpha);
    // A Windows bitmap file as stored on disk; see BmpDecoder.h for what is read. Never reads past
    // `count`; a file without all its pixel data fails before any surface is made.
    bool LoadBitmapFile(platform::DrawContext& dc, const uint8_t* pBytes, size_t count, bool bTransparent);
    // Type 1, the colour spectrum, is the only type.
    bool CreateGenerated(platform::DrawContext& dc, uint32_t nType, int32_t nWidth, int32_t nHeight);

    void Draw(platform::DrawContext& dc, int32_t x, int32_t y) const;
    // The whole image scaled into (x, y, nWidth, nHeight) with the platform's default stretching; a
    // negative size mirrors.
    void DrawStretched(platform::DrawContext& dc, int32_t x, int32_t y, int32_t nWidth,
                       int32_t nHeight) const;

    // What the image holds in memory, for the store's limit.
    size_t ByteSize() const;

    // One row of the surfaces, for the decoders: pixel values written straight in, the mask kept to
    // the rule above. `y` must be inside the image.
    class Row {
      public:
        Row(uint32_t* color, uint32_t* mask, bool keyed) : m_color(color), m_mask(mask), m_keyed(keyed) {}
        void PutOpaque(int32_t x, uint32_t pixel) {
            m_color[x] = pixel;
            if (m_mask)
                m_mask[x] = MASK_OPAQUE;
        }
        void PutTransparent(int32_t x) {
            m_color[x] = MASK_OPAQUE;
            if (m_mask)
                m_mask[x] = MASK_TRANSPARENT;
        }
        void PutKeyed(int32_t x, uint32_t pixel) {
            if (m_keyed && pixel == KEY_PIXEL) {
                PutTransparent(x);
            } else {
                PutOpaque(x, pixel);
            }
        }

      private:
        static constexpr uint32_t MASK_OPAQUE = platform::PixelFromRgb(0, 0, 0);
        static constexpr uint32_t MASK_TRANSPARENT = platform::PixelFromRgb(255, 255, 255);
        uint32_t* m_color;
        uint32_t* m_mask;
        bool m_keyed;
    };
    Row RowAt(int32_t y) {
        return Row(m_pColor->GetBitmap().Row(y), m_pMask ? m_pMask->GetBitmap().Row(y) : nullptr,
                   m_bTransparent);
    }

    uint32_t m_nId = 0;
    bool m_bTransparent = false;
    std::unique_ptr<COffscreenMemDC> m_pColor;
    std::unique_ptr<COffscreenMemDC> m_pMask;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};
