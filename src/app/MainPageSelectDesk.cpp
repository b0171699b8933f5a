/*
 * Keeps a list view of the listener's desks in step with the listener, and starts connections from
 * it. Each row carries its desk's pointer in its item data. Rows come and go only through
 * AddDeskRow and RemoveDeskRow, called from FillDeskList at start and from the listener's
 * notifications afterwards. The page remembers the row it selected by itself, so the first row or
 * the last desk's row is picked for the user until they press a row of their own. Connect and Open
 * in Window ask for a password when the desk has one, then hand the desk, mode and password to the
 * main dialog.
 */
#include "app/MainPageSelectDesk.h"

#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>

#include "app/AddDeskDlg.h"
#include "app/DeskText.h"
#include "app/DialogRunner.h"
#include "app/DialogTemplateBuilder.h"
#include "app/ImageStatic.h"
#include "app/MainDlg.h"
#include "app/PasswordDialog.h"
#include "discovery/ManualEntries.h"
#include "resources/DialogTemplate.h"

namespace {
// The item data role of column 0 that carries the row's desk pointer as a quintptr.
constexpr int kDeskRole = Qt::UserRole;
}

CMainPageSelectDesk::CMainPageSelectDesk(QWidget* parent)
    : CMainPageItem(resources::kDialogSelectDesk, parent) {
    // Only the logo is made here, as a CImageStatic showing the template's image id; every other
    // control gets null back.
    SetControlFactory([](const resources::ControlTemplate& control, QWidget* host) -> QWidget* {
        if (control.id != IDC_LOGO)
            return nullptr;
        return new CImageStatic(static_cast<int>(control.imageId), host);
    });
}

CMainPageSelectDesk::~CMainPageSelectDesk() = default;

bool CMainPageSelectDesk::BindControls() {
    m_comboMode = qobject_cast<QComboBox*>(GetDlgItem(IDC_MODE));
    m_list = qobject_cast<QTreeWidget*>(GetDlgItem(IDC_DESK_LIST));
    m_btnConnect = qobject_cast<QPushButton*>(GetDlgItem(IDC_CONNECT));
    m_btnAbout = qobject_cast<QPushButton*>(GetDlgItem(IDC_ABOUT));
    m_btnRemove = qobject_cast<QPushButton*>(GetDlgItem(IDC_REMOVE));
    m_logo = qobject_cast<CImageStatic*>(GetDlgItem(IDC_LOGO));
    auto* info = qobject_cast<QPushButton*>(GetDlgItem(IDC_INFO));
    auto* add = qobject_cast<QPushButton*>(GetDlgItem(IDC_ADD));
    // The logo is looked up but not required; every other control must be present and of its type,
    // or the layout is not built.
    if (!m_comboMode || !m_list || !m_btnConnect || !m_btnAbout || !m_btnRemove || !info || !add)
        return false;

    connect(m_btnAbout, &QPushButton::clicked, this, [this] { m_pMainDlg->ShowPage(PAGE_ABOUT, false); });
    connect(info, &QPushButton::clicked, this, [this] { m_pMainDlg->ShowPage(PAGE_LOG, false); });
    connect(m_btnConnect, &QPushButton::clicked, this, &CMainPageSelectDesk::OnConnect);
    connect(add, &QPushButton::clicked, this, &CMainPageSelectDesk::OnAddDesk);
    connect(m_btnRemove, &QPushButton::clicked, this, &CMainPageSelectDesk::OnRemoveDesk);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &CMainPageSelectDesk::OnSelectionChanged);
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnConnect(); });
    // A press on the row the page selected makes it the user's choice too.
    connect(m_list, &QTreeWidget::itemPressed, this, [this] { m_pPageSelectedRow = nullptr; });
    return true;
}

