/*
 * Lays out a group's children as a column, a row or a set of pages. AskMinMax asks each visible
 * child bottom-up and combines the limits. Arrange reads the limits stored by that pass to hand
 * out cells top-down, so AskMinMax must come first. Pages show only the child at m_nActive;
 * m_pActive caches that child and is looked up again wherever the list may have changed. The
 * destructor unlinks embedded children before the list is destroyed.
 */
#include "layout/XLMLayoutGroup.h"

#include <algorithm>

namespace {

// Keeps summed limits at XLM_UNBOUNDED or below, so one unbounded child makes the whole line
// unbounded.
int32_t ClampToUnbounded(int32_t value) {
    return std::min(value, XLM_UNBOUNDED);
}

}  // namespace

CXLMLayoutGroup::~CXLMLayoutGroup() {
    // A page's leaf is a member of the page; the list would delete it.
    CXNode* node = m_children.GetHead();
    while (node != nullptr) {
        // next is read first because Remove unlinks the node.
        CXNode* next = node->GetNext();
        if (AsObject(node)->IsEmbedded()) {
            node->Remove();
            // The embedded object must not keep pointing at the group being destroyed.
            AsObject(node)->m_pParent = nullptr;
        }
        node = next;
    }
}

CXLMLayoutObject* CXLMLayoutGroup::GetChildAt(uint32_t index) const {
    CXNode* node = m_children.GetHead();
    // An index past the end gives null.
    for (uint32_t i = 0; node != nullptr && i < index; ++i)
        node = node->GetNext();
    return node != nullptr ? AsObject(node) : nullptr;
}

bool CXLMLayoutGroup::AddChild(CXLMLayoutObject* child) {
    if (child == nullptr)
        return false;
    m_children.AddTail(child);
    child->m_pParent = this;
    // Looked up again because adding a child can make the active index valid, e.g. the first child
    // added makes index 0 valid.
    if (IsPages())
        m_pActive = GetChildAt(m_nActive);
    // Only a group that SetWindow has already attached attaches new children here; otherwise the
    // next SetWindow attaches them.
    if (m_bAttached)
        child->SetWindow(m_pWnd);
    return true;
}

void CXLMLayoutGroup::SetActive(uint32_t index) {
    // An out-of-range or unchanged index is ignored.
    if (index >= static_cast<uint32_t>(m_children.GetCount()) || index == m_nActive)
        return;
    m_nActive = index;
    m_pActive = GetChildAt(index);
}

void CXLMLayoutGroup::SetWindow(layout::LayoutHost* host) {
    m_bAttached = true;
    m_pWnd = host;
    for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext())
        AsObject(node)->SetWindow(host);
}

void CXLMLayoutGroup::AskMinMax() {
    m_minMax.Reset();
    if (IsPages())
        AskPages();
    else
        AskLine(IsRow());
    // The maximum is raised to at least the minimum; e.g. min width 80 with max 50 becomes max 80,
    // so the range is never empty.
    m_minMax.m_nMaxWidth = std::max(m_minMax.m_nMaxWidth, m_minMax.m_nMinWidth);
    m_minMax.m_nMaxHeight = std::max(m_minMax.m_nMaxHeight, m_minMax.m_nMinHeight);
}

void CXLMLayoutGroup::AskLine(bool horizontal) {
    // Along the line sizes add up with a gap between visible children; across it the tightest child wins.
    int32_t minAlong = 0;
    int32_t maxAlong = 0;
    int32_t minAcross = 0;
    // Starts unbounded so that std::min picks the tightest visible child.
    int32_t maxAcross = XLM_UNBOUNDED;
    const int32_t spacing = horizontal ? m_nSpacingX : m_nSpacingY;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden())
            continue;
        child->AskMinMax();
        const CXLMMinMaxInfo& c = child->m_minMax;
        minAcross = std::max(minAcross, horizontal ? c.m_nMinHeight : c.m_nMinWidth);
        maxAcross = std::min(maxAcross, horizontal ? c.m_nMaxHeight : c.m_nMaxWidth);
        // E.g. a row of children with min widths 30 and 40 and spacing 5 gives minAlong 75; with
        // min heights 20 and 25, minAcross is 25.
        minAlong += horizontal ? c.m_nMinWidth : c.m_nMinHeight;
        maxAlong += horizontal ? c.m_nMaxWidth : c.m_nMaxHeight;
        // A gap is counted only between visible children, so n visible children add n-1 gaps.
        if (!first) {
            minAlong += spacing;
            maxAlong += spacing;
        }
        first = false;
        minAlong = ClampToUnbounded(minAlong);
        maxAlong = ClampToUnbounded(maxAlong);
    }
    // With no visible child the line asks 0 along and from 0 to unbounded across.
    if (horizontal) {
        m_minMax.m_nMinWidth = minAlong;
        m_minMax.m_nMaxWidth = maxAlong;
        m_minMax.m_nMinHeight = minAcross;
        m_minMax.m_nMaxHeight = maxAcross;
    } else {
        m_minMax.m_nMinHeight = minAlong;
        m_minMax.m_nMaxHeight = maxAlong;
        m_minMax.m_nMinWidth = minAcross;
        m_minMax.m_nMaxWidth = maxAcross;
    }
}

