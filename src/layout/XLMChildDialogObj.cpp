#include "layout/XLMChildDialogObj.h"

CXLMChildDialogObj::~CXLMChildDialogObj() {
    delete m_pLayout;
}

bool CXLMChildDialogObj::SetLayout(CXLMLayoutGroup* group) {
    if (group != nullptr && group == m_pLayout)
        return true;
    delete m_pLayout;
    m_pLayout = group;
    if (group == nullptr)
        return false;
    group->Remove();
    group->SetParent(this);
    return true;
}

void CXLMChildDialogObj::SetWindow(layout::LayoutHost* /*host*/) {
    m_pWnd = m_pDialog;
    if (m_pLayout != nullptr && m_pDialog != nullptr)
        m_pLayout->SetWindow(m_pDialog);
}

void CXLMChildDialogObj::AskMinMax() {
    m_minMax.Reset();
    if (m_pLayout == nullptr) {
        // A page without a tree may take any size.
        m_minMax.m_nMaxWidth = XLM_UNBOUNDED;
        m_minMax.m_nMaxHeight = XLM_UNBOUNDED;
    } else {
        m_pLayout->AskMinMax();
        m_minMax = m_pLayout->GetMinMax();
    }
    m_minMax.m_nMinWidth += 2 * kPageMargin;
    m_minMax.m_nMinHeight += 2 * kPageMargin;
    m_minMax.m_nMaxWidth += 2 * kPageMargin;
    m_minMax.m_nMaxHeight += 2 * kPageMargin;
}

void CXLMChildDialogObj::Arrange(const platform::Rect& rect, bool hide) {
    // The same margin on all four sides, matching the room AskMinMax asked for: at the page's minimum
    // size its tree gets exactly its own minimum.
    if (m_pLayout != nullptr) {
        const platform::Rect inner{kPageMargin, kPageMargin, rect.Width() - kPageMargin,
                                   rect.Height() - kPageMargin};
        m_pLayout->Arrange(inner, hide);
    }
    if (m_pDialog == nullptr)
        return;
    if (hide) {
        m_pDialog->ShowPage(false);
    } else {
        m_pDialog->ShowPage(true);
        m_pDialog->MovePage(rect);
    }
}

void CXLMChildDialogObj::BringToTop() {
    if (m_pDialog != nullptr)
        m_pDialog->BringPageToTop();
    if (m_pLayout != nullptr)
        m_pLayout->BringToTop();
}
