#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "ScriptedDeskDialogFixture.h"
#include "app/MonitorCommandLine.h"
#include "platform/qt/QtWindowHost.h"

namespace {

using pages_test::ScriptedDeskDialogTest;

class ViewMenuOnThePage : public ScriptedDeskDialogTest {
  protected:
    void TearDown() override {
        if (Menu() != nullptr)
            Menu()->close();
        ScriptedDeskDialogTest::TearDown();
    }
    QPushButton* ViewButton() {
        for (auto* button : Connected().findChildren<QPushButton*>()) {
            if (button->accessibleName() == "View")
                return button;
        }
        return nullptr;
    }
    QMenu* Menu() { return dialog ? Connected().GetViewMenu().Menu() : nullptr; }
    // The key messages the display sent since the last call: (action, remote key number).
    std::vector<std::pair<int, uint32_t>> TakeKeys() {
        std::vector<std::pair<int, uint32_t>> keys;
        for (const auto& p : TakeSentPackets()) {
            if (p.type == "DKey")
                keys.emplace_back(p.U8(4), p.U32(5));
        }
        return keys;
    }
    platform::QtWindowHost* FocusDisplay() {
        platform::QtWindowHost* display = Connected().GetDisplayHost();
        dialog->activateWindow();
        EXPECT_TRUE(offscreen::WaitFor([this] { return dialog->isActiveWindow(); }));
        display->setFocus();
        EXPECT_TRUE(offscreen::WaitFor([display] { return display->hasFocus(); }));
        return display;
    }
};

// Disconnect, Info and the lamp keep their places on the left; View stands alone at the right end.
TEST_F(ViewMenuOnThePage, TheViewButtonStandsAtTheRightEndOfTheButtonRow) {
    ConnectToDesk(MODE_MONITOR);
    QPushButton* view = ViewButton();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(offscreen::WaitFor([view] { return view->isVisible(); }));
    EXPECT_EQ(view->text(), "View");
    QPushButton* disconnect = Button(Connected(), CMainPageConnected::IDC_DISCONNECT);
    QPushButton* info = Button(Connected(), CMainPageConnected::IDC_INFO);
    auto* lamp = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_STATUS));
    EXPECT_LT(disconnect->geometry().right(), info->geometry().left());
    EXPECT_LT(info->geometry().right(), lamp->geometry().left());
    EXPECT_GT(view->geometry().left(), lamp->geometry().right() + 100) << "the spare space lies between";
    EXPECT_EQ(view->geometry().right() + 1 + 5, Connected().width()) << "the page's right margin";
    EXPECT_EQ(view->geometry().center().y(), disconnect->geometry().center().y());
    EXPECT_EQ(view->size(), disconnect->size());

    view->click();
    ASSERT_TRUE(offscreen::WaitFor([this] { return Menu()->isVisible(); }));
}

// F8 on the focused display opens the menu and the desk hears nothing of it; Send F8 gives the desk the key
// as if typed.
TEST_F(ViewMenuOnThePage, F8OnTheDisplayOpensTheMenuAndSendF8GivesTheDeskTheKey) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    platform::QtWindowHost* display = FocusDisplay();
    TakeSentPackets();

    QTest::keyClick(display, Qt::Key_F8);
    ASSERT_TRUE(offscreen::WaitFor([this] { return Menu()->isVisible(); }));
    EXPECT_TRUE(TakeKeys().empty());
    // Other keys still go to the desk: F7 is remote key 96.
    Menu()->close();
    FocusDisplay();
    QTest::keyClick(display, Qt::Key_F7);
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 96}, {1, 96}}));

    Connected().GetViewMenu().Item("Send F8")->trigger();
    // F8 is remote key 97: key down, then key up.
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 97}, {1, 97}}));
}

