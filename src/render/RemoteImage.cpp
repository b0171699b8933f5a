/*
 * Turns uploaded pixels, bitmap files or a generated spectrum into a colour surface, plus a mask
 * surface for images that may be transparent, and copies them to a drawing context. Each loader
 * checks its input, then calls CreateSurfaces, which first destroys any surfaces held, and writes
 * rows through RowAt, whose Row keeps colour and mask in step. Draw and DrawStretched use a masked
 * copy exactly when a mask exists, and ByteSize reports both surfaces for the store's limit.
 */
#include "render/RemoteImage.h"

#include <vector>

#include "render/BmpDecoder.h"
#include "render/ColorSpectrum.h"

CRemoteImage::~CRemoteImage() = default;

bool CRemoteImage::IsAcceptedSize(int32_t nWidth, int32_t nHeight) {
    return nWidth > 0 && nHeight > 0 && nWidth <= MAX_IMAGE_SIDE && nHeight <= MAX_IMAGE_SIDE;
}

bool CRemoteImage::CreateSurfaces(platform::DrawContext& dc, int32_t nWidth, int32_t nHeight,
                                  bool bTransparent) {
    // Old surfaces go first, so a failure below leaves none; the size is stored even on failure,
    // but Draw and the pixel setters check m_pColor before using it.
    DestroySurfaces();
    m_bTransparent = bTransparent;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    if (!IsAcceptedSize(nWidth, nHeight))
        return false;
    const platform::Rect rect{0, 0, nWidth, nHeight};
    if (bTransparent) {
        // The mask is made only for a transparent image; Draw uses its presence to choose the
        // masked copy.
        m_pMask = std::make_unique<COffscreenMemDC>(&dc, &rect);
        if (!m_pMask->IsValid()) {
            DestroySurfaces();
            return false;
        }
    }
    m_pColor = std::make_unique<COffscreenMemDC>(&dc, &rect);
    if (!m_pColor->IsValid()) {
        DestroySurfaces();
        return false;
    }
    return true;
}

void CRemoteImage::DestroySurfaces() {
    m_pColor.reset();
    m_pMask.reset();
}

void CRemoteImage::PutPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    if (!m_pColor || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    // Partial alpha is not blended: 254 is as transparent as 0.
    if (alpha == 255) {
        RowAt(y).PutOpaque(x, platform::PixelFromRgb(red, green, blue));
    } else {
        RowAt(y).PutTransparent(x);
    }
}

