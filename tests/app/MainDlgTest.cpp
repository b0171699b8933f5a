// The main dialog: its pages and their order, page switching, connecting, closing and orderly destruction.
#include <QKeyEvent>
#include <QTest>

#include "DeskListDialogFixture.h"
#include "app/MainPageConnected.h"
#include "platform/qt/QtWindowHost.h"

namespace apptest {
namespace {

::testing::Environment* const kQt = ::testing::AddGlobalTestEnvironment(new offscreen::QtEnvironment);

using MainDlgTest = DeskListDialogTest;

QPushButton* Button(CMainPageItem* page, uint32_t id) {
    // Yields nullptr for a missing page as well as for an item that is not a push button.
    return page ? qobject_cast<QPushButton*>(page->GetDlgItem(id)) : nullptr;
}

TEST_F(MainDlgTest, StartsOnTheSelectDeskPageWithFourPagesInOrder) {
    Start();
    EXPECT_EQ(m_dlg->windowTitle(), "Orvan Remote Monitor");
    EXPECT_FALSE(m_dlg->windowIcon().isNull());
    EXPECT_FALSE(m_dlg->GetIcon().availableSizes().isEmpty());
    // Template id expected for each page index.
    const int32_t templates[] = {108, 107, 109, 138};
    for (int32_t index = 0; index < kMainPageCount; ++index) {
        ASSERT_NE(m_dlg->GetPage(index), nullptr) << index;
        EXPECT_EQ(m_dlg->GetPage(index)->GetTemplateId(), templates[index]);
        EXPECT_EQ(m_dlg->GetPage(index)->GetMainDlg(), m_dlg.get());
        // Only the starting page is visible; the other three stay hidden.
        EXPECT_EQ(m_dlg->GetPage(index)->isVisible(), index == PAGE_SELECT_DESK) << index;
    }
    EXPECT_EQ(m_dlg->GetPage(PAGE_NONE), nullptr);
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(m_dlg->GetPreviousPage(), PAGE_NONE);
    EXPECT_EQ(m_dlg->GetPageGroup()->GetChildCount(), kMainPageCount);
    EXPECT_TRUE(m_dlg->GetListener().IsRunning());
    // The listener is wired to this dialog as owner and to its log.
    EXPECT_EQ(m_dlg->GetListener().m_pOwner, m_dlg.get());
    EXPECT_EQ(m_dlg->GetListener().m_pLog, &m_dlg->GetLog());
}

TEST_F(MainDlgTest, ShowPageToTheShownPageNeedsForce) {
    Start();
    m_dlg->ShowPage(PAGE_LOG, false);
    // Showing the current page again without force changes nothing, so the previous page stays
    // Select Desk.
    m_dlg->ShowPage(PAGE_LOG, false);
    EXPECT_EQ(m_dlg->GetPreviousPage(), PAGE_SELECT_DESK);
    // With force the page is shown anew, making the log page its own previous page.
    m_dlg->ShowPage(PAGE_LOG, true);
    EXPECT_EQ(m_dlg->GetPreviousPage(), PAGE_LOG);
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_LOG);
    EXPECT_TRUE(m_dlg->GetPage(PAGE_LOG)->isVisible());
    EXPECT_FALSE(m_dlg->GetPage(PAGE_SELECT_DESK)->isVisible());
}

TEST_F(MainDlgTest, AboutThenBackReturnsToTheSelectDeskPage) {
    Start();
    Page().m_btnAbout->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_ABOUT);
    // The current page changes at once; visibility needs events to be processed.
    EXPECT_TRUE(offscreen::WaitFor([this] { return m_dlg->GetPage(PAGE_ABOUT)->isVisible(); }));
    QPushButton* back = Button(m_dlg->GetPage(PAGE_ABOUT), 1005);
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_TRUE(Page().isVisible());
}

TEST_F(MainDlgTest, InfoThenBackReturnsToWhereItCameFrom) {
    // The desk is stored before Start so the Select Desk page lists it when it opens.
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}});
    Start(Backend::Fake);
    QPushButton* info = qobject_cast<QPushButton*>(Page().GetDlgItem(CMainPageSelectDesk::IDC_INFO));
    ASSERT_NE(info, nullptr);
    info->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_LOG);
    QPushButton* back = Button(m_dlg->GetPage(PAGE_LOG), 1005);
    ASSERT_NE(back, nullptr);
    back->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);

    Page().m_btnConnect->click();
    ASSERT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    QPushButton* connectedInfo = Button(m_dlg->GetPage(PAGE_CONNECTED), 1014);
    ASSERT_NE(connectedInfo, nullptr);
    connectedInfo->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_LOG);
    // The log page is the same widget, so its Back button is reused; it now returns to the
    // Connected page it came from.
    back->click();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    EXPECT_TRUE(m_dlg->GetPage(PAGE_CONNECTED)->isVisible());
}

