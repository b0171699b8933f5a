#pragma once
#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "platform/Geometry.h"

// A memory drawing surface with its own bitmap, standing for an area of a target context: the remote
// screen's surface and the pixels of every uploaded image. Its logical coordinate (rect.left, rect.top)
// is its first pixel. The bitmap starts black.
class COffscreenMemDC : public platform::DrawContext {
  public:
    // `pRect` null stands for the target's clip box.
    COffscreenMemDC(platform::DrawContext* pDC, const platform::Rect* pRect = nullptr);
    ~COffscreenMemDC() override;

    // False when the bitmap could not be made (a negative size, or too large to allocate).
    bool IsValid() const { return m_bValid; }
    platform::Bitmap& GetBitmap() { return m_bitmap; }
    const platform::Bitmap& GetBitmap() const { return m_bitmap; }
    const platform::Rect& GetRect() const { return m_rect; }
    platform::DrawContext* GetTargetDC() const { return m_pDC; }

  private:
    platform::Bitmap m_bitmap;
    platform::Bitmap* m_pOldBitmap = nullptr;
    platform::DrawContext* m_pDC = nullptr;
    platform::Rect m_rect;
    bool m_bMemDC = true;  // there is no printer target here, so a memory context is always made
    bool m_bValid = false;
};
