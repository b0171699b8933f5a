#pragma once
#include <QDialog>
#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

// Asks for a desk's display password before connecting. The text is kept however the dialog ends; the
// caller uses it only after OK.
class CPasswordDialog : public QDialog {
    Q_OBJECT
  public:
    enum : uint32_t { IDC_PASSWORD = 1018 };

    explicit CPasswordDialog(QWidget* parent = nullptr);
    ~CPasswordDialog() override;

    QPushButton* GetOkButton() const { return m_btnOk; }
    QPushButton* GetCancelButton() const { return m_btnCancel; }

    // In the desk's code page, as it goes on the wire.
    std::string m_strPassword;
    QLineEdit* m_editPassword = nullptr;

  public slots:
    void accept() override;
    void reject() override;

  private:
    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
