// The saved window placement survives a save that dies at any point and a profile cut short: it loads as
// the old record, the new one, or (cut) as no record or one whose last edge is the part before the cut;
// never a mixture of two saves. The desks stored beside it are never touched.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "TempProfile.h"
#include "layout/XLMPlacement.h"

namespace {

using platform::Rect;
using platform::ReplaceStep;

const char* const kName = "Orvan Remote Monitor";
const Rect kOld{40, 30, 1100, 860};
const Rect kNew{-1200, 15, -100, 700};
const std::string kDesks = "[Manual Entries]\nCount=1\n0_Name=FOH\n0_Address=127.0.0.2\n0_Port=8811\n";

TEST(PlacementSurvives, ASaveDyingAfterAnyStepLeavesTheOldRecordOrTheNewWhole) {
    for (ReplaceStep dieAfter :
         {ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary, ReplaceStep::Rename}) {
        SCOPED_TRACE("dies after step " + std::to_string(static_cast<int>(dieAfter)));
        fake::TempProfile profile;
        std::ofstream(profile.Get().Path(), std::ios::binary) << kDesks;
        ASSERT_TRUE(layout::SavePlacement(profile.Get(), kName, kOld));
        profile.Get().SetReplaceStepHook([&](ReplaceStep step) { return step != dieAfter; });
        EXPECT_FALSE(layout::SavePlacement(profile.Get(), kName, kNew));

        platform::Profile restarted(profile.Get().Path());
        EXPECT_EQ(layout::LoadPlacement(restarted, kName), dieAfter == ReplaceStep::Rename ? kNew : kOld);
        EXPECT_EQ(profile.Text().find(kDesks), 0u) << profile.Text();
        // The next start saves over whatever was left.
        ASSERT_TRUE(layout::SavePlacement(restarted, kName, kNew));
        EXPECT_EQ(layout::LoadPlacement(restarted, kName), kNew);
    }
}

// Whether the decimal text of `edge` could be what is left of `saved` after a cut.
bool CutFrom(int32_t edge, int32_t saved) {
    return std::to_string(saved).rfind(std::to_string(edge), 0) == 0;
}

TEST(PlacementSurvives, AProfileCutAtAnyByteLoadsNoRecordOrTheSavedEdges) {
    fake::TempProfile profile;
    ASSERT_TRUE(layout::SavePlacement(profile.Get(), kName, kNew));
    const std::string whole = profile.Text();
    int records = 0;
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + ": " + whole.substr(0, cut));
        std::ofstream(profile.Get().Path(), std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
        const std::optional<Rect> loaded = layout::LoadPlacement(profile.Get(), kName);
        if (!loaded)
            continue;
        ++records;
        // The bottom edge is written last, so only it can have been cut.
        EXPECT_EQ(loaded->left, kNew.left);
        EXPECT_EQ(loaded->top, kNew.top);
        EXPECT_EQ(loaded->right, kNew.right);
        EXPECT_TRUE(CutFrom(loaded->bottom, kNew.bottom)) << loaded->bottom;
    }
    EXPECT_GE(records, 2) << "the whole record, and its bottom edge cut to 70";
}

}  // namespace
