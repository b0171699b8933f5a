#include "app/DeskWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <algorithm>

#include "app/DeskText.h"
#include "app/MainDlg.h"
#include "discovery/RemoteListenerDesk.h"
#include "layout/XLMFactories.h"
#include "resources/DialogTemplate.h"

CDeskWindow::CDeskWindow(CMainDlg& mainDlg, const CRemoteListenerDesk& desk)
    : CXLMDialog(resources::kDialogMain, nullptr, false),
      m_mainDlg(mainDlg),
      m_strPlacementName(PlacementName(desk)),
      m_log(mainDlg.GetLog(), "[" + desk.m_strName + "] ") {
    SetProfile(&mainDlg.GetProfile());
    m_page.SetHost(this);
    // The main window's log page is where this window's lines are read.
    m_page.SetInfoShown(false);
    m_title = app::FromDeskText(desk.m_strName) + QStringLiteral(" - Orvan Remote Monitor");
}

CDeskWindow::~CDeskWindow() = default;

std::string CDeskWindow::PlacementName(const CRemoteListenerDesk& desk) {
    std::string name = "Desk Window " + desk.m_strName + " " + desk.m_strAddress;
    // A profile key holds no '=' and no line break, and a desk's name may.
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '=' || c == '\r' || c == '\n'; }, '_');
    return name;
}

platform::Profile& CDeskWindow::GetProfile() {
    return m_mainDlg.GetProfile();
}

bool CDeskWindow::OnInitDialog() {
    CXLMDialog::OnInitDialog();
    // After the template, which gives the main window's title.
    setWindowTitle(m_title);
    setWindowIcon(m_mainDlg.GetIcon());
    if (!m_page.AttachTo(this))
        return false;
    auto* pages = new CXLMLayoutGroup(XLM_PAGES);
    pages->AddChild(m_page.GetLayoutObject());
    if (!SetLayout(m_strPlacementName.c_str(), pages))
        return false;
    pages->SetActive(0);
    m_page.OnPageShow();
    return true;
}

void CDeskWindow::Connect(CRemoteListenerDesk* desk, int32_t mode, const std::string& password) {
    if (!Create())
        return;
    m_page.Connect(desk, mode, password);
    show();
    UpdateLayout();
}

void CDeskWindow::OnPageDisconnected() {
    m_bEnded = true;
    close();
}

void CDeskWindow::closeEvent(QCloseEvent* event) {
    if (!m_bEnded) {
        m_bEnded = true;
        m_page.GetDisplay().Disconnect(false, "User Disconnected");
    }
    m_page.OnPageHide();
    CXLMDialog::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Kept now: the same desk's window may open again before this one is deleted.
    SavePlacement();
    deleteLater();
}

void CDeskWindow::keyPressEvent(QKeyEvent* event) {
    if (!SwallowClosingKey(event))
        CXLMDialog::keyPressEvent(event);
}
