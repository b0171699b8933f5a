/*
 * Checks how CXLMDialogCore places a dialog window, arranges its layout tree and saves the
 * placement, using a fake framed window and a fake host of child controls. Each fixture test
 * installs a tree through SetLayout, which may read a saved placement from the temporary profile,
 * fit it to the work area and the tree's minimum, and move the window. The fake window then feeds
 * OnMove and OnSize back to the core, as the window system would. Later tests call OnSize, OnMove,
 * UpdateLayout and GetTrackingSize directly, and a dirty placement is written by OnDestroy.
 */
#include <gtest/gtest.h>

#include <optional>

#include "FakeLayoutHost.h"
#include "TempProfile.h"
#include "layout/XLMDialogCore.h"
#include "layout/XLMFactories.h"

using fake::FakeLayoutHost;
using platform::Rect;

namespace {

const char* const kName = "Orvan Remote Monitor";
constexpr int32_t kFrameWidth = 8;    // 4 on each side
constexpr int32_t kFrameHeight = 28;  // caption 24, bottom border 4

// A top-level window with a frame on a screen whose work area the test decides. Like the window system,
// it reports a size change when it is moved to a new size.
class FakeDialogWindow : public layout::DialogWindow {
  public:
    explicit FakeDialogWindow(Rect outer) : outer(outer) {}

    Rect ClientRect() const override {
        // The client area is the outer rectangle less the frame, so the fixture's 500 x 400 window
        // gives 492 x 372, the size the host is built with.
        return Rect{0, 0, outer.Width() - kFrameWidth, outer.Height() - kFrameHeight};
    }
    Rect WindowRect() const override { return outer; }
    // Counts every call, even one that changes nothing. It reports back only what changed, a move
    // before a size change, and reports neither while core is unset.
    void MoveWindow(const Rect& r) override {
        const bool resized = r.Width() != outer.Width() || r.Height() != outer.Height();
        const bool moved = r.left != outer.left || r.top != outer.top;
        outer = r;
        ++moveCount;
        if (core != nullptr && moved)
            core->OnMove();
        if (core != nullptr && resized)
            core->OnSize(ClientRect().Width(), ClientRect().Height());
    }
    // Returns whatever the test stored; an empty optional is how a test removes the work area.
    std::optional<Rect> WorkArea() const override { return workArea; }
    bool IsWindow() const override { return true; }
    void RepositionBars() override { ++barsPlaced; }

    Rect outer;
    std::optional<Rect> workArea = Rect{0, 0, 1280, 1000};
    CXLMDialogCore* core = nullptr;
    int moveCount = 0;
    int barsPlaced = 0;
};

// A dialog whose tree is one stretchable control (id 1, natural size 200 x 100) above a row with a
// fixed-size button (id 2, 75 x 23).
class LayoutDialog : public ::testing::Test {
  protected:
    // Members are built in declaration order, so profile, host and window exist before core takes
    // references to them. Core is handed to window in the body, before any Install, so the moves
    // SetLayout makes reach it.
    LayoutDialog() : window(Rect{100, 80, 100 + 500, 80 + 400}), core(window, host, &profile.Get()) {
        host.AddChild(1, Rect{0, 0, 200, 100}, "Edit");
        host.AddChild(2, Rect{0, 0, 75, 23}, "Button");
        window.core = &core;
    }

    // Keeps the stretchable control in display so tests can later change its size and call
    // UpdateLayout. The tree's minimum layout rectangle is 200 wide and 100 + 5 + 23 = 128 high.
    bool Install(const char* name = kName) {
        display = NewControl(0, 1);
        return core.SetLayout(
            name, NewGroup(XLM_COLUMN, display,
                           NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, 2), NewSpacer(0), XLM_END), XLM_END));
    }
    // The layout rectangle of the present window: the client area less the margins.
    Rect LayoutRect() const {
        const Rect c = window.ClientRect();
        // A margin of 5 on each side gives the fixture window a 482 x 362 layout rectangle.
        return Rect{c.left + 5, c.top + 5, c.right - 5, c.bottom - 5};
    }

    fake::TempProfile profile;
    FakeLayoutHost host{Rect{0, 0, 492, 372}};
    FakeDialogWindow window;
    CXLMDialogCore core;
    CXLMLayoutControl* display = nullptr;
};

TEST_F(LayoutDialog, FirstRunKeepsTheCreatedPlacementAndSavesNothingUntilChanged) {
    ASSERT_TRUE(Install());
    EXPECT_EQ(window.moveCount, 0);
    EXPECT_EQ(core.GetWindowRect(), (Rect{100, 80, 600, 480}));
    EXPECT_TRUE(core.IsPersistent());
    EXPECT_FALSE(core.IsDirty());
    // Arranged into the client area less the margins.
    EXPECT_EQ(host.Child(1)->rect, (Rect{5, 5, 487, 367 - 23 - 5}));
    // The button keeps 75 x 23 at the bottom left of the 5..367 band; the edit above it ends one
    // gap higher, at 339.
    EXPECT_EQ(host.Child(2)->rect, (Rect{5, 367 - 23, 80, 367}));
    core.OnDestroy();
    // Nothing was dirty, so destruction writes no profile at all.
    EXPECT_FALSE(profile.Exists());
}

