/*
 * Drives the connected page of a dialog that the scripted desk fixture connects, and checks what
 * the page shows and which packets it sends. Covered are the display area's size in each mode, a
 * resizable desk following the window, the status lamp over time, and disconnecting at different
 * stages. Each test first calls ConnectToDesk, and most then call CompleteConnection. They move
 * time with platform.Advance and read outgoing packets with TakeSentPackets, which also clears
 * them, so a call made before an action keeps older packets out of the check.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPixmap>

#include "ScriptedDeskDialogFixture.h"
#include "layout/XLMLayoutControl.h"
#include "platform/qt/QtWindowHost.h"

namespace {

using pages_test::ScriptedDeskDialogTest;

// Small readers over the connected page, so the tests can look at the display host's geometry, the
// status label and the connection state.
class ConnectedPage : public ScriptedDeskDialogTest {
  protected:
    QRect DisplayGeometry() { return Connected().GetDisplayHost()->geometry(); }
    // Null when the status item is not a QLabel, which LampFollowsTheConnectionStatus asserts
    // against before it reads colours.
    QLabel* Lamp() { return qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_STATUS)); }
    // The colour at the middle of the lamp as shown.
    QColor LampColour() {
        // The pixmap is turned into an image because only an image can be read pixel by pixel.
        const QImage image = Lamp()->pixmap().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
    int32_t State() { return Connected().GetDisplay().GetState(); }
};

TEST_F(ConnectedPage, MonitorModeGrowsASmallWindowAroundTheWholeRemoteScreen) {
    // Shrinking to the minimum size first gives monitor mode a window too small for 1024 wide,
    // which the next assert makes sure of.
    dialog->resize(dialog->minimumSize());
    ASSERT_LT(dialog->width(), 1024);

    ConnectToDesk(MODE_MONITOR);

    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_CONNECTED);
    // The page enlarges itself after the call returns, so the test waits until the display host is
    // at least 1024 wide.
    ASSERT_TRUE(offscreen::WaitFor([this] { return DisplayGeometry().width() >= 1024; }));
    const QRect display = DisplayGeometry();
    EXPECT_GE(display.width(), 1024);
    EXPECT_GE(display.height(), 768);
    // The window's smallest size keeps that room too, with the margins and the button row below.
    QPushButton* disconnect = Button(Connected(), CMainPageConnected::IDC_DISCONNECT);
    ASSERT_NE(disconnect, nullptr);
    EXPECT_TRUE(disconnect->isVisible());
    // The Disconnect button must sit wholly below the display area.
    EXPECT_GT(disconnect->geometry().top(), display.bottom());
    EXPECT_LE(Connected().mapTo(dialog.get(), disconnect->geometry().bottomRight()).y(), dialog->height());
    // 1024 plus a margin of 5 on each side gives 1034.
    EXPECT_GE(dialog->minimumWidth(), 1024 + 2 * 5);
    // 768 plus the button's height plus three margins of 5: above the display, between the display
    // and the buttons, and below the buttons.
    EXPECT_GE(dialog->minimumHeight(), 768 + disconnect->height() + 3 * 5);
    // The remote screen is the mode's, whatever room the window gives.
    EXPECT_EQ(Connected().GetDisplay().GetDisplaySize(), (platform::Size{1024, 768}));
}

TEST_F(ConnectedPage, ModeDecidesTheDisplaySizeAndTheKindAskedFor) {
    struct Case {
        int32_t mode;
        int32_t width, height;
        uint32_t kind;
    };
    // The two modes differ in natural size (480 x 320 against 1024 x 768) and in kind (15 against
    // 23).
    for (const Case c : {Case{MODE_VOVUVOZ_UZEZIR, 480, 320, 15}, Case{MODE_MONITOR, 1024, 768, 23}}) {
        ConnectToDesk(c.mode);
        EXPECT_EQ(Connected().m_nMode, c.mode);
        EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalWidth(), c.width);
        EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalHeight(), c.height);
        // The desk finishes the TCP connect and then answers with its "DIRs" information. Only
        // after that does the page send its "Conn" request.
        DeskSocket()->PeerCompleteConnect(0);
        DeskSends(desk::PacketWriter("DIRs").U16(7).U32(0).Str("desk"));
        const auto sent = TakeSentPackets();
        // Exactly two packets go out here, and the second is the request, so the first one is
        // ignored.
        ASSERT_EQ(sent.size(), 2u);
        ASSERT_EQ(sent[1].type, "Conn");
        // display number, width, height, kind
        EXPECT_EQ(sent[1].U32(0), 0u);
        EXPECT_EQ(sent[1].S32(4), c.width);
        EXPECT_EQ(sent[1].S32(8), c.height);
        EXPECT_EQ(sent[1].U32(12), c.kind);
    }
}

TEST_F(ConnectedPage, AResizableDeskFollowsTheWindow) {
    ConnectToDesk(MODE_MONITOR);
    // Read before the resizable connection is completed, to compare with the smaller minimum that
    // follows.
    const int fixedMinimumHeight = dialog->minimumHeight();
    CompleteConnection(1);

    // The display area may now be as low as 1024 x 700, and the remote screen is the display area.
    EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalHeight(), 700);
    // 768 - 700 = 68: the minimum height drops by exactly the room the display area no longer
    // needs.
    EXPECT_EQ(dialog->minimumHeight(), fixedMinimumHeight - 68);
    // Grows the window by 120 x 90, and the display area follows once the layout has run.
    dialog->resize(dialog->width() + 120, dialog->height() + 90);
    ASSERT_TRUE(offscreen::WaitFor([this] { return DisplayGeometry().width() >= 1024 + 120; }));
    const QSize area = DisplayGeometry().size();

    // Once the size has settled, the remote screen takes it and the desk is asked for it.
    TakeSentPackets();
    // The display size does not change until RESIZE_SETTLE_MS have passed. The extra 200 ms puts
    // the clock well past that point.
    platform.Advance(CRemoteConnection::RESIZE_SETTLE_MS + 200);
    EXPECT_EQ(Connected().GetDisplay().GetDisplaySize(), (platform::Size{area.width(), area.height()}));
    bool resized = false;
    for (const desk::SentPacket& packet : TakeSentPackets()) {
        // Other packets may be sent in the same interval. Only "DRSz" packets are checked, and at
        // least one must be among them.
        if (packet.type != "DRSz")
            continue;
        resized = true;
        EXPECT_EQ(packet.S32(4), area.width());
        EXPECT_EQ(packet.S32(8), area.height());
    }
    EXPECT_TRUE(resized);
}

TEST_F(ConnectedPage, LampFollowsTheConnectionStatus) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    ASSERT_NE(Lamp(), nullptr);
    EXPECT_EQ(Connected().GetStatusIconId(), CMainPageConnected::IDI_STATUS_GREEN);
    // Green is judged by the colour actually shown in the pixmap as well as by the icon id.
    EXPECT_GT(LampColour().green(), LampColour().red());

    // Three seconds without a word from the desk: yellow.
    platform.Advance(3100);
    EXPECT_EQ(Connected().GetStatusIconId(), CMainPageConnected::IDI_STATUS_YELLOW);
    EXPECT_GT(LampColour().red(), 150);
    EXPECT_GT(LampColour().green(), 150);
    EXPECT_LT(LampColour().blue(), 100);

    // The desk answers a ping: green again once the hold has passed.
    DeskSends(desk::PacketWriter("DPng").U32(0).U32(0));
    // 700 ms lets the hold after the ping pass before the lamp goes back to green.
    platform.Advance(700);
    EXPECT_EQ(Connected().GetStatusIconId(), CMainPageConnected::IDI_STATUS_GREEN);
    EXPECT_GT(LampColour().green(), LampColour().red());

    // Silence past five seconds: red.
    platform.Advance(5100);
    EXPECT_EQ(Connected().GetStatusIconId(), CMainPageConnected::IDI_STATUS_RED);
    EXPECT_GT(LampColour().red(), LampColour().green());
}

TEST_F(ConnectedPage, StatusOutsideTheThreeLeavesTheLampAlone) {
    // Status 2 shows yellow, and that yellow picture is the reference for the statuses that
    // follow.
    Connected().SetStatusIcon(2);
    const QImage before = Lamp()->pixmap().toImage();
    // Status 0, status 4 and status -1 each leave both the icon id and the pixmap exactly as they
    // were.
    for (const int32_t status : {0, 4, -1}) {
        Connected().SetStatusIcon(status);
        EXPECT_EQ(Connected().GetStatusIconId(), CMainPageConnected::IDI_STATUS_YELLOW);
        EXPECT_EQ(Lamp()->pixmap().toImage(), before);
    }
}

TEST_F(ConnectedPage, DisconnectWhileConnectingReturnsAtOnce) {
    ConnectToDesk(MODE_MONITOR);
    // The socket connect is still pending, because the desk has not completed it.
    ASSERT_EQ(State(), CRemoteDisplay::STATE_CONNECTING_SOCKET);

    Button(Connected(), CMainPageConnected::IDC_DISCONNECT)->click();

    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(State(), CRemoteDisplay::STATE_DISCONNECTED);
    EXPECT_EQ(Connected().GetDisplay().GetReason(), "User Disconnected");
    // The half-made connection is gone and nothing is tried any more.
    EXPECT_TRUE(NewestSocketClosed());
    // Advancing 70 seconds must not open another stream, so the disconnect stops any further
    // connect attempt.
    const size_t sockets = platform.streams.size();
    platform.Advance(70000);
    EXPECT_EQ(State(), CRemoteDisplay::STATE_DISCONNECTED);
    EXPECT_EQ(platform.streams.size(), sockets);
}

TEST_F(ConnectedPage, DisconnectTellsAConnectedDesk) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    TakeSentPackets();

    Button(Connected(), CMainPageConnected::IDC_DISCONNECT)->click();

    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(Connected().GetDisplay().GetReason(), "User Disconnected");
    // The "DCon" packet is the only one sent after the earlier packets were cleared.
    EXPECT_EQ(desk::Types(TakeSentPackets()), std::vector<std::string>{"DCon"});
    EXPECT_TRUE(NewestSocketClosed());
}

TEST_F(ConnectedPage, InfoThenBackFindsTheConnectionStillRunning) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    TakeSentPackets();

    Button(Connected(), CMainPageConnected::IDC_INFO)->click();
    ASSERT_EQ(dialog->GetCurrentPage(), PAGE_LOG);
    // 2500 ms is below the three-second mark, so the ping sent by the desk keeps the connection
    // fresh while the log page is shown.
    platform.Advance(2500);
    DeskSends(desk::PacketWriter("DPng").U32(0).U32(0));
    Button(LogPage(), CMainPageLog::IDC_BACK)->click();

    EXPECT_EQ(dialog->GetCurrentPage(), PAGE_CONNECTED);
    EXPECT_EQ(State(), CRemoteDisplay::STATE_CONNECTED);
    EXPECT_TRUE(Connected().GetDisplayHost()->isVisible());
    // At least two "DPng" packets show that the connection kept pinging while the page was hidden
    // behind the log.
    int pings = 0;
    for (const desk::SentPacket& packet : TakeSentPackets())
        pings += packet.type == "DPng";
    EXPECT_GE(pings, 2);
}

}  // namespace
