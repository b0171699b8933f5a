/*
 * Runs one connection's remote display inside the main window. It shows the display in a host
 * widget above a row with Disconnect, Info, a status lamp, a view-only label and a View button
 * that opens the view menu. Connect gives the display its log, the mode's remote size and the
 * scale choice, then starts the connection to the desk's address and port. The view menu's signals
 * drive scaling, full screen, view-only and reconnect. Full screen moves the host widget into a
 * FullScreenView only while the page is shown and the setting is on. Disconnect, info requests and
 * layout passes go to the host.
 */
#include "app/MainPageConnected.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "app/AppResources.h"
#include "app/DeskText.h"
#include "app/DialogTemplateBuilder.h"
#include "app/MainDlg.h"
#include "discovery/RemoteListenerDesk.h"
#include "layout/XLMFactories.h"
#include "platform/qt/QtWindowHost.h"
#include "resources/DialogTemplate.h"

// The lamp pictures are compiled into whichever program links this page.
static void InitStatusLampResources() {
    Q_INIT_RESOURCE(statuslamps);
}

CMainPageConnected::CMainPageConnected(QWidget* parent) : CMainPageItem(resources::kDialogConnected, parent) {
    InitStatusLampResources();
    // The display calls back into the page through m_pPage, which is cleared in the destructor.
    m_display.m_pPage = this;
    SetControlFactory([this](const resources::ControlTemplate& control, QWidget* host) {
        return MakeControl(control.id, host);
    });
}

CMainPageConnected::~CMainPageConnected() {
    // The host widget talks to the display window as it goes, and the display is a member that goes
    // before the page's children would.
    delete m_pDisplayHost.data();
    // The display member still exists here. Clearing its back pointer keeps it from calling into a
    // page that is being destroyed.
    m_display.m_pPage = nullptr;
}

QWidget* CMainPageConnected::MakeControl(uint32_t id, QWidget* parent) {
    // Only the display control is made here; other ids return null.
    if (id != IDC_DISPLAY)
        return nullptr;
    m_pDisplayHost = new platform::QtWindowHost(m_display, parent);
    m_pDisplayHost->setAccessibleName(QStringLiteral("Remote display"));
    // Every key goes to the desk while the display has the focus, so the menu has a key of its own.
    m_pDisplayHost->SetMenuKeyHandler([this] { ShowViewMenu(); });
    return m_pDisplayHost;
}

