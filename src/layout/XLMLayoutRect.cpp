#include "layout/XLMLayoutRect.h"

// Spacer limits: a fixed direction may not grow past zero, and any other may grow without bound.
void CXLMLayoutRect::AskMinMax() {
    m_minMax.Reset();
    m_minMax.m_nMaxHeight = (m_dwFlags & XLM_FIXED_HEIGHT) ? 0 : XLM_UNBOUNDED;
    m_minMax.m_nMaxWidth = (m_dwFlags & XLM_FIXED_WIDTH) ? 0 : XLM_UNBOUNDED;
}
