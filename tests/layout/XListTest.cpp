/*
 * Tests CXList, a doubly linked list whose nodes know which list they are in and are owned by it.
 * Named nodes append their name to a shared vector when destroyed, so a test can see which nodes
 * were deleted and in what order. After every change, Walk checks the links in both directions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/XList.h"

namespace {

// A node that records its destruction, so ownership and order can be seen.
class Named : public CXNode {
  public:
    // With a null vector, destruction records nothing.
    Named(std::string name, std::vector<std::string>* destroyed)
        : m_name(std::move(name)), m_destroyed(destroyed) {}
    ~Named() override {
        if (m_destroyed != nullptr)
            m_destroyed->push_back(m_name);
    }
    std::string m_name;

  private:
    std::vector<std::string>* m_destroyed;
};

// Walks both directions and checks every invariant of the links; returns the names head to tail.
std::string Walk(const CXList& list) {
    std::string forward;
    int32_t count = 0;
    const CXNode* previous = nullptr;
    // Each node must point back to this list and to the node before it; the last node reached must
    // be the tail, and the count must match.
    for (const CXNode* node = list.GetHead(); node != nullptr; node = node->GetNext()) {
        EXPECT_EQ(node->GetList(), &list);
        EXPECT_EQ(node->GetPrev(), previous);
        forward += static_cast<const Named*>(node)->m_name;
        previous = node;
        ++count;
    }
    EXPECT_EQ(previous, list.GetTail());
    EXPECT_EQ(count, list.GetCount());
    std::string backward;
    // Prepending while going from tail to head rebuilds the head-to-tail order, so equal strings
    // mean the prev links agree with the next links.
    for (const CXNode* node = list.GetTail(); node != nullptr; node = node->GetPrev())
        backward.insert(0, static_cast<const Named*>(node)->m_name);
    EXPECT_EQ(forward, backward);
    return forward;
}

class XListTest : public ::testing::Test {
  protected:
    Named* Add(CXList& list, const char* name) {
        auto* node = new Named(name, &m_destroyed);  // owned by the list from here
        list.AddTail(node);
        return node;
    }
    std::vector<std::string> m_destroyed;
};

TEST_F(XListTest, AddTailKeepsInsertionOrderAndIgnoresNull) {
    CXList list;
    EXPECT_EQ(Walk(list), "");
    list.AddTail(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    Add(list, "a");
    Add(list, "b");
    Add(list, "c");
    EXPECT_EQ(Walk(list), "abc");
}

// AddTail on a node that is already in a list unlinks it first. Here b leaves first for second, a
// moves from the head to the end of its own list, and re-adding second's tail keeps the order xb.
TEST_F(XListTest, AddTailMovesANodeBetweenListsAndWithinOne) {
    CXList first, second;
    Named* a = Add(first, "a");
    Named* b = Add(first, "b");
    Add(first, "c");
    Add(second, "x");
    second.AddTail(b);
    EXPECT_EQ(Walk(first), "ac");
    EXPECT_EQ(Walk(second), "xb");
    first.AddTail(a);
    EXPECT_EQ(Walk(first), "ca");
    Named* tail = static_cast<Named*>(second.GetTail());
    second.AddTail(tail);
    EXPECT_EQ(Walk(second), "xb");
}

TEST_F(XListTest, RemoveUnlinksWithoutDeleting) {
    CXList list;
    Named* a = Add(list, "a");
    a->Remove();
    EXPECT_EQ(Walk(list), "");
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(a->GetList(), nullptr);
    a->Remove();  // in no list: untouched
    EXPECT_TRUE(m_destroyed.empty());
    // Once removed, the node belongs to no list, so the caller has to delete it.
    delete a;
    EXPECT_EQ(m_destroyed, std::vector<std::string>{"a"});
}

TEST_F(XListTest, DeletingALinkedNodeJoinsItsNeighbours) {
    CXList list;
    Add(list, "a");
    Named* b = Add(list, "b");
    Add(list, "c");
    // The node is deleted through a CXNode pointer, which relies on the node destructor being
    // virtual. Deleting a node that is still linked joins its neighbours, and the head and tail
    // deletions below show the same at the ends.
    delete static_cast<CXNode*>(b);
    EXPECT_EQ(Walk(list), "ac");
    EXPECT_EQ(m_destroyed, std::vector<std::string>{"b"});
    delete list.GetHead();
    EXPECT_EQ(Walk(list), "c");
    delete list.GetTail();
    EXPECT_EQ(Walk(list), "");
}

TEST_F(XListTest, DestroyingTheListDeletesItsNodesFirstToLast) {
    {
        CXList list;
        Add(list, "a");
        Add(list, "b");
        Add(list, "c");
    }
    EXPECT_EQ(m_destroyed, (std::vector<std::string>{"a", "b", "c"}));
    m_destroyed.clear();
    { CXList empty; }
    EXPECT_TRUE(m_destroyed.empty());
}

TEST_F(XListTest, DeletingTheCurrentNodeDuringAWalkIsSafeWhenTheSuccessorIsReadFirst) {
    CXList list;
    for (const char* name : {"a", "b", "c", "d"})
        Add(list, name);
    for (CXNode *node = list.GetHead(), *next = nullptr; node != nullptr; node = next) {
        // The successor is read before the delete, because deleting the node unlinks and frees it,
        // after which its next link can no longer be read.
        next = node->GetNext();
        const std::string& name = static_cast<Named*>(node)->m_name;
        if (name == "a" || name == "c" || name == "d")
            delete node;
    }
    EXPECT_EQ(Walk(list), "b");
}

}  // namespace