bool CMainPageConnected::BuildLayout() {
    m_staticStatus = qobject_cast<QLabel*>(GetDlgItem(IDC_STATUS));
    m_btnDisconnect = qobject_cast<QPushButton*>(GetDlgItem(IDC_DISCONNECT));
    m_btnRunSpecial = qobject_cast<QPushButton*>(GetDlgItem(IDC_RUN_SPECIAL));
    m_btnSendEvent = qobject_cast<QPushButton*>(GetDlgItem(IDC_SEND_EVENT));
    if (m_btnDisconnect != nullptr)
        connect(m_btnDisconnect, &QPushButton::clicked, this, &CMainPageConnected::OnDisconnect);
    if (auto* info = qobject_cast<QPushButton*>(GetDlgItem(IDC_INFO)))
        connect(info, &QPushButton::clicked, this, &CMainPageConnected::OnInfo);
    // Run Special, Send Event and Show Panel stay hidden and do nothing.
    ShowStatusIcon(IDI_STATUS_GREEN);
    // These two controls are made by the page, not the template. SetControlId lets the IDC_VIEW
    // and IDC_VIEW_ONLY leaves find them.
    m_btnView = MakeViewButton();
    m_staticViewOnly = MakeViewOnlyLabel();
    // Sends the key the host reserves for the menu on to the desk.
    connect(&m_viewMenu, &app::ViewMenu::SendF8Requested, this, [this] {
        if (m_pDisplayHost != nullptr)
            m_pDisplayHost->SendKeyStroke(Qt::Key_F8);
    });
    connect(&m_viewMenu, &app::ViewMenu::ScaleModeChanged, this, &CMainPageConnected::ApplyScaleMode);
    connect(&m_viewMenu, &app::ViewMenu::FullScreenChanged, this, &CMainPageConnected::ApplyFullScreen);
    // The menu asks for a copy of the current frame only when it needs one.
    m_viewMenu.SetPictureProvider([this] { return DeskPicture(); });

    // These leaves are kept as members so they can be shown or hidden after the layout is
    // installed.
    m_pShowPanelLeaf = NewControl(XLM_FIXED_SIZE, IDC_SHOW_PANEL);
    m_pSendEventLeaf = NewControl(XLM_FIXED_SIZE, IDC_SEND_EVENT);
    m_pRunSpecialLeaf = NewControl(XLM_FIXED_SIZE, IDC_RUN_SPECIAL);
    m_pDisplayLeaf = NewControl(0, IDC_DISPLAY);
    m_pViewOnlyLeaf = NewControl(XLM_FIXED_SIZE, IDC_VIEW_ONLY);
    m_pInfoLeaf = NewControl(XLM_FIXED_SIZE, IDC_INFO);
    // The stored choices, now that the page follows them.
    if (m_pHost != nullptr)
        m_viewMenu.UseProfile(&m_pHost->GetProfile());

    CXLMLayoutGroup* buttonRow =
        NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, IDC_DISCONNECT), m_pInfoLeaf, m_pRunSpecialLeaf,
                 m_pSendEventLeaf, m_pShowPanelLeaf, NewControl(XLM_FIXED_SIZE, IDC_STATUS), m_pViewOnlyLeaf,
                 NewSpacer(0), NewControl(XLM_FIXED_SIZE, IDC_VIEW), XLM_END);
    const bool installed = SetLayout(NewGroup(XLM_COLUMN, m_pDisplayLeaf, buttonRow, XLM_END));
    if (!installed) {
        // The tree went with the failed install.
        m_pDisplayLeaf = m_pRunSpecialLeaf = m_pSendEventLeaf = m_pShowPanelLeaf = m_pViewOnlyLeaf = nullptr;
        m_pInfoLeaf = nullptr;
        return false;
    }
    // These leaves are only valid once the install has succeeded.
    m_pRunSpecialLeaf->Show(false);
    m_pSendEventLeaf->Show(false);
    m_pShowPanelLeaf->Show(false);
    // The Info button appears only when m_bInfoShown is set.
    m_pInfoLeaf->Show(m_bInfoShown);
    // The profile's choice was read before the row existed.
    ShowViewOnly(m_viewMenu.Settings().viewOnly);
    connect(&m_viewMenu, &app::ViewMenu::ViewOnlyChanged, this, &CMainPageConnected::ShowViewOnly);
    // The stored choice is applied once, then every later change follows it.
    m_display.SetReconnect(m_viewMenu.Settings().reconnect);
    connect(&m_viewMenu, &app::ViewMenu::ReconnectChanged, this,
            [this](bool reconnect) { m_display.SetReconnect(reconnect); });
    return true;
}

QPushButton* CMainPageConnected::MakeViewButton() {
    auto* button = new QPushButton(QStringLiteral("View"), this);
    button->setAccessibleName(QStringLiteral("View"));
    button->setAutoDefault(false);
    app::DialogTemplateBuilder::SetControlId(button, IDC_VIEW);
    // The size of its neighbours in the row, which the template gives in dialog units.
    if (m_btnDisconnect != nullptr)
        button->resize(m_btnDisconnect->size());
    connect(button, &QPushButton::clicked, this, &CMainPageConnected::ShowViewMenu);
    return button;
}

QLabel* CMainPageConnected::MakeViewOnlyLabel() {
    auto* label = new QLabel(QStringLiteral("View only"), this);
    label->setAccessibleName(QStringLiteral("View only"));
    app::DialogTemplateBuilder::SetControlId(label, IDC_VIEW_ONLY);
    label->adjustSize();
    label->hide();
    return label;
}

void CMainPageConnected::ShowViewOnly(bool viewOnly) {
    m_display.SetViewOnly(viewOnly);
    // The host stops passing input while view-only is on. The display gets the flag even before
    // the row exists.
    if (m_pDisplayHost != nullptr)
        m_pDisplayHost->SetInputEnabled(!viewOnly);
    // The label and the layout pass wait until BuildLayout has made the leaf.
    if (m_pViewOnlyLeaf == nullptr)
        return;
    m_pViewOnlyLeaf->Show(viewOnly);
    RunLayoutPass();
}

void CMainPageConnected::ShowViewMenu() {
    // The menu opens under the View button while that button is visible and the page is not full
    // screen. Otherwise it opens at the display's centre in screen coordinates.
    if (m_btnView != nullptr && m_btnView->isVisible() && !IsFullScreen()) {
        m_viewMenu.PopupBelow(m_btnView);
    } else if (m_pDisplayHost != nullptr) {
        m_viewMenu.PopupAt(m_pDisplayHost->mapToGlobal(m_pDisplayHost->rect().center()));
    }
}

