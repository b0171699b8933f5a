/*
 * Test doubles for the layout code: FakeLayoutHost implements layout::ChildDialogHost over a list
 * of FakeChild records, and every layout::WindowHandle it gives out is a pointer to one of those
 * records, so the layout's window calls turn into field changes a test can read back.
 * RecordingCanvas passes each background fill into the host's public fills vector. StubLeaf is a
 * layout object with fixed width and height limits that records the rectangle it is arranged into.
 * A test adds children with AddChild, runs the layout against the host, then checks rectangles,
 * counts, stacking order and the recorded calls.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "layout/LayoutHost.h"
#include "layout/XLMLayoutObject.h"

namespace fake {

// A child window of the fake host.
struct FakeChild {
    // The control id that FindChild and Child match on.
    uint32_t id = 0;
    platform::Rect rect;
    bool visible = true;
    bool alive = true;
    std::string className = "Static";
    uint32_t style = 0;
    // Incremented once per MoveWindow call; repaintCount is incremented once per RepaintNow call.
    int moveCount = 0;
    int repaintCount = 0;
    // Set by AttachBuddy on the spin control's record to point at its buddy's record.
    FakeChild* buddyOf = nullptr;
};

// Records every background fill.
class RecordingCanvas : public layout::BackgroundCanvas {
  public:
    // Only a reference is kept, so the vector must outlive the canvas; GetDC passes the host's own
    // fills.
    explicit RecordingCanvas(std::vector<layout::EraseRegion>& fills) : m_fills(fills) {}
    void FillBackground(const layout::EraseRegion& region) override { m_fills.push_back(region); }

  private:
    std::vector<layout::EraseRegion>& m_fills;
};

// A host window with scripted children, recording what the layout does to them. Children are kept in
// stacking order, topmost first.
class FakeLayoutHost : public layout::ChildDialogHost {
  public:
    // The client rectangle is fixed for the host's lifetime; the default is 400 by 300 at the
    // origin.
    explicit FakeLayoutHost(platform::Rect client = {0, 0, 400, 300}) : m_client(client) {}

    FakeChild& AddChild(uint32_t id, platform::Rect rect, std::string className = "Static",
                        uint32_t style = 0) {
        // std::list never moves its elements, so the returned reference and every handle stay
        // valid while more children are added or BringToTop splices them. The remaining fields
        // take their defaults, and a new child goes at the back, which is the bottom of the
        // stacking order.
        m_children.push_back(FakeChild{id, rect, true, true, std::move(className), style});
        return m_children.back();
    }
    // Linear search from the top of the stacking order: with duplicate ids the topmost match wins,
    // and an unknown id gives nullptr.
    FakeChild* Child(uint32_t id) {
        for (FakeChild& c : m_children) {
            if (c.id == id)
                return &c;
        }
        return nullptr;
    }
    // Stacking order as control ids, topmost first.
    std::vector<uint32_t> StackingOrder() const {
        std::vector<uint32_t> ids;
        for (const FakeChild& c : m_children)
            ids.push_back(c.id);
        return ids;
    }

    platform::Rect ClientRect() const override { return m_client; }
    // The handle is the FakeChild pointer itself, or null when no child has that id.
    layout::WindowHandle FindChild(uint32_t controlId) override { return Child(controlId); }
    // Nothing in the host clears alive, so IsWindow turns false only when a test sets alive to
    // false.
    bool IsWindow(layout::WindowHandle child) const override { return AsChild(child)->alive; }
    platform::Rect WindowRect(layout::WindowHandle child) const override { return AsChild(child)->rect; }
    void MoveWindow(layout::WindowHandle child, const platform::Rect& rect) override {
        AsChild(child)->rect = rect;
        ++AsChild(child)->moveCount;
        // onMove lets a test run its own code in the middle of a layout pass, right after each
        // move.
        if (onMove)
            onMove();
    }
    void RepaintNow(layout::WindowHandle child) override { ++AsChild(child)->repaintCount; }
    void ShowWindow(layout::WindowHandle child, bool visible) override { AsChild(child)->visible = visible; }
    bool IsVisible(layout::WindowHandle child) const override { return AsChild(child)->visible; }
    // The id is recorded in raised before the child is spliced to the front; splice relinks the
    // node without copying, so the handle stays valid.
    void BringToTop(layout::WindowHandle child) override {
        raised.push_back(AsChild(child)->id);
        for (auto it = m_children.begin(); it != m_children.end(); ++it) {
            if (&*it == child) {
                m_children.splice(m_children.begin(), m_children, it);
                break;
            }
        }
    }
    void AttachBuddy(layout::WindowHandle spin, layout::WindowHandle buddy) override {
        AsChild(spin)->buddyOf = AsChild(buddy);
    }
    std::vector<layout::WindowHandle> Children() const override {
        std::vector<layout::WindowHandle> handles;
        for (const FakeChild& c : m_children)
            handles.push_back(const_cast<FakeChild*>(&c));
        return handles;
    }
    std::string ClassName(layout::WindowHandle child) const override { return AsChild(child)->className; }
    uint32_t Style(layout::WindowHandle child) const override { return AsChild(child)->style; }
    // A fixed inset: 2 px at the left, right and bottom and 20 px at the top; for example {0, 0,
    // 200, 100} gives {2, 20, 198, 98}.
    platform::Rect TabDisplayArea(layout::WindowHandle /*tab*/, const platform::Rect& r) const override {
        return platform::Rect{r.left + 2, r.top + 20, r.right - 2, r.bottom - 2};
    }
    void SuspendUpdates(bool suspended) override { suspendCalls.push_back(suspended); }
    std::unique_ptr<layout::BackgroundCanvas> GetDC() override {
        // Every call counts and returns a fresh canvas that writes into the same fills vector.
        ++dcCount;
        return std::make_unique<RecordingCanvas>(fills);
    }

    // The page side, when this host stands for a page.
    void ShowPage(bool visible) override { pageVisible = visible; }
    void MovePage(const platform::Rect& rect) override { pageRect = rect; }
    void BringPageToTop() override { ++pageRaised; }

    std::vector<uint32_t> raised;
    std::vector<bool> suspendCalls;
    std::vector<layout::EraseRegion> fills;
    int dcCount = 0;
    std::function<void()> onMove;
    bool pageVisible = false;
    platform::Rect pageRect;
    int pageRaised = 0;

  private:
    static FakeChild* AsChild(layout::WindowHandle h) { return static_cast<FakeChild*>(h); }

    platform::Rect m_client;
    std::list<FakeChild> m_children;
};

