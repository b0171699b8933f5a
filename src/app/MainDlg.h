#pragma once
#include <QIcon>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/Listener.h"
#include "app/MainPageIndex.h"
#include "app/XLMDialog.h"
#include "protocol/Log.h"

class CMainPageItem;
class CRemoteListenerDesk;
class CXLMLayoutGroup;
class QShortcut;

namespace platform {
class Profile;
}

// The program's one window. It owns what outlives a page (the locate listener, the log and the four
// pages), shows one page at a time, and starts connections for the select-desk page.
class CMainDlg : public CXLMDialog {
    Q_OBJECT
  public:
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

    CListener& GetListener() { return m_listener; }
    CLog& GetLog() { return m_log; }
    platform::Profile& GetProfile() { return m_profile; }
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

  private:
    platform::Profile& m_profile;
    QIcon m_hIcon;
    std::array<std::unique_ptr<CMainPageItem>, kMainPageCount> m_pages;
    CXLMLayoutGroup* m_pPageGroup = nullptr;
    int32_t m_nCurrentPage = PAGE_NONE;
    int32_t m_nPreviousPage = PAGE_NONE;
    QShortcut* m_quitShortcut = nullptr;
    // Destroyed in reverse order: the log goes before the listener that writes to it.
    CListener m_listener;
    CLog m_log;
};