TEST_F(LayoutDialog, InvalidRecordLeavesTheWindowWhereItWas) {
    // Arguments are left, top, right and bottom, so this record's right edge lies left of its left
    // edge and is not applied.
    profile.WritePlacement(kName, "100", "100", "50", "400");
    ASSERT_TRUE(Install());
    EXPECT_EQ(window.moveCount, 0);
    EXPECT_EQ(window.outer, (Rect{100, 80, 600, 480}));
}

TEST_F(LayoutDialog, SavedPlacementIsRestoredAndTheTreeArrangedForIt) {
    profile.WritePlacement(kName, "200", "150", "900", "650");
    ASSERT_TRUE(Install());
    EXPECT_EQ(window.outer, (Rect{200, 150, 900, 650}));
    EXPECT_EQ(core.GetWindowRect(), window.outer);
    EXPECT_EQ(host.Child(1)->rect.right, LayoutRect().right);
    EXPECT_EQ(host.Child(2)->rect.bottom, LayoutRect().bottom);
}

TEST_F(LayoutDialog, SavedWindowLargerThanTheWorkAreaIsShiftedShrunkAndEnlargedToTheTreeMinimum) {
    window.workArea = Rect{0, 0, 1024, 740};
    profile.WritePlacement(kName, "-50", "-40", "1450", "960");
    host.Child(1)->rect = Rect{0, 0, 1024, 700};  // the tree needs a layout rectangle of 1024 by 728
    ASSERT_TRUE(Install());
    // Shrunk to 1024 x 740 at the work area's corner, then widened by 18 and heightened by 26 to the
    // tree's minimum, then shifted back to start at the work area's left and top edges.
    EXPECT_EQ(window.outer, (Rect{0, 0, 1024 + 18, 740 + 26}));
    // 1024 plus 10 of margins plus 8 of frame is the 1042 outer width; 728 + 10 + 28 is the 766
    // outer height.
    EXPECT_EQ(LayoutRect().Width(), 1024);
    EXPECT_EQ(LayoutRect().Height(), 700 + 5 + 23);
}

TEST_F(LayoutDialog, WindowTooSmallForTheTreeGrowsWithoutAWorkArea) {
    // Client 92 x 22 is too small; the window grows to a 200 x 128 layout rectangle and keeps its
    // left edge.
    window.workArea.reset();
    window.outer = Rect{10, 10, 110, 60};
    ASSERT_TRUE(Install());
    EXPECT_EQ(LayoutRect().Width(), 200);
    EXPECT_EQ(LayoutRect().Height(), 128);
    EXPECT_EQ(window.outer.left, 10);
}

TEST_F(LayoutDialog, MinimisingMarksThePlacementDirtyWithoutRearranging) {
    ASSERT_TRUE(Install());
    const int movesBefore = host.Child(1)->moveCount;
    // A zero client size moves no child, marks nothing dirty and leaves the bars alone.
    core.OnSize(0, 0);
    EXPECT_EQ(host.Child(1)->moveCount, movesBefore);
    EXPECT_FALSE(core.IsDirty());
    EXPECT_EQ(window.barsPlaced, 0);

    window.outer = Rect{-32000, -32000, -32000 + 500, -32000 + 400};
    // The move still takes the new corner and marks the placement dirty, so the saved record is
    // that corner with the last 500 x 400 size.
    core.OnMove();
    EXPECT_TRUE(core.IsDirty());
    EXPECT_EQ(host.Child(1)->moveCount, movesBefore);
    core.OnDestroy();
    EXPECT_EQ(layout::LoadPlacement(profile.Get(), kName), (Rect{-32000, -32000, -31500, -31600}));
}

TEST_F(LayoutDialog, ResizingArrangesPlacesTheBarsAndIsSavedOnDestruction) {
    ASSERT_TRUE(Install());
    window.outer = Rect{100, 80, 900, 680};
    // 800 less the 8 of frame and the 5 of margin puts the edit's right edge at 787.
    core.OnSize(window.ClientRect().Width(), window.ClientRect().Height());
    EXPECT_TRUE(core.IsDirty());
    EXPECT_EQ(window.barsPlaced, 1);
    EXPECT_EQ(host.Child(1)->rect.right, 800 - kFrameWidth - 5);
    EXPECT_EQ(core.GetWindowRect(), window.outer);
    core.OnDestroy();
    EXPECT_EQ(layout::LoadPlacement(profile.Get(), kName), (Rect{100, 80, 900, 680}));
}

