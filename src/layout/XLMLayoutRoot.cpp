/*
 * Sits above the dialog's top group, owns it, and can reserve a strip at the bottom. It counts
 * update locks for the whole tree. Arrange locks, lays out the child and raises its windows, then
 * unlocks. A background erase asked for while locked waits for the last unlock. EraseBackground
 * fills the client area except under visible child windows, cuts special shapes for tab controls
 * and the status bar grip, then repaints any group boxes the fill covered.
 */
#include "layout/XLMLayoutRoot.h"

#include <algorithm>
#include <memory>

CXLMLayoutRoot::~CXLMLayoutRoot() {
    delete m_pChild;
}

bool CXLMLayoutRoot::SetChild(CXLMLayoutGroup* group) {
    // Installing the same group again does nothing; any other value deletes the current tree
    // first, so null empties the root and reports false.
    if (group != nullptr && group == m_pChild)
        return true;
    delete m_pChild;
    m_pChild = group;
    if (group == nullptr)
        return false;
    // The group is unlinked from any list it was in before it becomes the root's child.
    group->Remove();
    group->SetParent(this);
    return true;
}

void CXLMLayoutRoot::SetWindow(layout::LayoutHost* host) {
    m_pWnd = host;
    if (m_pChild != nullptr)
        m_pChild->SetWindow(host);
}

void CXLMLayoutRoot::AskMinMax() {
    m_minMax.Reset();
    if (m_pChild != nullptr) {
        m_pChild->AskMinMax();
        m_minMax = m_pChild->GetMinMax();
    }
    if (m_bReserveBottom) {
        // The reserved strip adds kReservedBottom to both height limits, capped at XLM_UNBOUNDED.
        m_minMax.m_nMinHeight = std::min(m_minMax.m_nMinHeight + kReservedBottom, XLM_UNBOUNDED);
        m_minMax.m_nMaxHeight = std::min(m_minMax.m_nMaxHeight + kReservedBottom, XLM_UNBOUNDED);
    }
}

void CXLMLayoutRoot::Arrange(const platform::Rect& rect, bool /*hide*/) {
    if (m_pChild == nullptr)
        return;
    // The host suspends updates while the windows move and are raised, and resumes them on the
    // matching unlock.
    LockUpdate(true);
    platform::Rect inner = rect;
    if (m_bReserveBottom)
        inner.bottom -= kReservedBottom;
    m_pChild->Arrange(inner, false);
    m_pChild->BringToTop();
    LockUpdate(false);
}

void CXLMLayoutRoot::BringToTop() {
    if (m_pChild != nullptr)
        m_pChild->BringToTop();
}

void CXLMLayoutRoot::LockUpdate(bool lock) {
    if (lock) {
        // Only the first lock suspends updates; nested locks only count.
        if (++m_nLock == 1 && m_pWnd != nullptr)
            m_pWnd->SuspendUpdates(true);
        return;
    }
    // An unlock without a lock is ignored, so the count never goes below zero.
    if (m_nLock <= 0)
        return;
    if (--m_nLock != 0)
        return;
    if (m_pWnd != nullptr)
        m_pWnd->SuspendUpdates(false);
    // The erase deferred during the lock is done now, on a canvas the host supplies; when the host
    // gives no canvas the erase is dropped.
    if (m_bErasePending && m_pWnd != nullptr) {
        if (std::unique_ptr<layout::BackgroundCanvas> dc = m_pWnd->GetDC())
            EraseBackground(*dc);
        m_bErasePending = false;
    }
}

bool CXLMLayoutRoot::EraseBackground(layout::BackgroundCanvas& canvas) {
    // While locked, the erase is only recorded and reported as done; the last unlock does it.
    if (m_nLock != 0) {
        m_bErasePending = true;
        return true;
    }
    if (m_pWnd == nullptr)
        return true;
    const platform::Rect client = m_pWnd->ClientRect();
    layout::EraseRegion region;
    region.area = client;
    bool groupBoxSeen = false;
    auto isGroupBox = [this](layout::WindowHandle child) {
        return m_pWnd->ClassName(child) == layout::kButtonClass &&
               (m_pWnd->Style(child) & layout::kButtonTypeMask) == layout::kButtonTypeGroupBox;
    };
    auto showsInClient = [&](layout::WindowHandle child, platform::Rect& r) {
        if (!m_pWnd->IsVisible(child))
            return false;
        r = m_pWnd->WindowRect(child);
        return !r.Intersect(client).IsEmpty();
    };

    for (layout::WindowHandle child : m_pWnd->Children()) {
        platform::Rect r;
        if (!showsInClient(child, r))
            continue;
        const std::string className = m_pWnd->ClassName(child);
        if (isGroupBox(child)) {
            // The frame is drawn over the background; it is repainted afterwards.
            groupBoxSeen = true;
        } else if (className == layout::kTabControlClass) {
            // Keep painting inside the tabs; only the strip and the border are covered.
            const platform::Rect inside = m_pWnd->TabDisplayArea(child, r);
            // Four holes cover the tab control's frame: the strip above the display area, the
            // strip below it, and the left and right borders. The display area itself is still
            // filled.
            region.holes.push_back({r.left, r.top, r.right, inside.top});
            region.holes.push_back({r.left, inside.bottom, r.right, r.bottom});
            region.holes.push_back({r.left, inside.top, inside.left, inside.bottom});
            region.holes.push_back({inside.right, inside.top, r.right, inside.bottom});
        } else if (className == layout::kStatusBarClass) {
            // Only the size-grip corner is left alone.
            const int32_t height = r.Height();
            // A triangle on the right edge whose base is as long as the bar is tall; e.g. a bar 20
            // high ending at x 400 leaves (400, top), (400, bottom) and (380, bottom) unfilled.
            region.triangleHoles.push_back({layout::Point{r.right, r.top}, layout::Point{r.right, r.bottom},
                                            layout::Point{r.right - height, r.bottom}});
        } else {
            // Any other visible child is cut out whole.
            region.holes.push_back(r);
        }
    }
    canvas.FillBackground(region);

    if (groupBoxSeen) {
        // A second pass repaints the group boxes, whose frames the fill drew over.
        for (layout::WindowHandle child : m_pWnd->Children()) {
            platform::Rect r;
            if (showsInClient(child, r) && isGroupBox(child))
                m_pWnd->RepaintNow(child);
        }
    }
    return true;
}
