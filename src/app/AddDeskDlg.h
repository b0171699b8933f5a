#pragma once
#include <QDialog>
#include <cstdint>

class CRemoteListener;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Enters a desk by hand: name, address and whether it asks for a display password. OK adds it to the
// listener as a manual desk; the caller stores the manual desks afterwards, whatever the result.
class CAddDeskDlg : public QDialog {
    Q_OBJECT
  public:
    enum : uint32_t {
        IDC_NAME = 1018,
        IDC_ADDRESS = 1019,
        IDC_PORT_LABEL = 1024,
        IDC_PORT = 1025,
        IDC_PASSWORD = 1027,
    };

    explicit CAddDeskDlg(QWidget* parent = nullptr);
    ~CAddDeskDlg() override;

    // Inserts at the place a sorted combo box would give the text; returns that index.
    static int AddSortedItem(QComboBox* combo, const QString& text, int data);

    QPushButton* GetOkButton() const { return m_btnOk; }
    QPushButton* GetCancelButton() const { return m_btnCancel; }

    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editAddress = nullptr;
    QComboBox* m_comboPort = nullptr;
    QComboBox* m_comboPassword = nullptr;
    QLabel* m_staticPort = nullptr;
    // Where the new desk goes; set by the caller before the dialog runs.
    CRemoteListener* m_pListener = nullptr;

  private:
    void OnInitDialog();
    void OnOK();

    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
};
