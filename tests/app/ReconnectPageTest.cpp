#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "LocateDatagram.h"
#include "ScriptedDeskDialogFixture.h"
#include "app/MainPageSelectDesk.h"
#include "platform/SocketErrors.h"
#include "platform/qt/QtWindowHost.h"

// Reconnect Automatically and View Only as the connected page gives them: chosen in the View menu, with
// the desk's locates reaching the display through the main dialog's listener.

namespace {

using pages_test::kDeskAddress;
using pages_test::kDeskPort;
using pages_test::ScriptedDeskDialogTest;

class ReconnectOnThePage : public ScriptedDeskDialogTest {
  protected:
    CRemoteDisplay& Display() { return Connected().GetDisplay(); }
    // Connections started: the log's line for each.
    size_t Connections() const {
        const std::string log = dialog->GetLog().GetText();
        size_t count = 0;
        for (size_t at = log.find("Connecting to 127.0.0.1, 8811\r\n"); at != std::string::npos;
             at = log.find("Connecting to 127.0.0.1, 8811\r\n", at + 1))
            ++count;
        return count;
    }
    // The listener's datagram socket hears the desk's locate.
    void DeskAnnouncesItself() {
        for (fake::FakeSocket* socket : platform.Sockets()) {
            if (socket->Type() == platform::SocketType::Datagram)
                socket->PeerSendDatagram(kDeskAddress, 8810, LocateDatagram("Stage Left", kDeskPort));
        }
    }
    void Run(uint64_t ms) {
        for (uint64_t step = 0; step < ms; step += 100)
            platform.Advance(100);
    }
    // Connects refused at once from now on (only stream sockets connect).
    void RefuseConnects(bool refuse) {
        platform.onSocketCreated = [refuse](fake::FakeSocket& socket) {
            if (refuse)
                socket.SetConnectResult(false, platform::kSocketConnectionRefused);
        };
    }
};

TEST_F(ReconnectOnThePage, ADroppedDeskIsRetriedOnTheConnectedPageAndAtOnceWhenItsLocateArrives) {
    Connected().GetViewMenu().Item("Reconnect Automatically")->trigger();
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    DeskSocket()->PeerClose(platform::kSocketConnectionReset);
    EXPECT_EQ(Display().GetReason(), "Connection reset by the desk.");
    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_CONNECTED);
    RefuseConnects(true);
    Run(1100);
    ASSERT_EQ(Connections(), 2u);
    EXPECT_EQ(Display().GetReason(), "Connect Failed.");
    EXPECT_TRUE(Display().Reconnector().IsWaiting());
    EXPECT_NE(dialog->GetLog().GetText().find("Reconnect attempt 1\r\n"), std::string::npos);
    // The desk is back on the network: its first locate brings the retry forward.
    RefuseConnects(false);
    DeskAnnouncesItself();
    ASSERT_EQ(Connections(), 3u);
    EXPECT_EQ(Display().GetState(), CRemoteDisplay::STATE_CONNECTING_SOCKET);
    CompleteConnection();
    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_CONNECTED);
}

TEST_F(ReconnectOnThePage, DisconnectDuringTheCountdownGoesBackToTheDeskListAndNothingIsRetried) {
    Connected().GetViewMenu().Item("Reconnect Automatically")->trigger();
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    DeskSocket()->PeerClose(0);
    Run(300);
    ASSERT_TRUE(Display().Reconnector().IsWaiting());
    Button(Connected(), CMainPageConnected::IDC_DISCONNECT)->click();
    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_SELECT_DESK);
    DeskAnnouncesItself();
    Run(20000);
    EXPECT_EQ(Connections(), 1u);
}

TEST_F(ReconnectOnThePage, WithoutTheOptionAClosedStreamEndsOnlyAfterTwentySecondsAndStaysEnded) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    DeskSocket()->PeerClose(0);
    Run(19000);
    EXPECT_EQ(Display().GetState(), CRemoteDisplay::STATE_CONNECTED);
    Run(1000);
    EXPECT_EQ(Display().GetReason(), "No ping for 20 seconds");
    DeskAnnouncesItself();
    Run(20000);
    EXPECT_EQ(Connections(), 1u);
}

// View Only chosen while the user holds the button down on the display: the desk gets the release it
// waits for, then nothing of the mouse.
TEST_F(ReconnectOnThePage, ViewOnlyChosenWithTheButtonHeldReleasesItAndLaterClicksSendNothing) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    platform::QtWindowHost* host = Connected().GetDisplayHost();
    const platform::Rect display = Display().Surface().GetDisplayRect();
    const QPoint inside(display.left + 40, display.top + 30);
    TakeSentPackets();
    QTest::mousePress(host, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_EQ(desk::Types(TakeSentPackets()), std::vector<std::string>{"DTch"});
    Connected().GetViewMenu().Item("View Only")->trigger();
    const auto released = TakeSentPackets();
    ASSERT_EQ(desk::Types(released), std::vector<std::string>{"DTch"});
    EXPECT_EQ(released[0].U8(4), 1u);
    EXPECT_EQ(released[0].S32(5), 40);
    EXPECT_EQ(released[0].S32(9), 30);
    QTest::mouseRelease(host, Qt::LeftButton, Qt::NoModifier, inside);
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_TRUE(TakeSentPackets().empty());
}

}  // namespace