// View Only: "View only" stands beside the lamp, the display takes no key (Tab moves on as on the other
// pages, the desk hears nothing, Send F8 is off) and its pointer is the ordinary arrow; switched off, all is
// back.
TEST_F(ViewMenuOnThePage, ViewOnlyShowsItsLabelBesideTheLampAndTheDisplayTakesNoKeys) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    auto* label = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_VIEW_ONLY));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    QAction* viewOnly = Connected().GetViewMenu().Item("View Only");

    viewOnly->trigger();
    ASSERT_TRUE(offscreen::WaitFor([label] { return label->isVisible(); }));
    EXPECT_EQ(label->text(), "View only");
    EXPECT_EQ(label->accessibleName(), "View only");
    auto* lamp = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_STATUS));
    EXPECT_GT(label->geometry().left(), lamp->geometry().right());
    EXPECT_LT(label->geometry().left(), lamp->geometry().right() + 20)
        << "beside the lamp, not across the row";
    EXPECT_LT(label->geometry().right(), ViewButton()->geometry().left());
    EXPECT_EQ(label->geometry().center().y(), lamp->geometry().center().y());
    EXPECT_FALSE(Connected().GetViewMenu().Item("Send F8")->isEnabled());

    platform::QtWindowHost* display = FocusDisplay();
    EXPECT_EQ(display->cursor().shape(), Qt::ArrowCursor);
    TakeSentPackets();
    QTest::keyClick(display, Qt::Key_A);
    QTest::keyClick(display, Qt::Key_Tab);
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_FALSE(display->hasFocus()) << "Tab moved the focus on";

    viewOnly->trigger();
    ASSERT_TRUE(offscreen::WaitFor([label] { return !label->isVisible(); }));
    EXPECT_TRUE(Connected().GetViewMenu().Item("Send F8")->isEnabled());
    display = FocusDisplay();
    QTest::keyClick(display, Qt::Key_F7);
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 96}, {1, 96}}));
}

TEST_F(ViewMenuOnThePage, PictureItemsAreOffUntilAFrameIsShown) {
    ConnectToDesk(MODE_MONITOR);
    EXPECT_FALSE(Connected().GetViewMenu().Item("Save Picture...")->isEnabled());
    EXPECT_FALSE(Connected().GetViewMenu().Item("Copy Picture")->isEnabled());
}

TEST_F(ViewMenuOnThePage, TheChoiceSurvivesARestartAndTheCommandLineOverridesItForOneRun) {
    Connected().GetViewMenu().Item("Fit to Window")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, false}));

    app::MonitorCommandLine commandLine = app::ParseMonitorCommandLine({"--full-screen"});
    ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
    app::ApplyViewCommandLine(*dialog, commandLine);
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, true}));
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, false}));
}

// The connection's switches come back at the next start with their effect on the page from the first moment;
// --reconnect and --view-only set them for one run.
TEST_F(ViewMenuOnThePage, ReconnectAndViewOnlySurviveARestartOrHoldForOneRunFromTheCommandLine) {
    auto label = [this] { return Connected().GetDlgItem(CMainPageConnected::IDC_VIEW_ONLY); };
    Connected().GetViewMenu().Item("View Only")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_TRUE(Connected().GetViewMenu().Settings().viewOnly);
    EXPECT_FALSE(Connected().GetDisplayHost()->IsInputEnabled());
    ConnectToDesk(MODE_MONITOR);
    EXPECT_TRUE(offscreen::WaitFor([&] { return label()->isVisible(); }));
    Connected().GetViewMenu().Item("View Only")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    app::MonitorCommandLine commandLine = app::ParseMonitorCommandLine({"--reconnect", "--view-only"});
    ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
    app::ApplyViewCommandLine(*dialog, commandLine);
    app::ViewSettings expected;
    expected.reconnect = expected.viewOnly = true;
    EXPECT_EQ(Connected().GetViewMenu().Settings(), expected);
    EXPECT_FALSE(Connected().GetDisplayHost()->IsInputEnabled());
    ConnectToDesk(MODE_MONITOR);
    EXPECT_TRUE(offscreen::WaitFor([&] { return label()->isVisible(); }));
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), app::ViewSettings{});
    EXPECT_TRUE(Connected().GetDisplayHost()->IsInputEnabled());
}

}  // namespace