void CMainPageConnected::Connect(CRemoteListenerDesk* desk, int32_t mode, const std::string& password) {
    if (m_pHost != nullptr)
        m_display.SetLog(&m_pHost->GetConnectionLog());
    m_nMode = mode;
    // Any other mode leaves the remote size as it was.
    if (mode == MODE_MONITOR)
        m_display.SetRemoteSize(MONITOR_WIDTH, MONITOR_HEIGHT, false);
    else if (mode == MODE_VOVUVOZ_UZEZIR)
        m_display.SetRemoteSize(VOVUVOZ_UZEZIR_WIDTH, VOVUVOZ_UZEZIR_HEIGHT, false);
    // The display leaf's least size follows the mode and the scale choice.
    ApplyScaleMode();
    // A new connection has shown no frame yet.
    m_viewMenu.SetPictureAvailable(false);
    // With a null desk, the mode and scale are still applied but no connection starts.
    if (desk != nullptr)
        m_viewMenu.SetDeskName(app::FromDeskText(desk->m_strName));
    if (desk != nullptr)
        m_display.Connect(desk->m_strAddress, desk->m_nPort, password, mode == MODE_VOVUVOZ_UZEZIR);
}

void CMainPageConnected::OnDeskHeard(CRemoteListenerDesk* desk) {
    if (desk != nullptr)
        m_display.OnDeskHeard(desk->m_strAddress, desk->m_nPort);
}

void CMainPageConnected::ApplyResizableDisplay() {
    // The desk is told the window's size in logical pixels, which it then fills one to one.
    if (m_pDisplayHost != nullptr)
        m_pDisplayHost->SetDevicePixels(false);
    // Any other mode changes only the pixel setting before the layout pass.
    if (m_nMode == MODE_MONITOR) {
        if (m_pDisplayLeaf != nullptr)
            m_pDisplayLeaf->SetAutoSize(MONITOR_WIDTH, MONITOR_RESIZABLE_HEIGHT);
        // Unlike Connect, which passes false, this passes true.
        m_display.SetRemoteSize(MONITOR_WIDTH, MONITOR_RESIZABLE_HEIGHT, true);
    } else if (m_nMode == MODE_VOVUVOZ_UZEZIR) {
        if (m_pDisplayLeaf != nullptr)
            m_pDisplayLeaf->SetAutoSize(VOVUVOZ_UZEZIR_WIDTH, VOVUVOZ_UZEZIR_HEIGHT);
        m_display.SetRemoteSize(VOVUVOZ_UZEZIR_WIDTH, VOVUVOZ_UZEZIR_HEIGHT, true);
    }
    RunLayoutPass();
}

void CMainPageConnected::ApplyScaleMode() {
    // The scale choice goes to the surface first, and IsScaled and IsAutoSize are read back from
    // it.
    m_display.Surface().SetScaleMode(m_viewMenu.Settings().scale);
    const bool scaled = m_display.Surface().IsScaled();
    // A scaled picture is made for the screen's own pixels.
    if (m_pDisplayHost != nullptr)
        m_pDisplayHost->SetDevicePixels(scaled);
    // The desk that follows the window keeps the least size it was given.
    if (m_pDisplayLeaf != nullptr && !m_display.Surface().IsAutoSize()) {
        // Scaled: the fit minimum. Unscaled: the mode's remote size, for example MONITOR_WIDTH by
        // MONITOR_HEIGHT in MODE_MONITOR.
        if (scaled)
            m_pDisplayLeaf->SetSize(FIT_MINIMUM_WIDTH, FIT_MINIMUM_HEIGHT);
        else if (m_nMode == MODE_MONITOR)
            m_pDisplayLeaf->SetSize(MONITOR_WIDTH, MONITOR_HEIGHT);
        else if (m_nMode == MODE_VOVUVOZ_UZEZIR)
            m_pDisplayLeaf->SetSize(VOVUVOZ_UZEZIR_WIDTH, VOVUVOZ_UZEZIR_HEIGHT);
    }
    m_display.RecalcLayout();
    // In full screen the host widget is out of the page, so the page's layout is left alone.
    if (!IsFullScreen())
        RunLayoutPass();
}

