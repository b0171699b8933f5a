/*
 * Passes the display's status, resizable-desk and frame notifications to the page; each is dropped
 * while m_pPage is null.
 */
#include "connection/DisplayWnd.h"

void CDisplayWnd::OnConnectionStatusChanged(int32_t status) {
    if (m_pPage)
        m_pPage->SetStatusIcon(status);
}

void CDisplayWnd::OnDeskResizable() {
    if (m_pPage)
        m_pPage->ApplyResizableDisplay();
}

void CDisplayWnd::OnFrameShown() {
    if (m_pPage)
        m_pPage->OnFrameShown();
}