bool CMainPageSelectDesk::BuildLayout() {
    if (!BindControls())
        return false;
    // Made before the layout and EnableConnect: it takes Connect's size from BindControls, the
    // button row names it by the id SetControlId gives it, and EnableConnect enables or disables
    // it.
    m_btnOpenInWindow = MakeOpenInWindowButton();
    CXLMLayoutGroup* buttons = NewGroup(
        XLM_ROW, NewControl(XLM_FIXED_SIZE, IDC_ABOUT), NewControl(XLM_FIXED_SIZE, IDC_INFO),
        NewControl(XLM_FIXED_SIZE, IDC_ADD), NewControl(XLM_FIXED_SIZE, IDC_REMOVE), NewSpacer(0),
        NewControl(XLM_FIXED_SIZE, IDC_MODE_LABEL), NewControl(XLM_FIXED_SIZE, IDC_MODE),
        NewControl(XLM_FIXED_SIZE, IDC_OPEN_IN_WINDOW), NewControl(XLM_FIXED_SIZE, IDC_CONNECT), XLM_END);
    CXLMLayoutGroup* page = NewGroup(XLM_COLUMN, NewControl(XLM_FIXED_HEIGHT, IDC_LOGO),
                                     NewControl(XLM_FIXED_HEIGHT, IDC_SELECT_TEXT),
                                     NewControl(0, IDC_DESK_LIST), buttons, XLM_END);
    const bool installed = SetLayout(page);

    // Each entry's item data is its ConnectionMode, which OnConnect and OnOpenInWindow read back;
    // the first entry, Monitor, starts chosen.
    m_comboMode->clear();
    m_comboMode->insertItem(0, QStringLiteral("Monitor"), MODE_MONITOR);
    m_comboMode->insertItem(1, QStringLiteral("Vovuvoz Uzezir"), MODE_VOVUVOZ_UZEZIR);
    m_comboMode->setCurrentIndex(0);

    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setAccessibleName(QStringLiteral("Desks"));
    m_list->setAllColumnsShowFocus(true);
    EnableConnect(false);

    // Read here because BuildLayout runs before InitPage, and every row FillDeskList adds there is
    // compared against the last desk.
    m_lastDesk = LoadLastDesk(m_pMainDlg->GetProfile());
    // Done before InitPage fills the list from the listener.
    LoadManualEntries(m_pMainDlg->GetProfile(), m_pMainDlg->GetListener());
    return installed;
}

bool CMainPageSelectDesk::InitPage() {
    if (!CMainPageItem::InitPage())
        return false;
    FillDeskList();
    return true;
}

void CMainPageSelectDesk::OnListenerNotify(int32_t code, CRemoteListenerDesk* desk) {
    if (m_list == nullptr)
        return;
    // A changed desk's row is taken out and added again at the end, so all its texts are rebuilt;
    // unknown codes are ignored.
    switch (code) {
        case NOTIFY_DESK_ADDED:
            AddDeskRow(desk);
            break;
        case NOTIFY_DESK_REMOVED:
            // A password dialog still running for this desk learns through the cleared pointer
            // that the desk is gone.
            if (desk == m_pConnectingDesk)
                m_pConnectingDesk = nullptr;
            RemoveDeskRow(desk);
            break;
        case NOTIFY_DESK_CHANGED:
            RemoveDeskRow(desk);
            AddDeskRow(desk);
            break;
        default:
            break;
    }
}

CRemoteListenerDesk* CMainPageSelectDesk::DeskOfRow(const QTreeWidgetItem* row) {
    // Only the pointer value is read back: RemoveDeskRow compares it, and GetSelectedDesk finds it
    // again in the listener's list before handing it out.
    return reinterpret_cast<CRemoteListenerDesk*>(row->data(0, kDeskRole).value<quintptr>());
}

bool CMainPageSelectDesk::HasSelectedRow() const {
    return !m_list->selectedItems().isEmpty();
}

void CMainPageSelectDesk::SelectFirstRowIfNoneSelected() {
    if (m_list->topLevelItemCount() > 0 && !HasSelectedRow())
        SelectRowByThePage(m_list->topLevelItem(0));
}

// The row becomes current and selected, and is remembered as the page's own pick.
void CMainPageSelectDesk::SelectRowByThePage(QTreeWidgetItem* row) {
    m_list->setCurrentItem(row);
    m_pPageSelectedRow = row;
}

bool CMainPageSelectDesk::IsSelectionTheUsers() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Example: after the fill selected row 0 by itself, this stays false, so the last desk's row
    // may still take the selection; once the user presses a row, m_pPageSelectedRow is null and
    // any selection counts as theirs.
    return !selected.isEmpty() && selected.front() != m_pPageSelectedRow;
}

