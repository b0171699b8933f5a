#pragma once
#include <cstdint>

#include "layout/XLMLayoutObject.h"
#include "layout/XList.h"

// An inner node: a column (flags 0), a row (XLM_ROW) or pages (XLM_PAGES, one child shown at a time).
// Owns its children, except those embedded in something else (IsEmbedded), which it lets go.
class CXLMLayoutGroup : public CXLMLayoutObject {
  public:
    explicit CXLMLayoutGroup(uint32_t flags = XLM_COLUMN) : CXLMLayoutObject(flags) {}
    ~CXLMLayoutGroup() override;

    void BringToTop() override;
    void Arrange(const platform::Rect& rect, bool hide) override;
    void SetWindow(layout::LayoutHost* host) override;
    void AskMinMax() override;

    // Takes the child out of any list it was in; a child added to an attached group is attached at once.
    bool AddChild(CXLMLayoutObject* child);
    // Pages: selects the shown child; shows at the next layout pass.
    void SetActive(uint32_t index);

    uint32_t GetActive() const { return m_nActive; }
    int32_t GetChildCount() const { return m_children.GetCount(); }
    CXLMLayoutObject* GetChildAt(uint32_t index) const;

  private:
    bool IsRow() const { return (m_dwFlags & XLM_ROW) != 0; }
    bool IsPages() const { return (m_dwFlags & XLM_PAGES) != 0; }
    void AskLine(bool horizontal);
    void AskPages();
    void ArrangeLine(const platform::Rect& rect, bool hide, bool horizontal);
    void ArrangePages(const platform::Rect& rect, bool hide);

    static CXLMLayoutObject* AsObject(CXNode* node) { return static_cast<CXLMLayoutObject*>(node); }

    bool m_bAttached = false;
    int32_t m_nSpacingX = 5;
    int32_t m_nSpacingY = 5;
    CXList m_children;
    uint32_t m_nActive = 0;
    CXLMLayoutObject* m_pActive = nullptr;
};
