#pragma once
#include "layout/XLMLayoutGroup.h"
#include "layout/XLMLayoutObject.h"

// The leaf through which a page takes part in its parent dialog's tree. It lives inside the page and
// carries the page's own tree, which works in the page's client coordinates.
class CXLMChildDialogObj : public CXLMLayoutObject {
  public:
    // The page keeps this much room around its tree on every side.
    static constexpr int32_t kPageMargin = 5;

    CXLMChildDialogObj() = default;
    ~CXLMChildDialogObj() override;

    void BringToTop() override;
    void Arrange(const platform::Rect& rect, bool hide) override;
    // The host passed in is the parent's; the page tree is attached to the page itself.
    void SetWindow(layout::LayoutHost* host) override;
    void AskMinMax() override;
    bool IsEmbedded() const override { return true; }

    void SetDialog(layout::ChildDialogHost* dialog) { m_pDialog = dialog; }
    layout::ChildDialogHost* GetDialog() const { return m_pDialog; }
    // Replaces (and deletes) the page's tree; false for null.
    bool SetLayout(CXLMLayoutGroup* group);
    CXLMLayoutGroup* GetLayout() const { return m_pLayout; }

  private:
    layout::ChildDialogHost* m_pDialog = nullptr;
    CXLMLayoutGroup* m_pLayout = nullptr;
};
