/*
 * Exercises the layout tree on its own. Groups are sized with AskMinMax and then placed with
 * Arrange, and controls are measured on a fake host. The tests also cover page groups, the
 * factories that build trees, the root that suspends redraw and erases the background, and the
 * child-dialog leaf that carries a page's own tree. StubLeaf children report set minima and maxima
 * and record the rectangle they were given. The expected numbers therefore follow from the gap of
 * 5 between children and the 9999 bound on maxima.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FakeLayoutHost.h"
#include "layout/XLMChildDialogObj.h"
#include "layout/XLMFactories.h"
#include "layout/XLMLayoutRoot.h"

using fake::FakeLayoutHost;
using fake::StubLeaf;
using platform::Rect;

namespace {

// Lays a group out once, as a dialog does: size, then arrange.
void Layout(CXLMLayoutGroup& group, const Rect& rect) {
    // Arrange works from the minima and maxima gathered here, so it must come after AskMinMax.
    group.AskMinMax();
    group.Arrange(rect, false);
}

// Collects each leaf's arranged width in the order the leaves were added.
std::vector<int32_t> CellWidths(const std::vector<StubLeaf*>& leaves) {
    std::vector<int32_t> widths;
    for (const StubLeaf* leaf : leaves)
        widths.push_back(leaf->arranged.Width());
    return widths;
}

// --- Sharing the free space of a row --------------------------------------------------------------------

struct RowCase {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> limits;  // minimum and maximum width per child
    int32_t width;
    std::vector<int32_t> expectedWidths;
    std::vector<int32_t> expectedLefts;
};

class RowDistribution : public ::testing::TestWithParam<RowCase> {};

TEST_P(RowDistribution, DealsOutEqualSharesUpToEachMaximum) {
    const RowCase& c = GetParam();
    CXLMLayoutGroup row(XLM_ROW);
    std::vector<StubLeaf*> leaves;
    for (auto [minW, maxW] : c.limits) {
        leaves.push_back(new StubLeaf(minW, maxW));
        row.AddChild(leaves.back());
    }
    // The row starts at x = 10 so the lefts show the offset; 20 is the height every child must be
    // stretched to.
    Layout(row, Rect{10, 0, 10 + c.width, 20});
    EXPECT_EQ(CellWidths(leaves), c.expectedWidths);
    std::vector<int32_t> lefts;
    for (const StubLeaf* leaf : leaves)
        lefts.push_back(leaf->arranged.left);
    EXPECT_EQ(lefts, c.expectedLefts);
    for (const StubLeaf* leaf : leaves)
        EXPECT_EQ(leaf->arranged.Height(), 20);
}

// ThreeGrowable has minima 20 + 30 + 40 plus two gaps, 100, so 10 pixels are free and 10 / 3 gives
// each child 3. OneCapped has 80 free, 40 each; the first can take only 2, leaving 38 more for the
// second.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowDistribution,
    ::testing::Values(
        // free 10 among three: 3 each, the last pixel stays empty at the right
        RowCase{"ThreeGrowable", {{20, 9999}, {30, 9999}, {40, 9999}}, 110, {23, 33, 43}, {10, 38, 76}},
        // the first child stops at 12 and its rest goes to the second in the next pass
        RowCase{"OneCapped", {{10, 12}, {10, 9999}}, 105, {12, 88}, {10, 27}},
        // narrower than the minimum: nothing shrinks, the row runs past the right edge
        RowCase{"TooNarrow", {{20, 9999}, {30, 9999}, {40, 9999}}, 50, {20, 30, 40}, {10, 35, 70}},
        // nothing can grow: everything keeps its minimum
        RowCase{"AllFixed", {{20, 20}, {30, 30}}, 200, {20, 30}, {10, 35}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

TEST(LayoutGroup, ColumnDistributesHeightAndSpansTheWidth) {
    CXLMLayoutGroup column(XLM_COLUMN);
    auto* top = new StubLeaf(0, 9999, 20, 20);
    auto* middle = new StubLeaf(0, 9999, 10, 9999);
    auto* bottom = new StubLeaf(0, 9999, 14, 14);
    column.AddChild(top);
    column.AddChild(middle);
    column.AddChild(bottom);
    // Minima 20 + 10 + 14 plus two gaps give 54. The 146 spare pixels of the 200-high rectangle
    // all go to the middle child, the only one that can grow, making it 156 high.
    Layout(column, Rect{5, 5, 105, 205});
    EXPECT_EQ(top->arranged, (Rect{5, 5, 105, 25}));
    EXPECT_EQ(middle->arranged, (Rect{5, 30, 105, 186}));
    EXPECT_EQ(bottom->arranged, (Rect{5, 191, 105, 205}));
    EXPECT_EQ(column.GetMinMax().m_nMinHeight, 20 + 10 + 14 + 10);
}

// --- Sizing ---------------------------------------------------------------------------------------------

TEST(LayoutGroup, RowSumsWidthsWithGapsAndTakesTheTightestHeight) {
    CXLMLayoutGroup row(XLM_ROW);
    row.AddChild(new StubLeaf(20, 30, 10, 50));
    row.AddChild(new StubLeaf(40, 40, 15, 9999));
    row.AskMinMax();
    const CXLMMinMaxInfo& m = row.GetMinMax();
    // Widths add with one gap: 20 + 40 + 5 at minimum and 30 + 40 + 5 at maximum. Across the row,
    // the largest minimum, 15, and the smallest maximum, 50, apply.
    EXPECT_EQ(m.m_nMinWidth, 65);
    EXPECT_EQ(m.m_nMaxWidth, 75);
    EXPECT_EQ(m.m_nMinHeight, 15);
    EXPECT_EQ(m.m_nMaxHeight, 50);
}

TEST(LayoutGroup, SumsOfMaximaStopAtUnbounded) {
    CXLMLayoutGroup row(XLM_ROW);
    row.AddChild(NewControl(0, 1));
    row.AddChild(NewControl(0, 2));
    row.AskMinMax();
    // Two unbounded children would sum to 9999 + 5 + 9999; the sum is held at 9999.
    EXPECT_EQ(row.GetMinMax().m_nMaxWidth, 9999);
    EXPECT_EQ(row.GetMinMax().m_nMaxHeight, 9999);
}

TEST(LayoutGroup, MaximumBelowMinimumIsRaisedToIt) {
    CXLMLayoutGroup column(XLM_COLUMN);
    column.AddChild(new StubLeaf(50, 9999));
    column.AddChild(new StubLeaf(0, 30));  // cannot be wider than 30, yet the other needs 50
    column.AskMinMax();
    // Across a column, widths combine as the largest minimum, 50, and the smallest maximum, 30,
    // which is then lifted to 50.
    EXPECT_EQ(column.GetMinMax().m_nMinWidth, 50);
    EXPECT_EQ(column.GetMinMax().m_nMaxWidth, 50);
}

TEST(LayoutGroup, EmptyGroupsReportNothingButStretchAcross) {
    CXLMLayoutGroup row(XLM_ROW);
    row.AskMinMax();
    // With no children, a row needs no width and can grow none, yet its height is unbounded.
    EXPECT_EQ(row.GetMinMax().m_nMinWidth, 0);
    EXPECT_EQ(row.GetMinMax().m_nMaxWidth, 0);
    EXPECT_EQ(row.GetMinMax().m_nMaxHeight, 9999);
}

TEST(LayoutObjects, NewRecordIsUnboundedAndSpacersFollowTheirFlags) {
    CXLMMinMaxInfo fresh;
    EXPECT_EQ(fresh.m_nMaxWidth, 9999);
    EXPECT_EQ(fresh.m_nMaxHeight, 9999);

    CXLMLayoutRect stretch(0), fixedHeight(XLM_FIXED_HEIGHT), fixedWidth(XLM_FIXED_WIDTH);
    stretch.AskMinMax();
    fixedHeight.AskMinMax();
    fixedWidth.AskMinMax();
    EXPECT_EQ(stretch.GetMinMax().m_nMaxWidth, 9999);
    EXPECT_EQ(stretch.GetMinMax().m_nMaxHeight, 9999);
    // A fixed-height spacer caps only its height at 0, and a fixed-width one only its width.
    EXPECT_EQ(fixedHeight.GetMinMax().m_nMaxHeight, 0);
    EXPECT_EQ(fixedHeight.GetMinMax().m_nMaxWidth, 9999);
    EXPECT_EQ(fixedWidth.GetMinMax().m_nMaxWidth, 0);
    EXPECT_EQ(fixedWidth.GetMinMax().m_nMinWidth, 0);
}

// --- Controls on a host ---------------------------------------------------------------------------------

TEST(LayoutControl, NaturalSizeIsMeasuredAtAttachUnlessSet) {
    FakeLayoutHost host;
    host.AddChild(1, Rect{0, 0, 75, 23});
    host.AddChild(2, Rect{0, 0, 75, 23});
    CXLMLayoutControl measured(XLM_FIXED_SIZE, 1);
    CXLMLayoutControl set(0, 2);
    // The -1 leaves the height to be measured from the host at attach.
    set.SetSize(1024, -1);
    measured.SetWindow(&host);
    set.SetWindow(&host);
    EXPECT_EQ(measured.GetNaturalWidth(), 75);
    EXPECT_EQ(measured.GetNaturalHeight(), 23);
    EXPECT_EQ(set.GetNaturalWidth(), 1024);
    EXPECT_EQ(set.GetNaturalHeight(), 23);

    measured.AskMinMax();
    // A fixed-size control cannot grow past its natural width; a stretching one starts at its
    // natural width and is unbounded.
    EXPECT_EQ(measured.GetMinMax().m_nMaxWidth, 75);
    set.AskMinMax();
    EXPECT_EQ(set.GetMinMax().m_nMinWidth, 1024);
    EXPECT_EQ(set.GetMinMax().m_nMaxWidth, 9999);

    // An automatic size is measured again at the next attach.
    set.SetAutoSize(480, 320);
    EXPECT_EQ(set.GetNaturalWidth(), 480);
    // SetAutoSize's values last only until the next SetWindow, which measures the window again.
    set.SetWindow(&host);
    EXPECT_EQ(set.GetNaturalWidth(), 75);
    EXPECT_EQ(set.GetNaturalHeight(), 23);
}

TEST(LayoutControl, MissingOrDestroyedWindowIsSizedButNotPlaced) {
    FakeLayoutHost host;
    fake::FakeChild& gone = host.AddChild(2, Rect{0, 0, 40, 20});
    CXLMLayoutGroup row(XLM_ROW);
    row.AddChild(NewControl(0, 99));  // no such id
    row.AddChild(NewControl(0, 2));
    row.SetWindow(&host);
    gone.alive = false;
    Layout(row, Rect{0, 0, 200, 30});
    // The missing control adds no width but still a gap, and the destroyed one keeps the 40
    // measured at attach. Neither is moved or raised.
    EXPECT_EQ(row.GetMinMax().m_nMinWidth, 0 + 5 + 40);
    EXPECT_EQ(gone.moveCount, 0);
    row.BringToTop();
    EXPECT_TRUE(host.raised.empty());
}

struct CentringCase {
    const char* name;
    Rect cell;
    Rect expected;
};

class FixedSizeCentring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(FixedSizeCentring, KeepsItsSizeCentredInTheCell) {
    FakeLayoutHost host;
    fake::FakeChild& child = host.AddChild(7, Rect{0, 0, 40, 20});
    CXLMLayoutControl control(XLM_FIXED_SIZE, 7);
    control.SetWindow(&host);
    control.AskMinMax();
    // The control sits (cell - size) / 2 in from each edge: for Larger, (100 - 40) / 2 = 30 and
    // (50 - 20) / 2 = 15.
    control.Arrange(GetParam().cell, false);
    EXPECT_EQ(child.rect, GetParam().expected);
    // Each Arrange repaints the control once.
    EXPECT_EQ(child.repaintCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, FixedSizeCentring,
    ::testing::Values(CentringCase{"Larger", Rect{10, 10, 110, 60}, Rect{40, 25, 80, 45}},
                      // (25 - 40) / 2 and (11 - 20) / 2 truncate toward zero: -7 and -4
                      CentringCase{"Smaller", Rect{100, 50, 125, 61}, Rect{93, 46, 133, 66}},
                      CentringCase{"Exact", Rect{0, 0, 40, 20}, Rect{0, 0, 40, 20}}),
    [](const ::testing::TestParamInfo<CentringCase>& info) { return info.param.name; });

TEST(LayoutControl, StretchingControlFillsTheCellAndFixedHeightIsCentredVertically) {
    FakeLayoutHost host;
    fake::FakeChild& child = host.AddChild(7, Rect{0, 0, 40, 20});
    CXLMLayoutControl control(XLM_FIXED_HEIGHT, 7);
    control.SetWindow(&host);
    control.Arrange(Rect{0, 0, 300, 31}, false);
    // The width fills the 300-pixel cell; the height of 20 is centred in 31 by (31 - 20) / 2 = 5.
    EXPECT_EQ(child.rect, (Rect{0, 5, 300, 25}));
}

TEST(LayoutControl, HiddenControlTakesNoRoomAndNoGapAndHidesItsBuddy) {
    FakeLayoutHost host;
    host.AddChild(1, Rect{0, 0, 20, 10});
    fake::FakeChild& middle = host.AddChild(2, Rect{0, 0, 30, 10}, "Edit");
    fake::FakeChild& spin = host.AddChild(3, Rect{0, 0, 12, 10}, "msctls_updown32");
    host.AddChild(4, Rect{0, 0, 40, 10});
    // The third argument is the buddy id: control 3, the up-down control that follows the edit.
    CXLMLayoutControl* hiddenOne = NewControl(XLM_FIXED_SIZE, 2, 3);
    CXLMLayoutGroup* row =
        NewGroup(XLM_ROW, NewControl(XLM_FIXED_SIZE, 1), hiddenOne, NewControl(XLM_FIXED_SIZE, 4), XLM_END);
    ASSERT_NE(row, nullptr);
    std::unique_ptr<CXLMLayoutGroup> owner(row);
    row->SetWindow(&host);

    Layout(*row, Rect{0, 0, 200, 10});
    EXPECT_TRUE(middle.visible);
    EXPECT_TRUE(spin.visible);
    EXPECT_EQ(spin.buddyOf, &middle);  // re-attached after the edit moved
    // Three fixed widths plus two gaps give 100.
    EXPECT_EQ(row->GetMinMax().m_nMinWidth, 20 + 30 + 40 + 10);

    hiddenOne->Show(false);
    Layout(*row, Rect{0, 0, 200, 10});
    // Hidden, the edit gives up its 30 and one gap, and the last control moves left to 20 + 5 =
    // 25.
    EXPECT_EQ(row->GetMinMax().m_nMinWidth, 20 + 40 + 5);
    EXPECT_EQ(host.Child(1)->rect, (Rect{0, 0, 20, 10}));
    EXPECT_EQ(host.Child(4)->rect, (Rect{25, 0, 65, 10}));
    EXPECT_FALSE(middle.visible);
    EXPECT_FALSE(spin.visible);

    hiddenOne->Show(true);
    Layout(*row, Rect{0, 0, 200, 10});
    EXPECT_TRUE(middle.visible);
    // Shown again, the last control is back at 20 + 5 + 30 + 5 = 60.
    EXPECT_EQ(host.Child(4)->rect.left, 60);
}

// --- Pages ----------------------------------------------------------------------------------------------

TEST(LayoutPages, ReportOnlyTheShownPageAndHideTheOthers) {
    CXLMLayoutGroup pages(XLM_PAGES);
    auto* small = new StubLeaf(100, 300, 50, 9999);
    auto* large = new StubLeaf(1034, 9999, 800, 9999);
    pages.AddChild(small);
    pages.AddChild(large);

    Layout(pages, Rect{0, 0, 1200, 900});
    EXPECT_EQ(pages.GetMinMax().m_nMinWidth, 100);
    EXPECT_EQ(pages.GetMinMax().m_nMaxWidth, 300);
    // Only the active page is asked for its size, so the group reports page 0's width range of 100
    // to 300.
    EXPECT_EQ(large->askCount, 0);
    EXPECT_FALSE(small->hidden);
    EXPECT_TRUE(large->hidden);
    EXPECT_EQ(large->arranged, (Rect{0, 0, 1200, 900}));  // every page gets the whole rectangle

    pages.SetActive(1);
    Layout(pages, Rect{0, 0, 1200, 900});
    EXPECT_EQ(pages.GetMinMax().m_nMinWidth, 1034);
    EXPECT_EQ(pages.GetMinMax().m_nMinHeight, 800);
    EXPECT_TRUE(small->hidden);
    EXPECT_FALSE(large->hidden);

    pages.SetActive(2);  // out of range: unchanged
    EXPECT_EQ(pages.GetActive(), 1u);
}

TEST(LayoutPages, AskedPageIsFoundAgainAfterItLeftTheGroup) {
    CXLMLayoutGroup pages(XLM_PAGES);
    auto* first = new StubLeaf(10, 20);
    auto* second = new StubLeaf(30, 40);
    pages.AddChild(first);
    pages.AddChild(second);
    pages.SetActive(1);
    // With the active page deleted, the group reports 0 to 9999 rather than page 0's 10 to 20.
    delete second;  // unlinks itself
    pages.AskMinMax();
    EXPECT_EQ(pages.GetMinMax().m_nMinWidth, 0);
    EXPECT_EQ(pages.GetMinMax().m_nMaxWidth, 9999);
}

// --- Factories ------------------------------------------------------------------------------------------

TEST(LayoutFactories, NewGroupSkipsNullsButFailsWhenTheLastEntryIsNull) {
    int destroyed = 0;
    // Nulls inside the list are skipped; each stub counts its destruction in destroyed.
    CXLMLayoutGroup* good = NewGroup(XLM_ROW, nullptr, new StubLeaf(1, 1, 0, 9999, &destroyed), nullptr,
                                     new StubLeaf(2, 2, 0, 9999, &destroyed), XLM_END);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->GetChildCount(), 2);
    EXPECT_EQ(good->GetFlags(), XLM_ROW);
    EXPECT_EQ(good->GetChildAt(0)->GetParent(), good);
    // Deleting a group deletes its children.
    delete good;
    EXPECT_EQ(destroyed, 2);

    destroyed = 0;
    CXLMLayoutGroup* bad = NewGroup(XLM_COLUMN, new StubLeaf(1, 1, 0, 9999, &destroyed),
                                    new StubLeaf(1, 1, 0, 9999, &destroyed), nullptr, XLM_END);
    // A null just before XLM_END fails the whole call, and the children already given are deleted.
    EXPECT_EQ(bad, nullptr);
    EXPECT_EQ(destroyed, 2);

    // An empty list also yields no group.
    EXPECT_EQ(NewGroup(XLM_COLUMN, XLM_END), nullptr);
    // A failed inner group makes the outer one fail as well.
    destroyed = 0;
    EXPECT_EQ(NewGroup(XLM_COLUMN, new StubLeaf(1, 1, 0, 9999, &destroyed),
                       NewGroup(XLM_ROW, nullptr, XLM_END), XLM_END),
              nullptr);
    // Of the children given, only the outer call's stub exists to be deleted, so the count is 1.
    EXPECT_EQ(destroyed, 1);
}

TEST(LayoutFactories, ChildAddedToAnAttachedGroupIsAttachedAtOnce) {
    FakeLayoutHost host;
    host.AddChild(5, Rect{0, 0, 60, 14});
    CXLMLayoutGroup group(XLM_ROW);
    group.SetWindow(&host);
    CXLMLayoutControl* control = NewControl(0, 5);
    group.AddChild(control);
    // Added after attach, the control gets the group's host and is measured at once.
    EXPECT_EQ(control->GetWindow(), &host);
    EXPECT_EQ(control->GetNaturalWidth(), 60);
}

// --- Root -----------------------------------------------------------------------------------------------

TEST(LayoutRoot, ReservesTheBottomStripAndRestacksInLayoutOrder) {
    FakeLayoutHost host;
    host.AddChild(3, Rect{0, 0, 10, 10});
    host.AddChild(2, Rect{0, 0, 10, 10});
    host.AddChild(1, Rect{0, 0, 10, 10});
    CXLMLayoutRoot root;
    root.SetReserveBottom(true);
    ASSERT_TRUE(
        root.SetChild(NewGroup(XLM_COLUMN, NewControl(0, 1), NewControl(0, 2), NewControl(0, 3), XLM_END)));
    root.SetWindow(&host);
    root.AskMinMax();
    // Three 10-pixel minima, two gaps and the reserved 4-pixel strip give 44.
    EXPECT_EQ(root.GetMinMax().m_nMinHeight, 10 + 5 + 10 + 5 + 10 + 4);
    EXPECT_EQ(root.GetMinMax().m_nMaxHeight, 9999);

    root.Arrange(Rect{5, 5, 105, 100}, true);  // the hide argument is not passed on
    EXPECT_TRUE(host.Child(1)->visible);
    // the column ends 4 pixels above the rectangle: 51 free pixels make three cells of 27
    EXPECT_EQ(host.Child(1)->rect, (Rect{5, 5, 105, 32}));
    // Cells start at 5, 37 and 69: each is 27 high and followed by a gap of 5.
    EXPECT_EQ(host.Child(3)->rect, (Rect{5, 69, 105, 96}));
    // Raising the children in reverse layout order leaves the host's stacking order equal to the
    // layout order.
    EXPECT_EQ(host.raised, (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(host.StackingOrder(), (std::vector<uint32_t>{1, 2, 3}));
    // Redraw is suspended for the arrangement and resumed once after it.
    EXPECT_EQ(host.suspendCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(root.GetLockCount(), 0);

    // A null child is refused; afterwards the root reports only the reserved strip, 4 and 4.
    EXPECT_FALSE(root.SetChild(nullptr));
    root.AskMinMax();
    EXPECT_EQ(root.GetMinMax().m_nMinHeight, 4);
    EXPECT_EQ(root.GetMinMax().m_nMaxHeight, 4);
}

TEST(LayoutRoot, EraseAskedForDuringArrangementIsDoneOnceAfterIt) {
    FakeLayoutHost host;
    host.AddChild(1, Rect{0, 0, 10, 10});
    host.AddChild(2, Rect{0, 0, 10, 10});
    CXLMLayoutRoot root;
    root.SetChild(NewGroup(XLM_ROW, NewControl(0, 1), NewControl(0, 2), XLM_END));
    root.SetWindow(&host);
    root.AskMinMax();

    std::vector<layout::EraseRegion> fillsDuringArrange;
    fake::RecordingCanvas canvas(fillsDuringArrange);
    int erasesAsked = 0;
    // The host calls onMove as each child is moved. An erase asked for there is held as pending,
    // and nothing is filled on the canvas.
    host.onMove = [&] {
        ++erasesAsked;
        EXPECT_TRUE(root.EraseBackground(canvas));
    };
    root.Arrange(Rect{0, 0, 100, 50}, false);
    EXPECT_EQ(erasesAsked, 2);
    EXPECT_TRUE(fillsDuringArrange.empty());
    // Both requests end in one device context and one fill, made after the arrangement.
    EXPECT_EQ(host.dcCount, 1);
    ASSERT_EQ(host.fills.size(), 1u);
    EXPECT_FALSE(root.IsErasePending());

    // Unbalanced unlocks change nothing.
    root.LockUpdate(false);
    EXPECT_EQ(root.GetLockCount(), 0);
    EXPECT_EQ(host.fills.size(), 1u);
}

TEST(LayoutRoot, NestedLocksEraseOnlyWhenTheOutermostIsReleased) {
    FakeLayoutHost host;
    CXLMLayoutRoot root;
    root.SetWindow(&host);
    // Two nested locks: the erase asked for while locked waits for the second unlock.
    root.LockUpdate(true);
    root.LockUpdate(true);
    std::vector<layout::EraseRegion> fills;
    fake::RecordingCanvas canvas(fills);
    root.EraseBackground(canvas);
    root.LockUpdate(false);
    EXPECT_TRUE(host.fills.empty());
    root.LockUpdate(false);
    EXPECT_EQ(host.fills.size(), 1u);
    // The deferred erase goes through the host, not through the canvas that was passed in.
    EXPECT_TRUE(fills.empty());
}

TEST(LayoutRoot, EraseLeavesOutChildrenButNotGroupBoxesTabPagesOrTheStatusBarBeyondItsGrip) {
    FakeLayoutHost host(Rect{0, 0, 300, 200});
    host.AddChild(1, Rect{10, 10, 60, 30}, "Button", 0);             // push button
    host.AddChild(2, Rect{70, 10, 170, 100}, "Button", 0x50000007);  // group box
    host.AddChild(3, Rect{10, 110, 110, 170}, "SysTabControl32");    // pages inside 12..108, 130..168
    host.AddChild(4, Rect{0, 180, 300, 200}, "msctls_statusbar32");
    fake::FakeChild& hiddenChild = host.AddChild(5, Rect{200, 10, 250, 60}, "Edit");
    hiddenChild.visible = false;
    host.AddChild(6, Rect{400, 10, 450, 60}, "Edit");  // outside the client area

    CXLMLayoutRoot root;
    root.SetWindow(&host);
    std::vector<layout::EraseRegion> fills;
    fake::RecordingCanvas canvas(fills);
    EXPECT_TRUE(root.EraseBackground(canvas));
    ASSERT_EQ(fills.size(), 1u);
    const layout::EraseRegion& a = fills[0];

    EXPECT_FALSE(a.Contains(20, 20));    // under the button
    EXPECT_TRUE(a.Contains(100, 50));    // inside the group box
    EXPECT_FALSE(a.Contains(50, 115));   // the tab strip
    EXPECT_TRUE(a.Contains(50, 140));    // the tab's page area
    EXPECT_FALSE(a.Contains(10, 140));   // the tab's left border
    EXPECT_TRUE(a.Contains(10, 190));    // the status bar's left part is painted
    EXPECT_FALSE(a.Contains(298, 198));  // the grip corner is not
    EXPECT_TRUE(a.Contains(282, 182));   // above the grip's diagonal
    EXPECT_TRUE(a.Contains(220, 30));    // under a hidden child
    EXPECT_FALSE(a.Contains(310, 30));   // outside the client area
    EXPECT_EQ(a.holes.size(), 1u + 4u);
    // The group box, which the erase covers, is repainted once; the excluded button is not.
    EXPECT_EQ(host.Child(2)->repaintCount, 1);
    EXPECT_EQ(host.Child(1)->repaintCount, 0);
}

// --- Child-dialog leaf ----------------------------------------------------------------------------------

TEST(ChildDialogLeaf, ReportsItsPageTreePlusTenWithoutClamping) {
    FakeLayoutHost page;
    CXLMChildDialogObj leaf;
    leaf.SetDialog(&page);
    ASSERT_TRUE(leaf.SetLayout(NewGroup(XLM_COLUMN, new StubLeaf(100, 9999, 50, 300), XLM_END)));
    leaf.AskMinMax();
    // The page tree's 100 x 50 minimum plus 10 gives 110 x 60.
    EXPECT_EQ(leaf.GetMinMax().m_nMinWidth, 110);
    EXPECT_EQ(leaf.GetMinMax().m_nMinHeight, 60);
    // Maxima also get 10 added, with no cap at 9999, so 9999 becomes 10009.
    EXPECT_EQ(leaf.GetMinMax().m_nMaxWidth, 10009);
    EXPECT_EQ(leaf.GetMinMax().m_nMaxHeight, 310);
}

TEST(ChildDialogLeaf, ArrangesItsTreeInsideEqualMarginsAndMovesThePage) {
    FakeLayoutHost parent;
    FakeLayoutHost page;
    page.AddChild(1012, Rect{0, 0, 100, 50}, "Edit");
    CXLMChildDialogObj leaf;
    leaf.SetDialog(&page);
    leaf.SetLayout(NewGroup(XLM_COLUMN, NewControl(0, 1012), XLM_END));
    leaf.SetWindow(&parent);  // the page tree works on the page, not on the parent
    EXPECT_EQ(leaf.GetLayout()->GetWindow(), &page);

    leaf.AskMinMax();
    // Arranged at its own minimum, 110 x 60, starting at 5.
    const Rect r{5, 5, 5 + leaf.GetMinMax().m_nMinWidth, 5 + leaf.GetMinMax().m_nMinHeight};
    leaf.Arrange(r, false);
    // At its minimum size the page gives its tree exactly the tree's minimum, 5 pixels in on every side.
    EXPECT_EQ(page.Child(1012)->rect, (Rect{5, 5, 105, 55}));
    EXPECT_TRUE(page.pageVisible);
    // The page window itself is moved to the whole given rectangle and shown.
    EXPECT_EQ(page.pageRect, r);

    leaf.Arrange(Rect{0, 0, 300, 200}, false);
    // At 300 x 200 the tree still sits 5 in on each side, so the edit stretches to 295 x 195.
    EXPECT_EQ(page.Child(1012)->rect, (Rect{5, 5, 295, 195}));

    leaf.Arrange(Rect{0, 0, 300, 200}, true);
    // Hiding passes on to the page and to its controls.
    EXPECT_FALSE(page.pageVisible);
    EXPECT_FALSE(page.Child(1012)->visible);

    leaf.BringToTop();
    // BringToTop raises the page and the page tree's controls.
    EXPECT_EQ(page.pageRaised, 1);
    EXPECT_EQ(page.raised, (std::vector<uint32_t>{1012}));
}

TEST(ChildDialogLeaf, PageTreeLocksThroughTheParentRoot) {
    FakeLayoutHost parent;
    FakeLayoutHost page;
    CXLMChildDialogObj leaf;
    leaf.SetDialog(&page);
    leaf.SetLayout(NewGroup(XLM_COLUMN, NewSpacer(0), XLM_END));
    CXLMLayoutRoot root;
    root.SetChild(NewGroup(XLM_PAGES, &leaf, XLM_END));
    root.SetWindow(&parent);
    leaf.GetLayout()->LockUpdate(true);
    // Locking the page tree counts on the parent root's lock.
    EXPECT_EQ(root.GetLockCount(), 1);
    leaf.GetLayout()->LockUpdate(false);
    EXPECT_EQ(root.GetLockCount(), 0);
}

TEST(ChildDialogLeaf, GroupLetsGoOfEmbeddedLeavesInsteadOfDeletingThem) {
    FakeLayoutHost page;
    auto leaf = std::make_unique<CXLMChildDialogObj>();
    leaf->SetDialog(&page);
    int destroyed = 0;
    {
        CXLMLayoutGroup* pages =
            NewGroup(XLM_PAGES, leaf.get(), new StubLeaf(0, 1, 0, 1, &destroyed), XLM_END);
        ASSERT_NE(pages, nullptr);
        delete pages;  // the tree going before the page
    }
    // Only the stub was deleted; the leaf survives with no list and no parent.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(leaf->GetList(), nullptr);
    EXPECT_EQ(leaf->GetParent(), nullptr);
    // A failed factory does the same.
    EXPECT_EQ(NewGroup(XLM_PAGES, leaf.get(), nullptr, XLM_END), nullptr);
    EXPECT_EQ(leaf->GetList(), nullptr);
}

TEST(ChildDialogLeaf, PageDestroyedFirstLeavesTheGroup) {
    auto leaf = std::make_unique<CXLMChildDialogObj>();
    std::unique_ptr<CXLMLayoutGroup> pages(NewGroup(XLM_PAGES, leaf.get(), new StubLeaf(0, 1), XLM_END));
    // Destroying the leaf removes it from the group and leaves the stub in place.
    leaf.reset();
    EXPECT_EQ(pages->GetChildCount(), 1);
}

}  // namespace
