/*
 * Unlinks and appends nodes of the intrusive list, keeping head, tail and count consistent from
 * either side.
 */
#include "layout/XList.h"

CXNode::~CXNode() {
    Remove();
}

// A null list marks an unlinked node, so a second Remove, or the destructor after it, does
// nothing.
void CXNode::Remove() {
    if (m_pList == nullptr)
        return;
    if (m_pNext != nullptr)
        m_pNext->m_pPrev = m_pPrev;
    else
        m_pList->m_pTail = m_pPrev;
    if (m_pPrev != nullptr)
        m_pPrev->m_pNext = m_pNext;
    else
        m_pList->m_pHead = m_pNext;
    --m_pList->m_nCount;
    m_pList = nullptr;
    m_pPrev = nullptr;
    m_pNext = nullptr;
}

CXList::~CXList() {
    RemoveAll();
}

void CXList::AddTail(CXNode* node) {
    if (node == nullptr)
        return;
    node->Remove();
    node->m_pPrev = m_pTail;
    node->m_pNext = nullptr;
    node->m_pList = this;
    if (m_pTail != nullptr)
        m_pTail->m_pNext = node;
    m_pTail = node;
    if (m_pHead == nullptr)
        m_pHead = node;
    ++m_nCount;
}

void CXList::RemoveAll() {
    // Each pass unlinks the current head before deleting it, which advances the loop.
    while (CXNode* head = m_pHead) {
        head->Remove();
        delete head;
    }
}
