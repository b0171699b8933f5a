/*
 * Tests the layout code that stores a window rectangle in the profile and fits windows to the
 * screen. The load cases write any subset of the four XLMData entries through fake::TempProfile
 * and compare what LoadPlacement returns, and the save test reads the profile back as raw text.
 * The remaining tests move and resize a window rectangle together with its client rectangle, check
 * the client-size limits, and derive tracking sizes from a client size, a frame and two margins.
 */
#include <gtest/gtest.h>

#include <optional>

#include "TempProfile.h"
#include "layout/XLMPlacement.h"

using platform::Rect;

namespace {

const char* const kName = "Orvan Remote Monitor";

// --- The record in the profile --------------------------------------------------------------------------

struct RecordCase {
    const char* name;
    const char *left, *top, *right, *bottom;  // null: entry missing
    // The rectangle LoadPlacement must return, or nullopt when the entries must not be accepted.
    std::optional<Rect> expected;
};

class PlacementRecord : public ::testing::TestWithParam<RecordCase> {};

// Only the non-null entries are written, so a case can leave any of them out. A rectangle comes
// back only when all four entries are present, left is strictly less than right, and top is
// strictly less than bottom.
TEST_P(PlacementRecord, IsReadOnlyWhenItDescribesARectangle) {
    const RecordCase& c = GetParam();
    fake::TempProfile profile;
    profile.WritePlacement(kName, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(layout::LoadPlacement(profile.Get(), kName), c.expected);
}

// MinimisedCoordinates comes back exactly as written, so loading does not move a rectangle into
// the work area.
INSTANTIATE_TEST_SUITE_P(
    Records, PlacementRecord,
    ::testing::Values(RecordCase{"FirstRun", nullptr, nullptr, nullptr, nullptr, std::nullopt},
                      RecordCase{"Valid", "10", "20", "810", "620", Rect{10, 20, 810, 620}},
                      RecordCase{"LeftNotBelowRight", "100", "100", "50", "400", std::nullopt},
                      RecordCase{"TopNotAboveBottom", "0", "300", "100", "300", std::nullopt},
                      RecordCase{"TopMissing", "0", nullptr, "100", "100", std::nullopt},
                      // Top must be strictly above the missing value, the other three need not
                      RecordCase{"TopAtMissingValue", "0", "-32760", "100", "100", std::nullopt},
                      RecordCase{"LeftAtMissingValue", "-32760", "0", "100", "100",
                                 Rect{-32760, 0, 100, 100}},
                      RecordCase{"LeftAndRightMissing", nullptr, "0", nullptr, "100", std::nullopt},
                      RecordCase{"MinimisedCoordinates", "-32000", "-32000", "-31840", "-31972",
                                 Rect{-32000, -32000, -31840, -31972}}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

// The unrelated section is written first to show that saving leaves it alone. Each key is XLMDLG_,
// then the window name, then a side suffix. Searching the raw text checks how a negative value is
// formatted and that the entries appear in the order Left, Top, Right, Bottom.
TEST(PlacementRecordSave, WritesTheFourEntriesTogetherAndKeepsTheRestOfTheFile) {
    fake::TempProfile profile;
    profile.Get().WriteString("Manual Entries", "Count", "1");
    ASSERT_TRUE(layout::SavePlacement(profile.Get(), kName, Rect{-4, 10, 1020, 750}));
    EXPECT_EQ(layout::LoadPlacement(profile.Get(), kName), (Rect{-4, 10, 1020, 750}));
    EXPECT_EQ(profile.Get().GetString("Manual Entries", "Count", ""), "1");
    const std::string text = profile.Text();
    const size_t left = text.find("XLMDLG_Orvan Remote Monitor_Left=-4");
    const size_t top = text.find("XLMDLG_Orvan Remote Monitor_Top=10");
    const size_t right = text.find("XLMDLG_Orvan Remote Monitor_Right=1020");
    const size_t bottom = text.find("XLMDLG_Orvan Remote Monitor_Bottom=750");
    ASSERT_NE(left, std::string::npos) << text;
    ASSERT_NE(bottom, std::string::npos) << text;
    EXPECT_LT(left, top);
    EXPECT_LT(top, right);
    EXPECT_LT(right, bottom);
}

// --- Work area, limits, tracking size -------------------------------------------------------------------

struct WorkAreaCase {
    const char* name;
    Rect window;
    // This is the last argument of KeepInWorkArea; when it is false, the window keeps its size and
    // is only moved.
    bool shrink;
    Rect expectedWindow;
    int32_t expectedClientWidth;
    int32_t expectedClientHeight;
};

class WorkAreaClamp : public ::testing::TestWithParam<WorkAreaCase> {};

// The client starts 18 narrower and 38 lower than the window, so a 400 by 300 window gives 382 by
// 262. In PastRightAndBottom, {900, 700, 1300, 1000} moves left by 276 and up by 260 to meet the
// right and bottom edges of the 1024 by 740 work area, keeping both sizes. Shrinking a 1500 by
// 1000 window to 1024 by 740 takes the client down by the same 476 and 260.
TEST_P(WorkAreaClamp, ShiftsThenShrinksWithTheClientFollowing) {
    const WorkAreaCase& c = GetParam();
    const Rect work{0, 0, 1024, 740};
    Rect window = c.window;
    // client area 8 narrower and 28 lower than the window, inset by the margins
    Rect client{5, 5, c.window.Width() - 8 - 5, c.window.Height() - 28 - 5};
    const bool changed = layout::KeepInWorkArea(window, client, work, c.shrink);
    EXPECT_EQ(window, c.expectedWindow);
    // The return value must be true exactly when the window rectangle moved or resized.
    EXPECT_EQ(changed, window != c.window);
    EXPECT_EQ(client.Width(), c.expectedClientWidth);
    EXPECT_EQ(client.Height(), c.expectedClientHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, WorkAreaClamp,
    ::testing::Values(WorkAreaCase{"Inside", Rect{10, 10, 410, 310}, true, Rect{10, 10, 410, 310}, 382, 262},
                      WorkAreaCase{"PastRightAndBottom", Rect{900, 700, 1300, 1000}, true,
                                   Rect{624, 440, 1024, 740}, 382, 262},
                      WorkAreaCase{"LeftAndAbove", Rect{-32000, -32000, -31600, -31700}, true,
                                   Rect{0, 0, 400, 300}, 382, 262},
                      WorkAreaCase{"LargerThanWorkArea", Rect{-50, -40, 1450, 960}, true,
                                   Rect{0, 0, 1024, 740}, 1024 - 8 - 10, 740 - 28 - 10},
                      WorkAreaCase{"LargerWithoutShrink", Rect{-50, -40, 1450, 960}, false,
                                   Rect{0, 0, 1500, 1000}, 1500 - 8 - 10, 1000 - 28 - 10}),
    [](const ::testing::TestParamInfo<WorkAreaCase>& info) { return info.param.name; });

// The limits apply to the client size, and the window's right and bottom move by the same amount.
// The 182-wide client grows by 118 to the minimum of 300, and the 762-high client shrinks by 362
// to the maximum of 400. The resulting 318 by 438 window is itself outside the limits.
TEST(PlacementLimits, FitGrowsAndShrinksTheClientAndTheWindowByTheSameAmount) {
    CXLMMinMaxInfo limits;
    limits.m_nMinWidth = 300;
    limits.m_nMinHeight = 200;
    limits.m_nMaxWidth = 600;
    limits.m_nMaxHeight = 400;

    Rect window{100, 100, 300, 900};
    Rect client{5, 5, 187, 767};  // 182 wide, 762 high
    EXPECT_TRUE(layout::FitToLimits(window, client, limits));
    EXPECT_EQ(client, (Rect{5, 5, 305, 405}));
    EXPECT_EQ(window, (Rect{100, 100, 300 + 118, 900 - 362}));

    // The client is already within the limits, so nothing changes and the call returns false.
    EXPECT_FALSE(layout::FitToLimits(window, client, limits));
}

// With a frame of 8 by 28 and margins of 5, each root value gains the frame plus 10. A minimum
// width of 6000 becomes 6018 and a minimum height of 200 becomes 238, while the maximum of 9999 is
// cut to 5000. ClientTrackingSize takes only the frame back off, so 6018 becomes 6010 and the
// capped maxima become 4992 and 4972.
TEST(PlacementLimits, TrackingSizeAddsFrameAndMarginsAndCapsTheMaximumAt5000) {
    CXLMMinMaxInfo root;
    root.m_nMinWidth = 6000;  // minima are not capped
    root.m_nMinHeight = 200;
    root.m_nMaxWidth = 9999;
    root.m_nMaxHeight = 9999;
    const Rect client{0, 0, 800, 600};
    const Rect window{50, 40, 858, 668};  // frame 8 by 28
    const std::optional<layout::TrackingSize> t = layout::ComputeTrackingSize(client, window, root, 5, 5);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(*t, (layout::TrackingSize{6018, 238, 5000, 5000}));
    EXPECT_EQ(layout::ClientTrackingSize(*t, client, window), (layout::TrackingSize{6010, 210, 4992, 4972}));

    root.m_nMaxWidth = 400;
    // Below the cap, the maximum gets the same 18 added, so 400 becomes 418.
    EXPECT_EQ(layout::ComputeTrackingSize(client, window, root, 5, 5)->maxWidth, 418);

    EXPECT_FALSE(layout::ComputeTrackingSize(Rect{}, window, root, 5, 5).has_value());
    // One dimension left is enough to answer.
    EXPECT_TRUE(layout::ComputeTrackingSize(Rect{0, 0, 0, 10}, window, root, 5, 5).has_value());
}

}  // namespace