void CXLMLayoutGroup::AskPages() {
    m_minMax.m_nMaxWidth = XLM_UNBOUNDED;
    m_minMax.m_nMaxHeight = XLM_UNBOUNDED;
    // Looked up afresh: a page that left the list must not be asked through a stale pointer.
    m_pActive = GetChildAt(m_nActive);
    // With no active child the group keeps the reset minimum and may grow without bound.
    if (m_pActive == nullptr)
        return;
    m_pActive->AskMinMax();
    const CXLMMinMaxInfo& c = m_pActive->m_minMax;
    // Negative minimums are raised to zero.
    m_minMax.m_nMinWidth = ClampToUnbounded(std::max(0, c.m_nMinWidth));
    m_minMax.m_nMinHeight = ClampToUnbounded(std::max(0, c.m_nMinHeight));
    m_minMax.m_nMaxWidth = ClampToUnbounded(std::min(XLM_UNBOUNDED, c.m_nMaxWidth));
    m_minMax.m_nMaxHeight = ClampToUnbounded(std::min(XLM_UNBOUNDED, c.m_nMaxHeight));
}

void CXLMLayoutGroup::Arrange(const platform::Rect& rect, bool hide) {
    hide = hide || IsHidden();
    if (IsPages())
        ArrangePages(rect, hide);
    else
        ArrangeLine(rect, hide, IsRow());
}

void CXLMLayoutGroup::ArrangePages(const platform::Rect& rect, bool hide) {
    uint32_t index = 0;
    // Inactive pages are always arranged hidden, in the same rect as the active page.
    for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext(), ++index)
        AsObject(node)->Arrange(rect, index == m_nActive ? hide : true);
}

void CXLMLayoutGroup::ArrangeLine(const platform::Rect& rect, bool hide, bool horizontal) {
    const int32_t spacing = horizontal ? m_nSpacingX : m_nSpacingY;
    auto cellOf = [horizontal](CXLMLayoutObject* c) -> int32_t& {
        return horizontal ? c->m_nCellWidth : c->m_nCellHeight;
    };
    auto minOf = [horizontal](const CXLMLayoutObject* c) {
        return horizontal ? c->m_minMax.m_nMinWidth : c->m_minMax.m_nMinHeight;
    };
    auto maxOf = [horizontal](const CXLMLayoutObject* c) {
        return horizontal ? c->m_minMax.m_nMaxWidth : c->m_minMax.m_nMaxHeight;
    };

    // Everybody starts at the minimum; what is left is dealt out in equal shares to those that can
    // still grow. A child that would pass its maximum stops there and its rest goes back into the pool.
    int32_t free = horizontal ? rect.Width() : rect.Height();
    int32_t growable = 0;
    bool first = true;
    for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden())
            continue;
        cellOf(child) = minOf(child);
        free -= minOf(child);
        if (!first)
            free -= spacing;
        first = false;
        if (minOf(child) < maxOf(child))
            ++growable;
    }
    // E.g. with free 100 and rooms 10, 50 and 50: the share is 33, the first child stops at its
    // max and free falls to 24, then the next round gives 12 each and free is 0. When free is
    // negative because the rect is below the minimums, no sharing happens and the cells overflow
    // the rect. A remainder smaller than the number of growable children is left unused.
    if (growable > 0) {
        int32_t share = free / growable;
        while (free > 0 && share > 0) {
            share = free / growable;
            growable = 0;
            for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext()) {
                CXLMLayoutObject* child = AsObject(node);
                if (child->IsHidden() || cellOf(child) >= maxOf(child))
                    continue;
                const int32_t room = maxOf(child) - cellOf(child);
                if (room < share) {
                    cellOf(child) = maxOf(child);
                    free -= room;
                } else {
                    cellOf(child) += share;
                    free -= share;
                    ++growable;
                }
            }
            if (growable == 0)
                break;
        }
    }

    // start and end alias the cell's edges along the line, so moving them walks the cell down the
    // line.
    platform::Rect cell = rect;
    int32_t& start = horizontal ? cell.left : cell.top;
    int32_t& end = horizontal ? cell.right : cell.bottom;
    first = true;
    for (CXNode* node = m_children.GetHead(); node != nullptr; node = node->GetNext()) {
        CXLMLayoutObject* child = AsObject(node);
        if (child->IsHidden()) {
            // Hidden children are still arranged, with the current cell and no advance, so that
            // their windows get hidden.
            child->Arrange(cell, hide);
            continue;
        }
        if (!first)
            start += spacing;
        first = false;
        end = start + cellOf(child);
        child->Arrange(cell, hide);
        start += cellOf(child);
    }
}

void CXLMLayoutGroup::BringToTop() {
    // Children are raised from last to first.
    for (CXNode* node = m_children.GetTail(); node != nullptr; node = node->GetPrev())
        AsObject(node)->BringToTop();
}