TEST_F(MainDlgTest, ConnectToDeskHandsTheDeskToTheConnectedPageAndShowsIt) {
    Start(Backend::Fake);
    CRemoteListenerDesk* desk = m_dlg->GetListener().AddManualDesk("Desk A", "127.0.0.1", 8900, 8900, 0);
    m_dlg->ConnectToDesk(desk, MODE_VOVUVOZ_UZEZIR, "pw");
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    EXPECT_EQ(m_dlg->GetPreviousPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(static_cast<CMainPageConnected*>(m_dlg->GetPage(PAGE_CONNECTED))->m_nMode, MODE_VOVUVOZ_UZEZIR);
    ASSERT_NE(DisplaySocket(), nullptr);
    // The display socket connects to the port given to AddManualDesk.
    EXPECT_EQ(DisplaySocket()->ConnectPort(), 8900);
}

TEST_F(MainDlgTest, ListenerNotificationsReachTheSelectDeskPage) {
    Start(Backend::Fake);
    CListener& listener = m_dlg->GetListener();
    CRemoteListenerDesk* a = listener.AddManualDesk("Desk A", "10.0.0.5", 8811, 8811, 0);
    listener.AddManualDesk("Desk B", "10.0.0.6", 8811, 8811, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Desk A", "Desk B"}));
    listener.RemoveManualDesk(a);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Desk B"}));
    // Nothing is stored by the notifications themselves.
    EXPECT_EQ(Stored("Count"), "<none>");
}

// Enter and Escape would end a dialog; the main window stays until its close box or Ctrl+Q.
TEST_F(MainDlgTest, EnterAndEscapeDoNotCloseTheMainWindow) {
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
    Start();
    m_dlg->activateWindow();
    ASSERT_TRUE(offscreen::WaitFor([this] { return m_dlg->isActiveWindow(); }));
    // Each key is tried with focus on the dialog, the desk list and the About button.
    for (QWidget* target : {static_cast<QWidget*>(m_dlg.get()), static_cast<QWidget*>(&List()),
                            static_cast<QWidget*>(Page().m_btnAbout)}) {
        target->setFocus();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(target, key);
            EXPECT_TRUE(m_dlg->isVisible()) << key;
            EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK) << key;
        }
    }
}

TEST_F(MainDlgTest, TheCloseBoxClosesTheWindow) {
    Start();
    EXPECT_TRUE(m_dlg->close());
    EXPECT_FALSE(m_dlg->isVisible());
}

TEST_F(MainDlgTest, CtrlQClosesTheWindowWhenTheDisplayDoesNotHaveTheFocus) {
    Start();
    m_dlg->activateWindow();
    ASSERT_TRUE(offscreen::WaitFor([this] { return m_dlg->isActiveWindow(); }));
    List().setFocus();
    // Ctrl+Q typed on the desk list closes the window; closing may take event processing, hence
    // the wait.
    QTest::keyClick(&List(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(offscreen::WaitFor([this] { return !m_dlg->isVisible(); }));
}

TEST_F(MainDlgTest, CtrlQTypedOnTheDisplayGoesToTheDeskNotToTheWindow) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}});
    Start(Backend::Fake);
    Page().m_btnConnect->click();
    auto* connected = static_cast<CMainPageConnected*>(m_dlg->GetPage(PAGE_CONNECTED));
    platform::QtWindowHost* display = connected->GetDisplayHost();
    ASSERT_NE(display, nullptr);
    m_dlg->activateWindow();
    ASSERT_TRUE(offscreen::WaitFor([this] { return m_dlg->isActiveWindow(); }));
    display->setFocus();
    ASSERT_TRUE(offscreen::WaitFor([display] { return display->hasFocus(); }));
    QTest::keyClick(display, Qt::Key_Q, Qt::ControlModifier);
    // processEvents flushes any close the key might have triggered before visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(m_dlg->isVisible());
}

// Destruction: pages first (the connection goes without a word to the desk), then discovery stops; no
// timer and no socket is left behind.
TEST_F(MainDlgTest, DestructionLeavesNoTimerAndNoSocket) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}});
    Start(Backend::Fake);
    FakeLocate("10.0.0.9", 5000, "Studio", 0, 8811);
    Page().m_btnConnect->click();
    ASSERT_NE(DisplaySocket(), nullptr);
    // Completing the connection and advancing one second starts the timers, so the count of zero
    // after destruction means something.
    DisplaySocket()->PeerCompleteConnect(0);
    m_fake->Advance(1000);
    EXPECT_GT(m_fake->ActiveTimerCount(), 0u);

    // Resetting m_dlg destroys the dialog, which must stop every timer and release every socket.
    m_dlg.reset();
    EXPECT_EQ(m_fake->ActiveTimerCount(), 0u);
    EXPECT_TRUE(m_fake->Sockets().empty());
}

}  // namespace
}  // namespace apptest
