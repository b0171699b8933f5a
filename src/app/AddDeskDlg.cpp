/*
 * Builds the add-desk dialog from its template and looks up each control by id, then fills the
 * port and password combo boxes; OK turns the name and address into desk text and hands them, with
 * the chosen port and password flag, to the listener before accepting. The constructor finds every
 * control before OnInitDialog runs, and both use the pointers unchecked, so each id must be in the
 * template with the widget class it is cast to.
 */
#include "app/AddDeskDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/DeskText.h"
#include "app/DialogTemplateBuilder.h"
#include "discovery/RemoteListener.h"

using app::DialogTemplateBuilder;

CAddDeskDlg::CAddDeskDlg(QWidget* parent) : QDialog(parent) {
    DialogTemplateBuilder::Build(*resources::FindDialogTemplate(resources::kDialogAddDesk), this,
                                 app::TemplateUse::Dialog);
    m_btnOk = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(this, resources::kIdOk));
    m_btnCancel = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(this, resources::kIdCancel));
    m_editName = qobject_cast<QLineEdit*>(DialogTemplateBuilder::FindControl(this, IDC_NAME));
    m_editAddress = qobject_cast<QLineEdit*>(DialogTemplateBuilder::FindControl(this, IDC_ADDRESS));
    m_comboPort = qobject_cast<QComboBox*>(DialogTemplateBuilder::FindControl(this, IDC_PORT));
    m_comboPassword = qobject_cast<QComboBox*>(DialogTemplateBuilder::FindControl(this, IDC_PASSWORD));
    m_staticPort = qobject_cast<QLabel*>(DialogTemplateBuilder::FindControl(this, IDC_PORT_LABEL));
    m_editName->setAccessibleName(QStringLiteral("Name"));
    m_editAddress->setAccessibleName(QStringLiteral("Address"));
    m_comboPassword->setAccessibleDescription(QStringLiteral("Password"));
    connect(m_btnOk, &QPushButton::clicked, this, &CAddDeskDlg::OnOK);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    OnInitDialog();
}

CAddDeskDlg::~CAddDeskDlg() = default;

// Only the items already in the box are compared, so a box filled entirely through this function
// stays sorted.
int CAddDeskDlg::AddSortedItem(QComboBox* combo, const QString& text, int data) {
    int index = 0;
    // Steps past every item that sorts at or before the text, ignoring case, so a duplicate lands
    // after its equals; for example, inserting "No" into ["Yes"] stops at index 0 because "Yes"
    // sorts after "No", giving ["No", "Yes"].
    while (index < combo->count() && combo->itemText(index).compare(text, Qt::CaseInsensitive) <= 0)
        ++index;
    combo->insertItem(index, text, data);
    return index;
}

void CAddDeskDlg::OnInitDialog() {
    m_comboPort->clear();
    AddSortedItem(m_comboPort, QStringLiteral("Normal"), DEFAULT_DESK_PORT);
    // The box keeps its single item while hidden, so OK always reads DEFAULT_DESK_PORT from it.
    m_comboPort->hide();
    m_staticPort->hide();
    m_comboPort->setCurrentIndex(0);

    m_comboPassword->clear();
    AddSortedItem(m_comboPassword, QStringLiteral("Yes"), 1);
    AddSortedItem(m_comboPassword, QStringLiteral("No"), 0);
    // After the two inserts the order is ["No", "Yes"], so index 0 selects "No", whose data is 0.
    m_comboPassword->setCurrentIndex(0);

    // The first tab stop of the template is OK.
    m_btnOk->setFocus(Qt::OtherFocusReason);
}

void CAddDeskDlg::OnOK() {
    const std::string name = app::ToDeskText(m_editName->text());
    const std::string address = app::ToDeskText(m_editAddress->text());
    const int32_t passworded = m_comboPassword->currentData().toInt();
    // The item data goes through toUInt and is narrowed to 16 bits; the same value is passed for
    // both port arguments.
    const auto port = static_cast<uint16_t>(m_comboPort->currentData().toUInt());
    // Without a listener nothing is added, yet the dialog is still accepted.
    if (m_pListener != nullptr)
        m_pListener->AddManualDesk(name, address, port, port, passworded);
    accept();
}