// A leaf with fixed limits that records the rectangle it is given; counts its destruction.
class StubLeaf : public CXLMLayoutObject {
  public:
    // The height limits default to 0 up to XLM_UNBOUNDED; when destroyed is given, the destructor
    // increments the int it points to.
    StubLeaf(int32_t minW, int32_t maxW, int32_t minH = 0, int32_t maxH = XLM_UNBOUNDED,
             int* destroyed = nullptr)
        : m_minW(minW), m_maxW(maxW), m_minH(minH), m_maxH(maxH), m_destroyed(destroyed) {}
    ~StubLeaf() override {
        if (m_destroyed)
            ++*m_destroyed;
    }
    // Reports the fixed limits through the inherited m_minMax and counts how often the layout
    // asked.
    void AskMinMax() override {
        m_minMax.m_nMinWidth = m_minW;
        m_minMax.m_nMaxWidth = m_maxW;
        m_minMax.m_nMinHeight = m_minH;
        m_minMax.m_nMaxHeight = m_maxH;
        ++askCount;
    }
    // Only records the rectangle and the hide flag; a stub has no children to place.
    void Arrange(const platform::Rect& rect, bool hide) override {
        arranged = rect;
        hidden = hide;
        ++arrangeCount;
    }
    // Sets XLM_HIDDEN in the inherited flags, so a test can hide the leaf before a layout pass.
    void Hide() { m_dwFlags |= XLM_HIDDEN; }

    platform::Rect arranged;
    bool hidden = false;
    int arrangeCount = 0;
    int askCount = 0;

  private:
    int32_t m_minW, m_maxW, m_minH, m_maxH;
    int* m_destroyed;
};

}  // namespace fake