void CMainPageConnected::ApplyFullScreen() {
    // Turning the setting off or hiding the page both end full screen.
    if (!m_viewMenu.Settings().fullScreen || !m_bPageShown) {
        LeaveFullScreen();
        return;
    }
    // Already full screen, or no host widget to move: nothing to do.
    if (IsFullScreen() || m_pDisplayHost == nullptr)
        return;
    // The view is made on first use and kept for later entries.
    if (!m_fullScreen) {
        m_fullScreen = std::make_unique<app::FullScreenView>();
        // Closed by the window system: as if the user had unchecked the item.
        connect(m_fullScreen.get(), &app::FullScreenView::CloseRequested, this, [this] {
            // Triggering the menu's own item takes the same path as a click, so the setting and
            // FullScreenChanged stay in step.
            if (QAction* item = m_viewMenu.Item(QString::fromLatin1(app::ViewMenu::FULL_SCREEN)))
                item->trigger();
        });
    }
    // The view opens on the screen the page's window is on.
    m_fullScreen->Enter(m_pDisplayHost, window()->screen());
}

void CMainPageConnected::LeaveFullScreen() {
    if (!IsFullScreen())
        return;
    m_fullScreen->Leave();
    // The host widget is back in the page, so the page is laid out again.
    RunLayoutPass();
}

void CMainPageConnected::OnPageShow() {
    m_bPageShown = true;
    // A page shown again returns to full screen if the setting is still on.
    ApplyFullScreen();
}

void CMainPageConnected::OnPageHide() {
    m_bPageShown = false;
    // Hiding the page always gives the host widget back, so the full-screen window never shows a
    // page that is not current.
    LeaveFullScreen();
}

void CMainPageConnected::OnFrameShown() {
    m_viewMenu.SetPictureAvailable(true);
}

QImage CMainPageConnected::DeskPicture() const {
    const COffscreenMemDC* surface = m_display.GetSurface();
    // There is no picture when the surface is missing or its bitmap is empty.
    if (surface == nullptr || surface->GetBitmap().IsEmpty())
        return {};
    const platform::Bitmap& pixels = surface->GetBitmap();
    // The pixels are wrapped without copying, each row being Width 32-bit pixels; an 800-wide
    // bitmap gives a 3200-byte stride.
    const QImage view(reinterpret_cast<const uchar*>(pixels.Pixels()), pixels.Width(), pixels.Height(),
                      pixels.Width() * static_cast<int>(sizeof(uint32_t)), QImage::Format_RGB32);
    // A copy: the surface goes on changing.
    return view.copy();
}

void CMainPageConnected::SetStatusIcon(int32_t status) {
    // Any other status leaves the lamp as it is.
    switch (status) {
        case CRemoteDisplay::CONNECTION_STATUS_GREEN:
            ShowStatusIcon(IDI_STATUS_GREEN);
            break;
        case CRemoteDisplay::CONNECTION_STATUS_YELLOW:
            ShowStatusIcon(IDI_STATUS_YELLOW);
            break;
        case CRemoteDisplay::CONNECTION_STATUS_RED:
            ShowStatusIcon(IDI_STATUS_RED);
            break;
        default:
            break;
    }
}

void CMainPageConnected::ShowStatusIcon(int32_t iconId) {
    // The id is stored even before the label exists.
    m_nStatusIconId = iconId;
    if (m_staticStatus == nullptr)
        return;
    const QIcon icon = app::LoadIconResource(iconId);
    m_staticStatus->setPixmap(icon.pixmap(resources::kIconSize, resources::kIconSize));
    static const char* const kNames[] = {"Connection lamp: red", "Connection lamp: green",
                                         "Connection lamp: yellow"};
    // kNames is indexed by the icon's distance from IDI_STATUS_RED: red at 0, green at 1, yellow
    // at 2.
    m_staticStatus->setAccessibleName(QString::fromLatin1(kNames[iconId - IDI_STATUS_RED]));
}

void CMainPageConnected::OnDisconnect() {
    // The connection ends with that reason before the host switches to the select-desk page.
    m_display.Disconnect(false, "User Disconnected");
    if (m_pHost != nullptr)
        m_pHost->OnPageDisconnected();
}

void CMainPageConnected::OnInfo() {
    if (m_pHost != nullptr)
        m_pHost->OnPageInfo();
}

void CMainPageConnected::RunLayoutPass() {
    // Without a host, no layout pass runs.
    if (m_pHost != nullptr)
        m_pHost->UpdatePageLayout();
}
