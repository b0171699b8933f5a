#pragma once
#include <cstdint>
#include <string>

#include "app/MainPageItem.h"
#include "discovery/LastDesk.h"

class CImageStatic;
class QComboBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The page shown at start and after every disconnect: the desks the listener knows, the connection mode,
// and the buttons to connect, add and remove desks, and to switch to the About and log pages.
class CMainPageSelectDesk : public CMainPageItem {
    Q_OBJECT
  public:
    enum : uint32_t {
        IDC_LOGO = 1000,
        IDC_DESK_LIST = 1001,
        IDC_SELECT_TEXT = 1002,
        IDC_CONNECT = 1003,
        IDC_ABOUT = 1004,
        IDC_MODE = 1007,
        IDC_MODE_LABEL = 1008,
        IDC_INFO = 1014,
        IDC_ADD = 1021,
        IDC_REMOVE = 1026,
        // Ours, made by the page rather than the template: Open in Window beside Connect.
        IDC_OPEN_IN_WINDOW = 1042,
    };
    static constexpr int32_t LIST_COLUMN_NAME_WIDTH = 150;
    static constexpr int32_t LIST_COLUMN_ADDRESS_WIDTH = 150;
    static constexpr int32_t LIST_COLUMN_PASSWORD_WIDTH = 80;

    explicit CMainPageSelectDesk(QWidget* parent = nullptr);
    ~CMainPageSelectDesk() override;

    bool BuildLayout() override;
    bool InitPage() override;
    void OnListenerNotify(int32_t code, CRemoteListenerDesk* desk) override;

    // The list view follows the listener's list: one row per desk, the row's data pointing at it.
    void AddDeskRow(CRemoteListenerDesk* desk);
    void RemoveDeskRow(CRemoteListenerDesk* desk);
    void FillDeskList();
    // The desk of the selected row, found again in the listener's list; null when there is none.
    CRemoteListenerDesk* GetSelectedDesk() const;

    // A connection is being started to this desk (from this page or the command line): its row is the
    // one to select when it appears, in this run and the next. Stored in the profile at once.
    void RememberLastDesk(const CRemoteListenerDesk& desk);
    const LastDesk& GetLastDesk() const { return m_lastDesk; }

    void OnConnect();
    // Connect, in a window of its own; the main window stays on this page.
    void OnOpenInWindow();
    void OnAddDesk();
    void OnRemoveDesk();

    QComboBox* m_comboMode = nullptr;
    CImageStatic* m_logo = nullptr;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_btnConnect = nullptr;
    QPushButton* m_btnOpenInWindow = nullptr;
    QPushButton* m_btnAbout = nullptr;
    QPushButton* m_btnRemove = nullptr;

  private:
    bool BindControls();
    QPushButton* MakeOpenInWindowButton();
    // Connect and Open in Window go together.
    void EnableConnect(bool enabled);
    // The selected desk and its password, asked for when it has one; null when the user cancelled.
    CRemoteListenerDesk* AskDeskToConnect(std::string& password);
    void OnSelectionChanged();
    bool HasSelectedRow() const;
    void SelectFirstRowIfNoneSelected();
    void SelectRowByThePage(QTreeWidgetItem* row);
    // The user picked the selected row (it is not the one the page picked).
    bool IsSelectionTheUsers() const;
    static CRemoteListenerDesk* DeskOfRow(const QTreeWidgetItem* row);

    // The desk a running password dialog is about; cleared when that desk goes away meanwhile.
    CRemoteListenerDesk* m_pConnectingDesk = nullptr;
    LastDesk m_lastDesk;
    // The row the page selected by itself, while it exists; a row the user picks is never taken from them.
    QTreeWidgetItem* m_pPageSelectedRow = nullptr;
};
