/*
 * Ties a dialog window's size and its saved placement to its layout tree. SetLayout installs the
 * tree under the root, attaches it to the host and asks its limits. It then adjusts the window
 * rectangle by the saved placement, the work area and those limits before arranging. OnSize and
 * UpdateLayout repeat the ask-then-arrange pass. OnSize and OnMove record the outer rectangle in
 * m_rcWindow and mark it dirty, so SavePlacement, which OnDestroy calls, writes it only after a
 * change.
 */
#include "layout/XLMDialogCore.h"

CXLMDialogCore::CXLMDialogCore(layout::DialogWindow& window, layout::LayoutHost& host,
                               platform::Profile* profile)
    : m_window(window), m_host(host), m_pProfile(profile) {}

// The client area shrunk by the margins on each side; e.g. a 300x200 client with margins of 5
// gives {5, 5, 295, 195}.
platform::Rect CXLMDialogCore::LayoutRect() const {
    platform::Rect c = m_window.ClientRect();
    c.left += m_nMarginX;
    c.right -= m_nMarginX;
    c.top += m_nMarginY;
    c.bottom -= m_nMarginY;
    return c;
}

bool CXLMDialogCore::SetLayout(const char* name, CXLMLayoutGroup* group) {
    // Persistence depends on the name alone; a missing profile only turns off loading and saving.
    m_bPersist = name != nullptr;
    m_strName = name != nullptr ? name : "";
    // A null group leaves the root empty, with its old tree deleted, and fails before anything is
    // attached or moved.
    if (!m_layout.SetChild(group))
        return false;
    m_layout.SetWindow(&m_host);
    // The limits must be known before FitToLimits below reads them.
    m_layout.AskMinMax();

    platform::Rect c = LayoutRect();
    platform::Rect w = m_window.WindowRect();
    // Each step below adjusts w and c in place and reports whether it changed them, so the window
    // is moved at most once.
    bool moved = false;
    if (m_bPersist && m_pProfile != nullptr) {
        if (std::optional<platform::Rect> saved = layout::LoadPlacement(*m_pProfile, m_strName))
            moved |= layout::ApplySavedPlacement(w, c, *saved);
    }
    const std::optional<platform::Rect> work = m_window.WorkArea();
    if (work)
        moved |= layout::KeepInWorkArea(w, c, *work, true);
    moved |= layout::FitToLimits(w, c, m_layout.GetMinMax());
    // The work area is checked again because fitting to the limits may have changed the size after
    // the first check.
    if (work)
        moved |= layout::KeepInWorkArea(w, c, *work, false);

    m_layout.Arrange(c, false);
    m_rcWindow = w;
    // After a move the real client area may differ from c, so the tree is laid out again from the
    // window's new LayoutRect.
    if (moved) {
        m_window.MoveWindow(w);
        m_layout.Arrange(LayoutRect(), false);
    }
    return true;
}

void CXLMDialogCore::UpdateLayout() {
    platform::Rect c = LayoutRect();
    m_layout.AskMinMax();
    platform::Rect w = m_window.WindowRect();
    // c is read before fitting; the tree is arranged in the fitted c, and the window is moved only
    // when the fit changed something.
    const bool changed = layout::FitToLimits(w, c, m_layout.GetMinMax());
    m_layout.Arrange(c, false);
    if (changed)
        m_window.MoveWindow(w);
}

void CXLMDialogCore::OnSize(int32_t width, int32_t height) {
    // A minimised window reports no client area; its tree stays as it was.
    if ((width < 0 ? -width : width) + (height < 0 ? -height : height) == 0 || !m_window.IsWindow())
        return;
    // The new outer rectangle becomes the placement to save.
    m_rcWindow = m_window.WindowRect();
    m_layout.AskMinMax();
    m_layout.Arrange(LayoutRect(), false);
    m_window.RepositionBars();
    m_bDirty = true;
}

void CXLMDialogCore::OnMove() {
    const platform::Rect now = m_window.WindowRect();
    const int32_t width = m_rcWindow.Width();
    const int32_t height = m_rcWindow.Height();
    // Keeps the recorded size and takes only the new corner; e.g. {0, 0, 400, 300} with the window
    // now at (50, 60) becomes {50, 60, 450, 360}.
    m_rcWindow = platform::Rect{now.left, now.top, now.left + width, now.top + height};
    m_bDirty = true;
}

std::optional<layout::TrackingSize> CXLMDialogCore::GetTrackingSize() {
    const platform::Rect client = m_window.ClientRect();
    // Gives nothing only when both sides are non-positive; a zero width with a positive height
    // still computes.
    if (client.Width() <= 0 && client.Height() <= 0)
        return std::nullopt;
    m_layout.AskMinMax();
    return layout::ComputeTrackingSize(client, m_window.WindowRect(), m_layout.GetMinMax(), m_nMarginX,
                                       m_nMarginY);
}

void CXLMDialogCore::OnDestroy() {
    SavePlacement();
}

void CXLMDialogCore::SavePlacement() {
    // Clearing the flag keeps a second call from writing until a move or size marks it again;
    // without a name or profile the flag stays set.
    if (m_bDirty && m_bPersist && m_pProfile != nullptr) {
        layout::SavePlacement(*m_pProfile, m_strName, m_rcWindow);
        m_bDirty = false;
    }
}
