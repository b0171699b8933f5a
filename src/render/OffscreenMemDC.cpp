/*
 * Builds the memory surface for an area, taken from the given rectangle or else the target's clip
 * box. It sizes the bitmap to that area when the area is non-negative and fits 32 bits, selects
 * the bitmap and sets the area's top-left as origin; the destructor puts back the previous bitmap.
 */
#include "render/OffscreenMemDC.h"

COffscreenMemDC::COffscreenMemDC(platform::DrawContext* pDC, const platform::Rect* pRect) : m_pDC(pDC) {
    if (pRect) {
        m_rect = *pRect;
    } else if (pDC) {
        m_rect = pDC->ClipBox();
    }
    const int64_t width = static_cast<int64_t>(m_rect.right) - m_rect.left;
    const int64_t height = static_cast<int64_t>(m_rect.bottom) - m_rect.top;
    if (m_bMemDC && width >= 0 && height >= 0 && width <= INT32_MAX && height <= INT32_MAX) {
        m_bValid = m_bitmap.Resize(static_cast<int32_t>(width), static_cast<int32_t>(height));
    }
    m_pOldBitmap = SelectBitmap(&m_bitmap);
    SetOrigin(m_rect.left, m_rect.top);
}

COffscreenMemDC::~COffscreenMemDC() {
    SelectBitmap(m_pOldBitmap);
}
