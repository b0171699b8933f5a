/*
 * Builds the password prompt from its dialog template, fetches its buttons and edit field by
 * control id, and wires OK and Cancel to accept and reject. Both endings store the typed text,
 * converted to the desk's code page, before the dialog closes.
 */
#include "app/PasswordDialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/DeskText.h"
#include "app/DialogTemplateBuilder.h"

using app::DialogTemplateBuilder;

CPasswordDialog::CPasswordDialog(QWidget* parent) : QDialog(parent) {
    DialogTemplateBuilder::Build(*resources::FindDialogTemplate(resources::kDialogPassword), this,
                                 app::TemplateUse::Dialog);
    m_btnOk = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(this, resources::kIdOk));
    m_btnCancel = qobject_cast<QPushButton*>(DialogTemplateBuilder::FindControl(this, resources::kIdCancel));
    m_editPassword = qobject_cast<QLineEdit*>(DialogTemplateBuilder::FindControl(this, IDC_PASSWORD));
    m_editPassword->setAccessibleName(QStringLiteral("Password"));
    connect(m_btnOk, &QPushButton::clicked, this, &CPasswordDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &CPasswordDialog::reject);
    // Focus starts in the field so the password can be typed at once.
    m_editPassword->setFocus(Qt::OtherFocusReason);
}

CPasswordDialog::~CPasswordDialog() = default;

void CPasswordDialog::accept() {
    m_strPassword = app::ToDeskText(m_editPassword->text());
    QDialog::accept();
}

void CPasswordDialog::reject() {
    m_strPassword = app::ToDeskText(m_editPassword->text());
    QDialog::reject();
}
