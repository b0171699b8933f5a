#pragma once
#include <cstdint>
#include <string>

#include "app/ConnectedPageHost.h"
#include "app/MainPageConnected.h"
#include "app/XLMDialog.h"
#include "protocol/Log.h"

class CMainDlg;
class CRemoteListenerDesk;

// A desk shown in a window of its own, beside the main window: the connected page's display, lamp and
// View menu under the title "<desk name> - Orvan Remote Monitor". Its connection writes into the main
// window's log, each line led by "[<desk name>] ". Closing the window is a Disconnect; its size and place
// are kept in the profile for that desk (name and address), by the main window's rules.
class CDeskWindow : public CXLMDialog, public CConnectedPageHost {
    Q_OBJECT
  public:
    CDeskWindow(CMainDlg& mainDlg, const CRemoteListenerDesk& desk);
    ~CDeskWindow() override;

    // Shows the window and connects to its desk.
    void Connect(CRemoteListenerDesk* desk, int32_t mode, const std::string& password);
    // Closed or disconnected: the window no longer counts as one of the open ones.
    bool IsEnded() const { return m_bEnded; }
    // The profile section that keeps this desk's window placement.
    static std::string PlacementName(const CRemoteListenerDesk& desk);

    CMainPageConnected& Page() { return m_page; }

    // CConnectedPageHost
    platform::Profile& GetProfile() override;
    CLog& GetConnectionLog() override { return m_log; }
    void OnPageDisconnected() override;
    void OnPageInfo() override {}
    void UpdatePageLayout() override { UpdateLayout(); }

  protected:
    bool OnInitDialog() override;
    void closeEvent(QCloseEvent* event) override;
    // Enter and Escape would end a dialog; here they belong to whatever has the focus.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CMainDlg& m_mainDlg;
    std::string m_strPlacementName;
    QString m_title;
    CLog m_log;
    CMainPageConnected m_page;
    bool m_bEnded = false;
};
