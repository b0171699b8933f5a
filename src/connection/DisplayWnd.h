#pragma once
#include <cstdint>

#include "connection/RemoteDisplay.h"

// What the connected page offers the display window it embeds.
class CDisplayWndPage {
  public:
    virtual ~CDisplayWndPage() = default;
    // 1 green, 2 yellow, 3 red.
    virtual void SetStatusIcon(int32_t status) = 0;
    // The desk can follow the window's size: the page switches the display to auto-size.
    virtual void ApplyResizableDisplay() = 0;
    // The display showed a frame of the desk's screen.
    virtual void OnFrameShown() {}
};

// The display window of the connected page: a CRemoteDisplay that passes its notifications on.
class CDisplayWnd : public CRemoteDisplay {
  public:
    CDisplayWndPage* m_pPage = nullptr;

  protected:
    void OnConnectionStatusChanged(int32_t status) override;
    void OnDeskResizable() override;
    void OnFrameShown() override;
};
