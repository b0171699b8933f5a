/*
 * Places one host child window found by its id, along with an optional buddy window. SetWindow
 * looks up the handles and measures any natural size the program did not set. AskMinMax turns that
 * size into limits, which the flags can fix in either direction. Arrange moves and shows the
 * window, centring it in the cell along any fixed direction.
 */
#include "layout/XLMLayoutControl.h"

void CXLMLayoutControl::SetWindow(layout::LayoutHost* host) {
    m_pWnd = host;
    if (host == nullptr)
        return;
    // An id the host cannot find leaves the handle null, and Arrange then does nothing.
    m_hWnd = host->FindChild(m_nID);
    if (m_hWnd != nullptr && (!m_bWidthSet || !m_bHeightSet)) {
        const platform::Rect r = host->WindowRect(m_hWnd);
        if (!m_bWidthSet)
            m_nWidth = r.Width();
        if (!m_bHeightSet)
            m_nHeight = r.Height();
    }
    if (m_nBuddyID != 0)
        m_hWndBuddy = host->FindChild(static_cast<uint32_t>(m_nBuddyID));
}

void CXLMLayoutControl::AskMinMax() {
    m_minMax.Reset();
    m_minMax.m_nMinWidth = m_nWidth;
    m_minMax.m_nMinHeight = m_nHeight;
    // The minimum is the natural size; an unfixed direction may grow without bound.
    m_minMax.m_nMaxWidth = (m_dwFlags & XLM_FIXED_WIDTH) ? m_nWidth : XLM_UNBOUNDED;
    m_minMax.m_nMaxHeight = (m_dwFlags & XLM_FIXED_HEIGHT) ? m_nHeight : XLM_UNBOUNDED;
}

void CXLMLayoutControl::Arrange(const platform::Rect& rect, bool hide) {
    // The control's own hidden flag hides its window even when the parent does not.
    hide = hide || IsHidden();
    // A handle that no longer names a window is skipped quietly.
    if (m_pWnd == nullptr || m_hWnd == nullptr || !m_pWnd->IsWindow(m_hWnd))
        return;
    const bool hasBuddy = m_hWndBuddy != nullptr && m_pWnd->IsWindow(m_hWndBuddy);
    m_pWnd->ShowWindow(m_hWnd, !hide);
    if (hasBuddy)
        m_pWnd->ShowWindow(m_hWndBuddy, !hide);

    platform::Rect placed = rect;
    if (m_dwFlags & XLM_FIXED_HEIGHT) {
        // A fixed height is centred in a taller cell; e.g. cell top 10, cell height 40 and natural
        // height 20 give top 20 and bottom 40.
        placed.top = rect.top + (rect.Height() - m_nHeight) / 2;
        placed.bottom = placed.top + m_nHeight;
    }
    if (m_dwFlags & XLM_FIXED_WIDTH) {
        placed.left = rect.left + (rect.Width() - m_nWidth) / 2;
        placed.right = placed.left + m_nWidth;
    }
    m_pWnd->MoveWindow(m_hWnd, placed);
    m_pWnd->RepaintNow(m_hWnd);
    // The buddy is attached only after the control has been moved, and only when it is shown.
    if (hasBuddy && !hide)
        m_pWnd->AttachBuddy(m_hWndBuddy, m_hWnd);
}

void CXLMLayoutControl::BringToTop() {
    if (m_pWnd != nullptr && m_hWnd != nullptr && m_pWnd->IsWindow(m_hWnd))
        m_pWnd->BringToTop(m_hWnd);
}

void CXLMLayoutControl::Show(bool visible) {
    if (visible)
        m_dwFlags &= ~XLM_HIDDEN;
    else
        m_dwFlags |= XLM_HIDDEN;
}

bool CXLMLayoutControl::SetSize(int32_t width, int32_t height) {
    // A negative value leaves that direction as it was; the set flag stops SetWindow from
    // overwriting the value with the measured size.
    if (width >= 0) {
        m_nWidth = width;
        m_bWidthSet = true;
    }
    if (height >= 0) {
        m_nHeight = height;
        m_bHeightSet = true;
    }
    return true;
}

void CXLMLayoutControl::SetAutoSize(int32_t width, int32_t height) {
    if (width >= 0) {
        m_nWidth = width;
        // Clearing the flag lets the next SetWindow replace the value with the window's measured
        // size.
        m_bWidthSet = false;
    }
    if (height >= 0) {
        m_nHeight = height;
        m_bHeightSet = false;
    }
}
