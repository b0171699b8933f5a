#pragma once
#include <cstdint>

#include "layout/XLMLayoutObject.h"

// A leaf that places one child window of the host, found by its control id. Its natural size is the
// window's size when attached, unless the program set it.
class CXLMLayoutControl : public CXLMLayoutObject {
  public:
    CXLMLayoutControl(uint32_t flags, uint32_t id, int32_t buddyId = 0)
        : CXLMLayoutObject(flags), m_nID(id), m_nBuddyID(buddyId) {}

    void BringToTop() override;
    void Arrange(const platform::Rect& rect, bool hide) override;
    void SetWindow(layout::LayoutHost* host) override;
    void AskMinMax() override;

    // Takes effect at the next layout pass.
    void Show(bool visible);
    // Non-negative values replace the natural size and stop attaching from measuring it.
    bool SetSize(int32_t width, int32_t height);
    // Non-negative values replace the natural size until the next attach measures it again.
    void SetAutoSize(int32_t width, int32_t height);

    uint32_t GetID() const { return m_nID; }
    layout::WindowHandle GetHandle() const { return m_hWnd; }
    int32_t GetNaturalWidth() const { return m_nWidth; }
    int32_t GetNaturalHeight() const { return m_nHeight; }

  private:
    uint32_t m_nID = 0;
    int32_t m_nBuddyID = 0;
    layout::WindowHandle m_hWnd = nullptr;
    layout::WindowHandle m_hWndBuddy = nullptr;
    int32_t m_nHeight = 0;
    int32_t m_nWidth = 0;
    bool m_bWidthSet = false;
    bool m_bHeightSet = false;
};
