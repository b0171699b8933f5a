// The keyboard moves through a page in the order its layout places the controls, not the order in which
// the template made them.
#include "DeskListDialogFixture.h"
#include "TabStops.h"

namespace apptest {
namespace {

using Stops = std::vector<uint32_t>;
using Page = CMainPageSelectDesk;

TEST_F(DeskListDialogTest, TabOnTheSelectDeskPageFollowsTheLayoutAfterEveryArrangement) {
    // A desk in the list, so that Connect is enabled and takes part.
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
    Start(Backend::Fake);
    const Stops forward = {Page::IDC_ABOUT, Page::IDC_INFO,           Page::IDC_ADD,     Page::IDC_REMOVE,
                           Page::IDC_MODE,  Page::IDC_OPEN_IN_WINDOW, Page::IDC_CONNECT, Page::IDC_DESK_LIST};
    const Stops backward(forward.rbegin() + 1, forward.rend());

    auto check = [&](const char* after) {
        SCOPED_TRACE(after);
        List().setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(tabstops::FocusedControl(*m_dlg), Page::IDC_DESK_LIST);
        EXPECT_EQ(tabstops::Walk(*m_dlg, 8), forward);
        Stops back = tabstops::Walk(*m_dlg, 8, true);
        EXPECT_EQ(back.back(), Page::IDC_DESK_LIST);
        back.pop_back();
        EXPECT_EQ(back, backward);
    };
    check("the first arrangement");

    m_dlg->ShowPage(PAGE_LOG, false);
    m_dlg->ShowPage(PAGE_SELECT_DESK, false);
    check("a page switch there and back");

    const QSize larger = m_dlg->size() + QSize(60, 40);
    m_dlg->resize(larger);
    ASSERT_TRUE(offscreen::WaitFor([&] { return m_dlg->size() == larger; }));
    check("a resize");
}

}  // namespace
}  // namespace apptest