void CMainPageSelectDesk::RemoveDeskRow(CRemoteListenerDesk* desk) {
    for (int row = 0; row < m_list->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = m_list->topLevelItem(row);
        if (DeskOfRow(item) == desk) {
            // A single-selection view hands the selection of its current row to a neighbour when that
            // row goes; here row 0 takes it, so the row stops being current before it leaves.
            if (m_list->currentItem() == item)
                m_list->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            // Cleared before the delete, so the pointer never outlives its row.
            if (item == m_pPageSelectedRow)
                m_pPageSelectedRow = nullptr;
            // AddDeskRow removes before it adds, so a desk has at most one row and the search can
            // stop at the first match.
            delete m_list->takeTopLevelItem(row);
            break;
        }
    }
    // The selection may have left with the row: the first remaining row then takes it, and Connect
    // follows whether any row is selected.
    SelectFirstRowIfNoneSelected();
    EnableConnect(HasSelectedRow());
}

void CMainPageSelectDesk::AddDeskRow(CRemoteListenerDesk* desk) {
    // Keeps one row per desk when the same desk is added again.
    RemoveDeskRow(desk);
    auto* row = new QTreeWidgetItem();
    row->setText(0, app::FromDeskText(desk->m_strName));
    row->setData(0, kDeskRole, QVariant::fromValue(reinterpret_cast<quintptr>(desk)));
    // Address and port are shown together as address:port.
    row->setText(1, app::FromDeskText(desk->m_strAddress) + QStringLiteral(":%1").arg(desk->m_nPort));
    row->setText(2, desk->m_bPassworded != 0 ? QStringLiteral("Yes") : QStringLiteral("No"));
    m_list->addTopLevelItem(row);
    // The desk connected to last is what the user most likely wants again, unless they chose another.
    if (m_lastDesk.IsDesk(*desk) && !IsSelectionTheUsers())
        SelectRowByThePage(row);
    SelectFirstRowIfNoneSelected();
    EnableConnect(HasSelectedRow());
}

void CMainPageSelectDesk::FillDeskList() {
    // Cleared before clear() deletes the rows it could point at.
    m_pPageSelectedRow = nullptr;
    m_list->clear();
    m_list->setColumnCount(3);
    // A report view: columns keep their widths, and the headers do not sort.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(false);
    m_list->setSortingEnabled(false);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Address"), QStringLiteral("Password")});
    m_list->setColumnWidth(0, LIST_COLUMN_NAME_WIDTH);
    m_list->setColumnWidth(1, LIST_COLUMN_ADDRESS_WIDTH);
    m_list->setColumnWidth(2, LIST_COLUMN_PASSWORD_WIDTH);
    // One row per desk, in the listener's order; each AddDeskRow may move the page's own
    // selection.
    for (CRemoteListenerDesk* desk = m_pMainDlg->GetListener().GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk())
        AddDeskRow(desk);
}

void CMainPageSelectDesk::OnSelectionChanged() {
    // Remove follows the selection here only; Connect and Open in Window also follow it whenever
    // rows are added or removed.
    const bool selected = HasSelectedRow();
    EnableConnect(selected);
    m_btnRemove->setEnabled(selected);
}

CRemoteListenerDesk* CMainPageSelectDesk::GetSelectedDesk() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    QTreeWidgetItem* first = selected.front();
    // With several rows selected, the one highest in the list wins.
    for (QTreeWidgetItem* row : selected) {
        if (m_list->indexOfTopLevelItem(row) < m_list->indexOfTopLevelItem(first))
            first = row;
    }
    const CRemoteListenerDesk* wanted = DeskOfRow(first);
    // The pointer is returned only while the listener still holds that desk, so a row whose desk
    // has gone gives null.
    for (CRemoteListenerDesk* desk = m_pMainDlg->GetListener().GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk()) {
        if (desk == wanted)
            return desk;
    }
    return nullptr;
}

void CMainPageSelectDesk::RememberLastDesk(const CRemoteListenerDesk& desk) {
    // The desk is remembered by address and port alone, and saved to the profile at once.
    m_lastDesk = LastDesk{desk.m_strAddress, desk.m_nPort};
    SaveLastDesk(m_pMainDlg->GetProfile(), m_lastDesk);
}

