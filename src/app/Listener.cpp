/*
 * Forwards the discovery listener's desk events to the main dialog's pages. Each override first
 * lets the base class do its own work, then hands the desk to every page that exists, in index
 * order. OnDeskHeard also reaches the desk windows through the dialog.
 */
#include "app/Listener.h"

#include "app/MainDlg.h"
#include "app/MainPageItem.h"

void CListener::OnDeskAdded(CRemoteListenerDesk* desk) {
    // The base class runs first, so its own record of the desk is updated before any page sees the
    // event.
    CRemoteListener::OnDeskAdded(desk);
    NotifyPages(NOTIFY_DESK_ADDED, desk);
}

void CListener::OnDeskRemoved(CRemoteListenerDesk* desk) {
    CRemoteListener::OnDeskRemoved(desk);
    NotifyPages(NOTIFY_DESK_REMOVED, desk);
}

void CListener::OnDeskChanged(CRemoteListenerDesk* desk) {
    CRemoteListener::OnDeskChanged(desk);
    NotifyPages(NOTIFY_DESK_CHANGED, desk);
}

// Not a page notification of the three: only the connected pages listen, for a desk that came back.
void CListener::OnDeskHeard(CRemoteListenerDesk* desk) {
    // Until the dialog sets m_pOwner, events stop at the base class.
    if (m_pOwner == nullptr)
        return;
    for (int32_t index = 0; index < kMainPageCount; ++index) {
        if (CMainPageItem* page = m_pOwner->GetPage(index))
            page->OnDeskHeard(desk);
    }
    // The desk windows are told after the main window's pages.
    m_pOwner->OnDeskHeardByWindows(desk);
}

void CListener::NotifyPages(int32_t code, CRemoteListenerDesk* desk) {
    if (m_pOwner == nullptr)
        return;
    for (int32_t index = 0; index < kMainPageCount; ++index) {
        // Missing pages are skipped, so one page that could not be made does not block the others.
        if (CMainPageItem* page = m_pOwner->GetPage(index))
            page->OnListenerNotify(code, desk);
    }
}