void CRemoteImage::PutKeyedPixel(int32_t x, int32_t y, uint8_t red, uint8_t green, uint8_t blue) {
    if (!m_pColor || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return;
    RowAt(y).PutKeyed(x, platform::PixelFromRgb(red, green, blue));
}

bool CRemoteImage::LoadRaw(platform::DrawContext& dc, const uint8_t* pPixels, size_t count, int32_t nWidth,
                           int32_t nHeight, bool bAlpha) {
    // The bytes are counted before the surfaces are made: a short upload that claims a large picture
    // must not cost the picture's memory.
    const size_t bytesPerPixel = bAlpha ? 4 : 3;
    if (!IsAcceptedSize(nWidth, nHeight) || !pPixels ||
        count / (static_cast<size_t>(nWidth) * bytesPerPixel) < static_cast<size_t>(nHeight)) {
        DestroySurfaces();
        return false;
    }
    if (!CreateSurfaces(dc, nWidth, nHeight, bAlpha))
        return false;
    const size_t rowBytes = static_cast<size_t>(nWidth) * bytesPerPixel;
    for (int32_t y = 0; y < nHeight; ++y) {
        const uint8_t* source = pPixels + static_cast<size_t>(y) * rowBytes;
        Row row = RowAt(y);
        if (bAlpha) {
            for (int32_t x = 0; x < nWidth; ++x, source += 4) {
                // Only alpha 255 is opaque, as in PutPixel.
                if (source[3] == 255) {
                    row.PutOpaque(x, platform::PixelFromRgb(source[0], source[1], source[2]));
                } else {
                    row.PutTransparent(x);
                }
            }
        } else {
            for (int32_t x = 0; x < nWidth; ++x, source += 3) {
                row.PutOpaque(x, platform::PixelFromRgb(source[0], source[1], source[2]));
            }
        }
    }
    return true;
}

bool CRemoteImage::LoadBitmapFile(platform::DrawContext& dc, const uint8_t* pBytes, size_t count,
                                  bool bTransparent) {
    // As for raw pixels: the file must hold its pixel data before the surfaces are made.
    const std::optional<BmpLayout> layout = ReadBmpLayout(pBytes, count);
    if (!layout || !HoldsBmpPixels(pBytes, count, *layout)) {
        DestroySurfaces();
        return false;
    }
    if (!CreateSurfaces(dc, layout->width, layout->height, bTransparent))
        return false;
    // Decoding is given this image to write into; on failure its surfaces are destroyed, so no
    // half-decoded image remains.
    if (!DecodeBmpPixels(pBytes, count, *layout, *this)) {
        DestroySurfaces();
        return false;
    }
    return true;
}

bool CRemoteImage::CreateGenerated(platform::DrawContext& dc, uint32_t nType, int32_t nWidth,
                                   int32_t nHeight) {
    // Surfaces are made before the type is checked and destroyed again for an unknown type, so any
    // failure leaves the image without surfaces.
    if (!CreateSurfaces(dc, nWidth, nHeight, false) || nType != IMAGE_TYPE_SPECTRUM) {
        DestroySurfaces();
        return false;
    }
    // One spectrum column per destination x, each told its position and the width, then asked for
    // each row's colour.
    std::vector<ColorSpectrumColumn> columns;
    columns.reserve(static_cast<size_t>(nWidth));
    for (int32_t x = 0; x < nWidth; ++x)
        columns.emplace_back(x, nWidth);
    platform::Bitmap& pixels = m_pColor->GetBitmap();
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* row = pixels.Row(y);
        for (int32_t x = 0; x < nWidth; ++x) {
            const SpectrumColor color = columns[static_cast<size_t>(x)].At(y, nHeight);
            row[x] = platform::PixelFromRgb(color.red, color.green, color.blue);
        }
    }
    return true;
}

void CRemoteImage::Draw(platform::DrawContext& dc, int32_t x, int32_t y) const {
    if (!m_pColor)
        return;
    // With a mask, the copy keeps the destination where the mask is white; without one, it is a
    // plain copy of the whole rectangle.
    if (m_pMask) {
        dc.MaskedBlt(x, y, m_nWidth, m_nHeight, m_pMask->GetBitmap(), m_pColor->GetBitmap(), 0, 0);
    } else {
        dc.BitBlt(x, y, m_nWidth, m_nHeight, m_pColor->GetBitmap(), 0, 0, platform::RasterOp::Copy);
    }
}

void CRemoteImage::DrawStretched(platform::DrawContext& dc, int32_t x, int32_t y, int32_t nWidth,
                                 int32_t nHeight) const {
    if (!m_pColor)
        return;
    if (m_pMask) {
        dc.MaskedStretchBlt(x, y, nWidth, nHeight, m_pMask->GetBitmap(), m_pColor->GetBitmap(), 0, 0,
                            m_nWidth, m_nHeight);
    } else {
        dc.StretchBlt(x, y, nWidth, nHeight, m_pColor->GetBitmap(), 0, 0, m_nWidth, m_nHeight,
                      platform::RasterOp::Copy);
    }
}

size_t CRemoteImage::ByteSize() const {
    size_t bytes = sizeof(*this);
    // Each surface counts its object and its bitmap's bytes; an image without a mask counts one
    // surface.
    if (m_pColor)
        bytes += sizeof(COffscreenMemDC) + m_pColor->GetBitmap().ByteSize();
    if (m_pMask)
        bytes += sizeof(COffscreenMemDC) + m_pMask->GetBitmap().ByteSize();
    return bytes;
}
