#pragma once
#include <QIcon>
#include <QPointer>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ConnectedPageHost.h"
#include "app/Listener.h"
#include "app/MainPageIndex.h"
#include "app/XLMDialog.h"
#include "protocol/Log.h"

class CDeskWindow;
class CMainPageItem;
class CRemoteListenerDesk;
class CXLMLayoutGroup;
class QShortcut;

namespace platform {
class Profile;
}

// The program's one window. It owns what outlives a page (the locate listener, the log and the four
// pages), shows one page at a time, and starts connections for the select-desk page.
class CMainDlg : public CXLMDialog, public CConnectedPageHost {
    Q_OBJECT
  public:
    // Desk windows open at once, beside the main window's own connection.
    static constexpr int32_t MAX_DESK_WINDOWS = 16;

    // The profile holds the manual desks and the window placement; it outlives the dialog. The locate
    // port is injectable so tests need not bind the real one.
    explicit CMainDlg(platform::Profile& profile, uint16_t locatePort = LOCATE_PORT,
                      QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Switches the shown page; to the page already shown only when forced.
    void ShowPage(int32_t index, bool force);
    // Hands the desk to the connected page, which starts the connection, and shows that page. The desk
    // becomes the one the desk list selects when its row appears.
    void ConnectToDesk(CRemoteListenerDesk* desk, int32_t mode, const std::string& password);

    // A window of its own connected to the desk; false when MAX_DESK_WINDOWS are open already.
    bool OpenDeskWindow(CRemoteListenerDesk* desk, int32_t mode, const std::string& password);
    bool CanOpenDeskWindow() const { return OpenDeskWindows().size() < MAX_DESK_WINDOWS; }
    // The desk windows not yet closed, oldest first.
    std::vector<CDeskWindow*> OpenDeskWindows() const;
    // A locate heard: the desk windows' displays may be waiting for their desk to come back.
    void OnDeskHeardByWindows(CRemoteListenerDesk* desk);

    CListener& GetListener() { return m_listener; }
    CLog& GetLog() { return m_log; }
    platform::Profile& GetProfile() override { return m_profile; }

    // CConnectedPageHost, for the connected page.
    CLog& GetConnectionLog() override { return m_log; }
    void OnPageDisconnected() override;
    void OnPageInfo() override;
    void UpdatePageLayout() override { UpdateLayout(); }
    CXLMLayoutGroup* GetPageGroup() const { return m_pPageGroup; }
    // Null for a page that could not be made.
    CMainPageItem* GetPage(int32_t index) const;
    int32_t GetCurrentPage() const { return m_nCurrentPage; }
    int32_t GetPreviousPage() const { return m_nPreviousPage; }
    const QIcon& GetIcon() const { return m_hIcon; }

  protected:
    bool OnInitDialog() override;
    // Enter and Escape would end a dialog; here they belong to whatever has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    // Quitting ends every desk window's connection, each telling its desk, before the program goes.
    void closeEvent(QCloseEvent* event) override;

  private:
    platform::Profile& m_profile;
    QIcon m_hIcon;
    std::array<std::unique_ptr<CMainPageItem>, kMainPageCount> m_pages;
    CXLMLayoutGroup* m_pPageGroup = nullptr;
    int32_t m_nCurrentPage = PAGE_NONE;
    int32_t m_nPreviousPage = PAGE_NONE;
    QShortcut* m_quitShortcut = nullptr;
    // Closed windows stay until deleted, so that none outlives the log its lines go to.
    std::vector<QPointer<CDeskWindow>> m_deskWindows;
    // Destroyed in reverse order: the log goes before the listener that writes to it.
    CListener m_listener;
    CLog m_log;
};
