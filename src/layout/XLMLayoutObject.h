#pragma once
#include <cstdint>

#include "layout/LayoutHost.h"
#include "layout/XLMMinMaxInfo.h"
#include "layout/XList.h"
#include "platform/Geometry.h"

// Layout flags.
inline constexpr uint32_t XLM_ROW = 0x001;           // group: children side by side, left to right
inline constexpr uint32_t XLM_PAGES = 0x002;         // group: one child shown at a time, each gets everything
inline constexpr uint32_t XLM_FIXED_HEIGHT = 0x008;  // never taller than the natural height
inline constexpr uint32_t XLM_FIXED_WIDTH = 0x010;   // never wider than the natural width
inline constexpr uint32_t XLM_HIDDEN = 0x200;        // left out of sizing, window hidden
inline constexpr uint32_t XLM_COLUMN = 0x000;
inline constexpr uint32_t XLM_FIXED_SIZE = XLM_FIXED_HEIGHT | XLM_FIXED_WIDTH;

// A node of a dialog's layout tree. Sizes are asked bottom-up (AskMinMax), then rectangles handed out
// top-down (Arrange), which moves and shows the host's child windows.
class CXLMLayoutObject : public CXNode {
  public:
    explicit CXLMLayoutObject(uint32_t flags = 0) : m_dwFlags(flags) {}

    virtual void BringToTop() {}
    // rect is in the host's client coordinates; hide hides every window below.
    virtual void Arrange(const platform::Rect& /*rect*/, bool /*hide*/) {}
    virtual void SetWindow(layout::LayoutHost* host) { m_pWnd = host; }
    virtual void AskMinMax() { m_minMax.Reset(); }
    // Only the root counts locks; everybody else hands them up.
    virtual void LockUpdate(bool lock);

    // True for objects that live inside something else and must never be deleted by the group that
    // holds them (a page's own leaf).
    virtual bool IsEmbedded() const { return false; }

    const CXLMMinMaxInfo& GetMinMax() const { return m_minMax; }
    uint32_t GetFlags() const { return m_dwFlags; }
    bool IsHidden() const { return (m_dwFlags & XLM_HIDDEN) != 0; }
    CXLMLayoutObject* GetParent() const { return m_pParent; }
    void SetParent(CXLMLayoutObject* parent) { m_pParent = parent; }
    layout::LayoutHost* GetWindow() const { return m_pWnd; }
    int32_t GetCellWidth() const { return m_nCellWidth; }
    int32_t GetCellHeight() const { return m_nCellHeight; }

  protected:
    friend class CXLMLayoutGroup;

    layout::LayoutHost* m_pWnd = nullptr;
    CXLMLayoutObject* m_pParent = nullptr;
    uint32_t m_dwFlags = 0;
    int32_t m_nCellHeight = 0;
    int32_t m_nCellWidth = 0;
    CXLMMinMaxInfo m_minMax;
};
