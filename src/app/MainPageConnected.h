#pragma once
#include <QImage>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ConnectedPageHost.h"
#include "app/FullScreenView.h"
#include "app/MainPageItem.h"
#include "app/ViewMenu.h"
#include "connection/DisplayWnd.h"
#include "platform/qt/QtWindowHost.h"

class CRemoteListenerDesk;
class CXLMLayoutControl;
class QLabel;
class QPushButton;

// The page that shows the desk the user connected to: the display window, sized for the connection's
// mode, over a row of Disconnect, Info and the connection lamp, with the View menu's button at its right end.
class CMainPageConnected : public CMainPageItem, public CDisplayWndPage {
    Q_OBJECT
  public:
    enum : uint32_t {
        IDC_DISCONNECT = 1006,
        IDC_DISPLAY = 1009,
        IDC_STATUS = 1011,
        IDC_INFO = 1014,
        IDC_RUN_SPECIAL = 1019,
        IDC_SEND_EVENT = 1020,
        IDC_SHOW_PANEL = 1026,
        // Ours, made by the page rather than the template: the View menu's button at the row's right end.
        IDC_VIEW = 1040,
        // Ours too: "View only" beside the lamp while the View menu's View Only is on.
        IDC_VIEW_ONLY = 1041,
    };
    // The lamp's icons by connection status: 1 green, 2 yellow, 3 red.
    enum : int32_t { IDI_STATUS_RED = 135, IDI_STATUS_GREEN = 136, IDI_STATUS_YELLOW = 137 };

    // The remote screen's size by mode, at connect and once the desk said it can follow the window.
    static constexpr int32_t MONITOR_WIDTH = 1024;
    static constexpr int32_t MONITOR_HEIGHT = 768;
    static constexpr int32_t MONITOR_RESIZABLE_HEIGHT = 700;
    static constexpr int32_t VOVUVOZ_UZEZIR_WIDTH = 480;
    static constexpr int32_t VOVUVOZ_UZEZIR_HEIGHT = 320;

    explicit CMainPageConnected(QWidget* parent = nullptr);
    ~CMainPageConnected() override;

    bool BuildLayout() override;

    // The window around the page; the main dialog unless set before the page is attached. A page without
    // its Info button (set before it is attached) is one whose window has no log page to show.
    void SetHost(CConnectedPageHost* host) { m_pHost = host; }
    void SetInfoShown(bool shown) { m_bInfoShown = shown; }

    // Sizes the display for the mode, grows the window to fit it, and connects the display to the desk.
    // The desk's record is read here only: the listener may delete it at any time afterwards.
    void Connect(CRemoteListenerDesk* desk, int32_t mode, const std::string& password);
    void OnDisconnect();
    void OnInfo();
    // Opens the View menu: under its button, or over the display when the button is out of sight.
    void ShowViewMenu();
    // View Only on: the display takes no keys, its pointer is the ordinary arrow, and "View only" stands
    // beside the lamp so nobody wonders why clicks do nothing. Follows the View menu.
    void ShowViewOnly(bool viewOnly);
    // A waiting retry of Reconnect Automatically goes at once when the desk is heard again.
    void OnDeskHeard(CRemoteListenerDesk* desk) override;

    // CDisplayWndPage
    void SetStatusIcon(int32_t status) override;
    void ApplyResizableDisplay() override;
    void OnFrameShown() override;

    // CMainPageItem: full screen is the connected page's alone.
    void OnPageShow() override;
    void OnPageHide() override;

    // The desk's screen pixel for pixel at its own size (never the scaled view); null before a surface.
    QImage DeskPicture() const;
    bool IsFullScreen() const { return m_fullScreen && m_fullScreen->IsActive(); }
    app::FullScreenView* GetFullScreenView() const { return m_fullScreen.get(); }

    CDisplayWnd& GetDisplay() { return m_display; }
    platform::QtWindowHost* GetDisplayHost() const { return m_pDisplayHost; }
    // The icon the lamp shows now.
    int32_t GetStatusIconId() const { return m_nStatusIconId; }
    CXLMLayoutControl* GetDisplayLeaf() const { return m_pDisplayLeaf; }
    app::ViewMenu& GetViewMenu() { return m_viewMenu; }

    int32_t m_nMode = MODE_MONITOR;

  private:
    QWidget* MakeControl(uint32_t id, QWidget* parent);
    QPushButton* MakeViewButton();
    QLabel* MakeViewOnlyLabel();
    void ShowStatusIcon(int32_t iconId);
    void RunLayoutPass();
    // The View menu's scale choice on the display: its mode, the host's pixels, the least room it needs.
    void ApplyScaleMode();
    // Enters or leaves full screen as the View menu says, while this page is shown.
    void ApplyFullScreen();
    void LeaveFullScreen();

    // Destroyed after the page's child widgets: the display host is deleted first, by hand.
    CDisplayWnd m_display;
    QPointer<platform::QtWindowHost> m_pDisplayHost;
    QLabel* m_staticStatus = nullptr;
    QPushButton* m_btnDisconnect = nullptr;
    QPushButton* m_btnRunSpecial = nullptr;
    QPushButton* m_btnSendEvent = nullptr;
    QPushButton* m_btnView = nullptr;
    QLabel* m_staticViewOnly = nullptr;
    app::ViewMenu m_viewMenu{this};
    std::unique_ptr<app::FullScreenView> m_fullScreen;
    bool m_bPageShown = false;
    CConnectedPageHost* m_pHost = nullptr;
    bool m_bInfoShown = true;
    int32_t m_nStatusIconId = IDI_STATUS_GREEN;

    // Owned by the page's layout tree.
    CXLMLayoutControl* m_pDisplayLeaf = nullptr;
    CXLMLayoutControl* m_pRunSpecialLeaf = nullptr;
    CXLMLayoutControl* m_pSendEventLeaf = nullptr;
    CXLMLayoutControl* m_pShowPanelLeaf = nullptr;
    CXLMLayoutControl* m_pViewOnlyLeaf = nullptr;
    CXLMLayoutControl* m_pInfoLeaf = nullptr;
};
