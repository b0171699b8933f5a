#pragma once
#include <cstdint>

#include "layout/XLMLayoutGroup.h"
#include "layout/XLMLayoutObject.h"

// The top of a dialog's tree. It counts update locks, so a background erase asked for while the
// children are being moved happens once, afterwards.
class CXLMLayoutRoot : public CXLMLayoutObject {
  public:
    // Room kept free below the tree for a status bar.
    static constexpr int32_t kReservedBottom = 4;

    CXLMLayoutRoot() = default;
    ~CXLMLayoutRoot() override;

    void BringToTop() override;
    void Arrange(const platform::Rect& rect, bool hide) override;
    void SetWindow(layout::LayoutHost* host) override;
    void AskMinMax() override;
    void LockUpdate(bool lock) override;

    // Replaces (and deletes) the present top group; false for null.
    bool SetChild(CXLMLayoutGroup* group);
    CXLMLayoutGroup* GetChild() const { return m_pChild; }

    // Paints the host's background where no child window covers it; always true.
    bool EraseBackground(layout::BackgroundCanvas& canvas);

    void SetReserveBottom(bool reserve) { m_bReserveBottom = reserve; }
    bool GetReserveBottom() const { return m_bReserveBottom; }
    int32_t GetLockCount() const { return m_nLock; }
    bool IsErasePending() const { return m_bErasePending; }

  private:
    bool m_bErasePending = false;
    int32_t m_nLock = 0;
    bool m_bReserveBottom = false;
    CXLMLayoutGroup* m_pChild = nullptr;
};
