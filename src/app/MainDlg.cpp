/*
 * Drives the program's main window. The constructor makes the four pages. OnInitDialog links the
 * listener to the log and to this dialog, starts discovery, attaches each page, stacks their
 * layout objects in one page group and shows the select-desk page. ShowPage switches pages by
 * calling OnPageHide on the old page and OnPageShow on the new one, then activating the matching
 * group entry. Desk windows are held through QPointer, so windows destroyed elsewhere read null.
 * Closing the dialog closes the open windows, and the destructor deletes them before the pages and
 * the listener.
 */
#include "app/MainDlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QShortcut>

#include "app/AppResources.h"
#include "app/DeskWindow.h"
#include "app/MainPageAbout.h"
#include "app/MainPageConnected.h"
#include "app/MainPageItem.h"
#include "app/MainPageLog.h"
#include "app/MainPageSelectDesk.h"
#include "layout/XLMFactories.h"
#include "resources/DialogTemplate.h"

CMainDlg::CMainDlg(platform::Profile& profile, uint16_t locatePort, QWidget* parent)
    : CXLMDialog(resources::kDialogMain, parent, true), m_profile(profile), m_listener(locatePort) {
    // The listener is built with the given port but stays idle; its log and owner pointers are
    // filled only in OnInitDialog.
    SetProfile(&profile);
    m_hIcon = app::LoadIconResource(app::IDR_MAINFRAME);
    m_pages[PAGE_ABOUT] = std::make_unique<CMainPageAbout>();
    m_pages[PAGE_SELECT_DESK] = std::make_unique<CMainPageSelectDesk>();
    auto connected = std::make_unique<CMainPageConnected>();
    // The connected page reports disconnects, info requests and layout needs back through this
    // dialog as its host.
    connected->SetHost(this);
    m_pages[PAGE_CONNECTED] = std::move(connected);
    m_pages[PAGE_LOG] = std::make_unique<CMainPageLog>();
}

CMainDlg::~CMainDlg() {
    // Desk windows write into the log and read the profile: they go before both.
    for (QPointer<CDeskWindow>& window : m_deskWindows)
        delete window.data();
    // The pages go first (the connected page drops its connection without telling the desk), then
    // discovery stops; the log and the listener go with the members.
    for (std::unique_ptr<CMainPageItem>& page : m_pages)
        page.reset();
    // Stopping discovery after the pages are gone means no notification can reach a page that has
    // been destroyed.
    m_listener.Stop();
}

CMainPageItem* CMainDlg::GetPage(int32_t index) const {
    // Any index outside 0 to kMainPageCount-1, PAGE_NONE included if it lies outside, yields null.
    if (index < 0 || index >= kMainPageCount)
        return nullptr;
    return m_pages[static_cast<size_t>(index)].get();
}

bool CMainDlg::OnInitDialog() {
    CXLMDialog::OnInitDialog();
    setWindowIcon(m_hIcon);

    // Both pointers are set before Start. Without m_pOwner the listener would forward nothing to
    // the pages.
    m_listener.m_pLog = &m_log;
    m_listener.m_pOwner = this;
    m_listener.Start();

    for (std::unique_ptr<CMainPageItem>& page : m_pages) {
        if (page)
            page->AttachToMainDlg(this);
    }

    m_pPageGroup = new CXLMLayoutGroup(XLM_PAGES);
    for (std::unique_ptr<CMainPageItem>& page : m_pages) {
        if (page)
            m_pPageGroup->AddChild(page->GetLayoutObject());
    }
    SetLayout("Orvan Remote Monitor", m_pPageGroup);

    // Ctrl+Q quits unless a widget that takes keys for the desk has the focus: the display window
    // accepts the shortcut override while it is focused.
    m_quitShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    m_quitShortcut->setContext(Qt::WindowShortcut);
    connect(m_quitShortcut, &QShortcut::activated, this, &QWidget::close);

    // The first switch records the initial PAGE_NONE as the previous page.
    ShowPage(PAGE_SELECT_DESK, false);
    return true;
}

void CMainDlg::ShowPage(int32_t index, bool force) {
    // Asking for the current page does nothing unless forced. A forced call hides and re-shows the
    // same page, and the previous page then equals the current one.
    if (index == m_nCurrentPage && !force)
        return;
    if (CMainPageItem* current = GetPage(m_nCurrentPage))
        current->OnPageHide();
    m_nPreviousPage = m_nCurrentPage;
    m_nCurrentPage = index;
    if (CMainPageItem* next = GetPage(index))
        next->OnPageShow();
    // A negative index still runs the page hooks, but the group's active entry stays as it was.
    if (m_pPageGroup != nullptr && index >= 0)
        m_pPageGroup->SetActive(static_cast<uint32_t>(index));
    UpdateLayout();
}

void CMainDlg::ConnectToDesk(CRemoteListenerDesk* desk, int32_t mode, const std::string& password) {
    // The static casts rely on the constructor having put these page types at these indices.
    auto* selectDesk = static_cast<CMainPageSelectDesk*>(GetPage(PAGE_SELECT_DESK));
    // The desk is remembered before the connection starts, so the list can reselect it later.
    if (selectDesk != nullptr && desk != nullptr)
        selectDesk->RememberLastDesk(*desk);
    if (auto* connected = static_cast<CMainPageConnected*>(GetPage(PAGE_CONNECTED)))
        connected->Connect(desk, mode, password);
    ShowPage(PAGE_CONNECTED, false);
}

void CMainDlg::OnPageDisconnected() {
    ShowPage(PAGE_SELECT_DESK, false);
}

void CMainDlg::OnPageInfo() {
    ShowPage(PAGE_LOG, false);
}

std::vector<CDeskWindow*> CMainDlg::OpenDeskWindows() const {
    std::vector<CDeskWindow*> open;
    for (const QPointer<CDeskWindow>& window : m_deskWindows) {
        // A window that still exists but has ended is not counted, so it does not use up a place
        // under MAX_DESK_WINDOWS.
        if (window != nullptr && !window->IsEnded())
            open.push_back(window.data());
    }
    return open;
}

bool CMainDlg::OpenDeskWindow(CRemoteListenerDesk* desk, int32_t mode, const std::string& password) {
    if (desk == nullptr || !CanOpenDeskWindow())
        return false;
    // Only entries whose window was already destroyed are pruned. Ended windows that still exist
    // stay, so they are deleted before the log.
    std::erase_if(m_deskWindows, [](const QPointer<CDeskWindow>& window) { return window == nullptr; });
    auto* window = new CDeskWindow(*this, *desk);
    m_deskWindows.emplace_back(window);
    // The window is recorded before it connects, so it is counted and closed with the dialog from
    // the start.
    window->Connect(desk, mode, password);
    return true;
}

void CMainDlg::OnDeskHeardByWindows(CRemoteListenerDesk* desk) {
    // Only windows not yet ended hear the desk.
    for (CDeskWindow* window : OpenDeskWindows())
        window->Page().OnDeskHeard(desk);
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    // Desk windows are closed before the dialog's own close, so each ends its connection while the
    // log still exists.
    for (CDeskWindow* window : OpenDeskWindows())
        window->close();
    CXLMDialog::closeEvent(event);
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // Keys that SwallowClosingKey does not take go on to the dialog's normal handling.
    if (!SwallowClosingKey(event))
        CXLMDialog::keyPressEvent(event);
}
