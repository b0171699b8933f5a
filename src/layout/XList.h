#pragma once
#include <cstdint>

class CXList;

// An element of an intrusive list: the links live in the element, so linking and unlinking never
// allocate and an element always knows its list. Deleting a linked node unlinks it first.
class CXNode {
  public:
    CXNode() = default;
    virtual ~CXNode();
    CXNode(const CXNode&) = delete;
    CXNode& operator=(const CXNode&) = delete;

    // Unlinks the node from its list; never deletes anything.
    void Remove();
    CXNode* GetNext() const { return m_pNext; }
    CXNode* GetPrev() const { return m_pPrev; }
    CXList* GetList() const { return m_pList; }

  private:
    friend class CXList;
    CXList* m_pList = nullptr;
    CXNode* m_pPrev = nullptr;
    CXNode* m_pNext = nullptr;
};

// A doubly linked list in insertion order that owns its nodes: destroying it deletes them, first to last.
class CXList {
  public:
    CXList() = default;
    virtual ~CXList();
    CXList(const CXList&) = delete;
    CXList& operator=(const CXList&) = delete;

    // Appends the node, taking it out of whatever list held it first (this one included: it moves to
    // the end). Null is ignored.
    void AddTail(CXNode* node);
    CXNode* GetHead() const { return m_pHead; }
    CXNode* GetTail() const { return m_pTail; }
    int32_t GetCount() const { return m_nCount; }
    // Deletes every node, first to last.
    void RemoveAll();

  private:
    friend class CXNode;
    int32_t m_nCount = 0;
    CXNode* m_pTail = nullptr;
    CXNode* m_pHead = nullptr;
};
