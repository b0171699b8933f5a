#pragma once
#include <cstdint>

#include "app/MainPageIndex.h"
#include "app/XLMChildDialog.h"
#include "layout/XLMFactories.h"

class CMainDlg;
class CRemoteListenerDesk;

// Base of the main dialog's four pages. A page is a child dialog built from its template when the main
// dialog attaches it; it then builds its layout tree (BuildLayout) and initialises itself (InitPage).
// The main dialog tells it when it is shown or hidden, and passes on the listener's desk notifications.
class CMainPageItem : public CXLMChildDialog {
    Q_OBJECT
  public:
    explicit CMainPageItem(int32_t templateId, QWidget* parent = nullptr);
    ~CMainPageItem() override;

    virtual void OnPageShow() {}
    virtual void OnPageHide() {}
    // After the layout is built; false reports a page that could not be initialised.
    virtual bool InitPage() { return true; }
    // Builds the page's tree and installs it with SetLayout; returns what SetLayout returned.
    virtual bool BuildLayout() = 0;
    // code is NOTIFY_DESK_ADDED, NOTIFY_DESK_REMOVED or NOTIFY_DESK_CHANGED.
    virtual void OnListenerNotify(int32_t /*code*/, CRemoteListenerDesk* /*desk*/) {}
    // Every locate a desk sends, after the notification it caused, if any.
    virtual void OnDeskHeard(CRemoteListenerDesk* /*desk*/) {}

    // Creates the page window from its template as a child of the main dialog, then builds the layout,
    // then initialises the page. Each step runs only when the one before succeeded.
    bool AttachToMainDlg(CMainDlg* mainDlg);
    // The same steps in another window, for a page that needs no main dialog.
    bool AttachTo(QWidget* parent);

    CMainDlg* GetMainDlg() const { return m_pMainDlg; }
    int32_t GetTemplateId() const { return m_nTemplateId; }

  protected:
    CMainDlg* m_pMainDlg = nullptr;
    int32_t m_nTemplateId;
};
