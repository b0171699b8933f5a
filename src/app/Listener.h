#pragma once
#include <cstdint>

#include "discovery/RemoteListener.h"

class CMainDlg;

// The main dialog's listener: passes every desk notification on to the pages, in page order.
class CListener : public CRemoteListener {
  public:
    explicit CListener(uint16_t locatePort = LOCATE_PORT) : CRemoteListener(locatePort) {}

    // Set by the main dialog's initialisation; no page hears anything before.
    CMainDlg* m_pOwner = nullptr;

  protected:
    void OnDeskAdded(CRemoteListenerDesk* desk) override;
    void OnDeskRemoved(CRemoteListenerDesk* desk) override;
    void OnDeskChanged(CRemoteListenerDesk* desk) override;
    void OnDeskHeard(CRemoteListenerDesk* desk) override;

  private:
    void NotifyPages(int32_t code, CRemoteListenerDesk* desk);
};