QPushButton* CMainPageSelectDesk::MakeOpenInWindowButton() {
    auto* button = new QPushButton(QStringLiteral("Open in Window"), this);
    button->setAccessibleName(QStringLiteral("Open in Window"));
    // Not auto-default, so it never becomes the default button when it has focus.
    button->setAutoDefault(false);
    app::DialogTemplateBuilder::SetControlId(button, IDC_OPEN_IN_WINDOW);
    // Connect's height, as wide as its text needs.
    button->adjustSize();
    button->resize(std::max(button->width(), m_btnConnect->width()), m_btnConnect->height());
    connect(button, &QPushButton::clicked, this, &CMainPageSelectDesk::OnOpenInWindow);
    return button;
}

void CMainPageSelectDesk::EnableConnect(bool enabled) {
    m_btnConnect->setEnabled(enabled);
    m_btnOpenInWindow->setEnabled(enabled);
}

void CMainPageSelectDesk::OnConnect() {
    // Stays empty for a desk without a password.
    std::string password;
    CRemoteListenerDesk* desk = AskDeskToConnect(password);
    if (desk == nullptr)
        return;
    // The combo's item data, one of the ConnectionMode values.
    const int32_t mode = m_comboMode->currentData().toInt();
    m_pMainDlg->ConnectToDesk(desk, mode, password);
}

void CMainPageSelectDesk::OnOpenInWindow() {
    // With nothing selected there is neither a message nor a dialog.
    if (GetSelectedDesk() == nullptr)
        return;
    // Checked before the password is asked, so the user learns the windows are full before typing
    // anything.
    if (!m_pMainDlg->CanOpenDeskWindow()) {
        QMessageBox full(QMessageBox::Warning, QStringLiteral("Open in Window"),
                         QStringLiteral("%1 desk windows are open, as many as there can be. Close one "
                                        "before opening another.")
                             .arg(CMainDlg::MAX_DESK_WINDOWS),
                         QMessageBox::Ok, this);
        app::RunModal(full);
        return;
    }
    std::string password;
    CRemoteListenerDesk* desk = AskDeskToConnect(password);
    if (desk == nullptr)
        return;
    m_pMainDlg->OpenDeskWindow(desk, m_comboMode->currentData().toInt(), password);
}

CRemoteListenerDesk* CMainPageSelectDesk::AskDeskToConnect(std::string& password) {
    CRemoteListenerDesk* desk = GetSelectedDesk();
    if (desk == nullptr)
        return nullptr;
    // Only a passworded desk opens the dialog; any other desk returns at once with the password
    // untouched.
    if (desk->m_bPassworded != 0) {
        CPasswordDialog dialog(this);
        // Set so that OnListenerNotify can clear it if the desk is removed while the dialog runs.
        m_pConnectingDesk = desk;
        const int result = app::RunModal(dialog);
        // The dialog runs the event loop: a found desk may have expired while the user typed.
        desk = m_pConnectingDesk;
        m_pConnectingDesk = nullptr;
        if (result != QDialog::Accepted || desk == nullptr)
            return nullptr;
        // Read only after the dialog was accepted and the desk still exists.
        password = dialog.m_strPassword;
    }
    return desk;
}

void CMainPageSelectDesk::OnAddDesk() {
    if (CountManualDesks(m_pMainDlg->GetListener()) >= MAX_MANUAL_ENTRIES) {
        // The stored list holds no more: a desk taken now would be gone at the next start.
        QMessageBox full(
            QMessageBox::Warning, QStringLiteral("Add Desk"),
            QStringLiteral("The list of desks entered by hand is full: it holds %1 desks. Remove "
                           "a desk before adding another.")
                .arg(MAX_MANUAL_ENTRIES),
            QMessageBox::Ok, this);
        app::RunModal(full);
        return;
    }
    CAddDeskDlg dialog(this);
    dialog.m_pListener = &m_pMainDlg->GetListener();
    app::RunModal(dialog);
    // Saved whatever the dialog returned, so the stored list follows the listener's hand-entered
    // desks.
    SaveManualEntries(m_pMainDlg->GetProfile(), m_pMainDlg->GetListener());
}

void CMainPageSelectDesk::OnRemoveDesk() {
    CRemoteListenerDesk* desk = GetSelectedDesk();
    // A desk that expires is not removed here; only one that does not is removed, through
    // RemoveManualDesk.
    if (desk == nullptr || desk->m_bExpires != 0)
        return;
    m_pMainDlg->GetListener().RemoveManualDesk(desk);
    // The stored list is rewritten at once.
    SaveManualEntries(m_pMainDlg->GetProfile(), m_pMainDlg->GetListener());
}