TEST_F(LayoutDialog, MoveKeepsTheLastSizeAndTakesTheNewCorner) {
    ASSERT_TRUE(Install());
    window.outer = Rect{300, 200, 800, 600};
    core.OnMove();
    EXPECT_EQ(core.GetWindowRect(), (Rect{300, 200, 800, 600}));
}

TEST_F(LayoutDialog, UnnamedLayoutIsNeitherLoadedNorSaved) {
    // A record under the empty name must be neither applied at install nor overwritten by the move
    // and destroy that follow.
    profile.WritePlacement("", "200", "150", "900", "650");
    ASSERT_TRUE(Install(nullptr));
    EXPECT_FALSE(core.IsPersistent());
    EXPECT_EQ(window.moveCount, 0);
    core.OnMove();
    core.OnDestroy();
    EXPECT_EQ(layout::LoadPlacement(profile.Get(), ""), (Rect{200, 150, 900, 650}));
}

TEST_F(LayoutDialog, NullTreeIsRefused) {
    // SetLayout returns false for a null tree.
    EXPECT_FALSE(core.SetLayout(kName, nullptr));
}

TEST_F(LayoutDialog, UpdateLayoutGrowsTheWindowByExactlyTheDeficit) {
    ASSERT_TRUE(Install());
    const Rect before = window.outer;
    const int32_t widthBefore = LayoutRect().Width();    // 482
    const int32_t heightBefore = LayoutRect().Height();  // 362
    display->SetSize(1024, 768);
    core.UpdateLayout();
    EXPECT_EQ(window.outer.left, before.left);
    EXPECT_EQ(window.outer.top, before.top);
    // Grows by 1024 - 482 = 542 wide and 796 - 362 = 434 high, keeping the top-left corner.
    EXPECT_EQ(window.outer.Width(), before.Width() + (1024 - widthBefore));
    EXPECT_EQ(window.outer.Height(), before.Height() + (768 + 5 + 23 - heightBefore));
    EXPECT_EQ(host.Child(1)->rect, (Rect{5, 5, 5 + 1024, 5 + 768}));

    // Already large enough: nothing moves.
    const int moves = window.moveCount;
    // The second call finds the window large enough and makes no MoveWindow call.
    core.UpdateLayout();
    EXPECT_EQ(window.moveCount, moves);
}

TEST_F(LayoutDialog, TrackingSizeFollowsTheTreeAndNeverExceeds5000) {
    ASSERT_TRUE(Install());
    std::optional<layout::TrackingSize> t = core.GetTrackingSize();
    ASSERT_TRUE(t.has_value());
    // The tree's 200 x 128 minimum plus 10 of margins plus the frame gives 218 by 166.
    EXPECT_EQ(t->minWidth, 200 + kFrameWidth + 10);
    EXPECT_EQ(t->minHeight, 128 + kFrameHeight + 10);
    EXPECT_EQ(t->maxWidth, 5000);
    EXPECT_EQ(t->maxHeight, 5000);

    display->SetSize(1024, 768);
    EXPECT_EQ(core.GetTrackingSize()->minWidth, 1024 + kFrameWidth + 10);
}

TEST(LayoutDialogPages, SwitchingPagesChangesTheMinimumTrackingSize) {
    FakeLayoutHost host{Rect{0, 0, 492, 372}};
    FakeDialogWindow window(Rect{0, 0, 500, 400});
    CXLMDialogCore core(window, host, nullptr);
    // Page 0 needs at least 100 x 50 and page 1 needs 700 x 500. There is no profile and the name
    // is null, so nothing is loaded or saved.
    CXLMLayoutGroup* pages = NewGroup(XLM_PAGES, new fake::StubLeaf(100, 9999, 50, 9999),
                                      new fake::StubLeaf(700, 9999, 500, 9999), XLM_END);
    // The reserved bottom strip adds 4 to every minimum height checked below.
    core.GetRoot().SetReserveBottom(true);
    ASSERT_TRUE(core.SetLayout(nullptr, pages));
    EXPECT_EQ(core.GetTrackingSize()->minHeight, 50 + 4 + kFrameHeight + 10);
    pages->SetActive(1);
    // After the switch, UpdateLayout asks the tree again and widens the window to the new
    // 718-pixel minimum.
    core.UpdateLayout();
    EXPECT_EQ(core.GetTrackingSize()->minWidth, 700 + kFrameWidth + 10);
    EXPECT_EQ(core.GetTrackingSize()->minHeight, 500 + 4 + kFrameHeight + 10);
    EXPECT_EQ(window.outer.Width(), 700 + kFrameWidth + 10);
}

}  // namespace
