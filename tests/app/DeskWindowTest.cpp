// Open in Window: desks in windows of their own beside the main window, one log, quitting ends them all.
#include <QMessageBox>
#include <QTest>

#include "DeskListDialogFixture.h"
#include "DeskSidePackets.h"
#include "RecordingPlatform.h"
#include "app/DeskWindow.h"
#include "platform/qt/QtWindowHost.h"

namespace apptest {
namespace {

// Runs desks in windows of their own on a recording fake backend, which keeps what each stream
// sent even after its socket is gone.
class DeskWindows : public DeskListDialogTest {
  protected:
    using Stream = fake::RecordingPlatform::Stream;

    // On the fake backend, with what every socket sent kept past the socket's end.
    void StartWithTwoDesks() {
        StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}, {"Desk B", "127.0.0.2", 8812, 0}});
        auto recording = std::make_unique<fake::RecordingPlatform>();
        // The raw pointer is taken before the move hands ownership to m_fake, and it stays valid
        // for as long as m_fake lives.
        m_recording = recording.get();
        m_fake = std::move(recording);
        m_dlg = std::make_unique<CMainDlg>(*m_profile, 0);
        m_dlg->show();
        ASSERT_TRUE(offscreen::WaitFor([this] { return m_dlg->isVisible() && Page().isVisible(); }));
    }
    // Open in Window on the row; what the new window's connection sends.
    std::shared_ptr<Stream> OpenRow(int row) {
        SelectRow(row);
        Page().m_btnOpenInWindow->click();
        // Assumes the click opened a new stream, so the newest recorded stream is that window's.
        return m_recording->streams.back();
    }
    // The stream socket connected to host, null while there is none.
    fake::FakeSocket* SocketTo(const std::string& host) const {
        for (fake::FakeSocket* socket : m_fake->Sockets())
            if (socket->Type() == platform::SocketType::Stream && socket->ConnectHost() == host)
                return socket;
        return nullptr;
    }
    // Every desk answers: TCP connect, its information and its yes to the connect request.
    void DesksAccept() {
        // Only stream sockets that have a host to connect to are answered. The locate datagram
        // socket is skipped.
        for (fake::FakeSocket* socket : m_fake->Sockets()) {
            if (socket->Type() != platform::SocketType::Stream || socket->ConnectHost().empty())
                continue;
            socket->PeerCompleteConnect(0);
            socket->PeerSend(desk::PacketWriter("DIRs").U16(7).U32(0).Str("desk").Bytes());
            socket->PeerSend(desk::PacketWriter("CRsp").U32(0).U32(1).U16(3).Bytes());
        }
    }
    static bool SentPacket(const std::shared_ptr<Stream>& stream, const char* tag) {
        // Finds the tag anywhere in the recorded bytes. There is no split into packets.
        return stream->sent.find(tag) != std::string::npos;
    }

    fake::RecordingPlatform* m_recording = nullptr;
};

TEST_F(DeskWindows, OpenInWindowIsEnabledExactlyWhenConnectIs) {
    StartWithTwoDesks();
    ASSERT_NE(Page().m_btnOpenInWindow, nullptr);
    EXPECT_EQ(Page().m_btnOpenInWindow->accessibleName(), "Open in Window");
    EXPECT_TRUE(Page().m_btnOpenInWindow->isVisible());
    EXPECT_TRUE(Page().m_btnConnect->isEnabled());
    EXPECT_TRUE(Page().m_btnOpenInWindow->isEnabled());
    // With no row selected, both buttons are disabled. Selecting a row enables them again.
    List().clearSelection();
    EXPECT_FALSE(Page().m_btnConnect->isEnabled());
    EXPECT_FALSE(Page().m_btnOpenInWindow->isEnabled());
    SelectRow(1);
    EXPECT_TRUE(Page().m_btnOpenInWindow->isEnabled());
}

TEST_F(DeskWindows, EachDeskInItsOwnWindowWithItsTitleAndPrefixedLogWhileTheMainWindowStays) {
    StartWithTwoDesks();
    OpenRow(0);
    OpenRow(1);
    const std::vector<CDeskWindow*> windows = m_dlg->OpenDeskWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->windowTitle(), "Desk A - Orvan Remote Monitor");
    EXPECT_EQ(windows[1]->windowTitle(), "Desk B - Orvan Remote Monitor");
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_TRUE(windows[1]->isVisible());
    // Opening windows leaves the main dialog on its desk-list page.
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    // Its row: Disconnect, the lamp and View; the log is read on the main window.
    for (const uint32_t id :
         {CMainPageConnected::IDC_DISCONNECT, CMainPageConnected::IDC_STATUS, CMainPageConnected::IDC_VIEW})
        EXPECT_TRUE(windows[0]->Page().GetDlgItem(id)->isVisible()) << id;
    EXPECT_FALSE(windows[0]->Page().GetDlgItem(CMainPageConnected::IDC_INFO)->isVisible());
    ASSERT_NE(SocketTo("127.0.0.1"), nullptr);
    ASSERT_NE(SocketTo("127.0.0.2"), nullptr);
    // Each window connects to the port stored for its own desk, here 8812 for Desk B.
    EXPECT_EQ(SocketTo("127.0.0.2")->ConnectPort(), 8812);
    DesksAccept();
    for (CDeskWindow* window : windows)
        EXPECT_EQ(window->Page().GetDisplay().GetState(), CRemoteDisplay::STATE_CONNECTED);

    // Every line of a window's connection carries its desk's name; the listener's lines carry none.
    const std::string log = m_dlg->GetLog().GetText();
    const size_t firstA = log.find("[Desk A] ");
    const size_t firstB = log.find("[Desk B] ");
    ASSERT_NE(firstA, std::string::npos) << log;
    ASSERT_NE(firstB, std::string::npos) << log;
    // Desk A's window was opened first, so its tagged lines appear before Desk B's.
    EXPECT_LT(firstA, firstB);
    for (size_t at = log.find("127.0.0.2"); at != std::string::npos; at = log.find("127.0.0.2", at + 1)) {
        // When there is no earlier newline, rfind gives npos, and npos + 1 wraps to 0, the start
        // of the log.
        const size_t lineStart = log.rfind('\n', at) + 1;
        // When the line is the last one in the log, find gives npos, and substr then runs to the
        // end of the log.
        const std::string line = log.substr(lineStart, log.find('\n', at) - lineStart);
        // Lines from the locate listener also mention the address but carry no desk tag, so they
        // are skipped.
        if (line.find("Locate") == std::string::npos) {
            EXPECT_NE(line.find(" - [Desk B] "), std::string::npos) << line;
        }
    }
}

TEST_F(DeskWindows, ClosingAWindowDisconnectsOnlyItsDeskAndQuittingDisconnectsTheRest) {
    // The window's own Disconnect and its close box end the same way.
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Disconnect" : "close box");
        // Each pass builds a new dialog and a new recording backend. The resets at the end of the
        // loop clear the previous pass.
        StartWithTwoDesks();
        const std::shared_ptr<Stream> deskA = OpenRow(0);
        const std::shared_ptr<Stream> deskB = OpenRow(1);
        DesksAccept();
        // No "DCon" before the window is closed, so the one found afterwards comes from the close.
        EXPECT_FALSE(SentPacket(deskA, "DCon"));

        CDeskWindow* windowA = m_dlg->OpenDeskWindows()[0];
        if (byButton)
            qobject_cast<QPushButton*>(windowA->Page().GetDlgItem(CMainPageConnected::IDC_DISCONNECT))
                ->click();
        else
            windowA->close();
        EXPECT_FALSE(windowA->isVisible());
        EXPECT_TRUE(SentPacket(deskA, "DCon"));
        EXPECT_TRUE(deskA->closed);
        // Desk B's connection is untouched by closing Desk A's window.
        EXPECT_FALSE(SentPacket(deskB, "DCon"));
        ASSERT_EQ(m_dlg->OpenDeskWindows().size(), 1u);

        // The main window's close box, as Ctrl+Q does.
        m_dlg->close();
        EXPECT_TRUE(SentPacket(deskB, "DCon"));
        EXPECT_TRUE(deskB->closed);
        EXPECT_TRUE(m_dlg->OpenDeskWindows().empty());
        // The dialog goes before the backend, as in TearDown, so the next pass starts clean.
        m_dlg.reset();
        m_fake.reset();
    }
}

TEST_F(DeskWindows, InputInOneWindowReachesOnlyItsDesk) {
    StartWithTwoDesks();
    const std::shared_ptr<Stream> deskA = OpenRow(0);
    const std::shared_ptr<Stream> deskB = OpenRow(1);
    DesksAccept();
    const std::vector<CDeskWindow*> windows = m_dlg->OpenDeskWindows();
    ASSERT_EQ(windows.size(), 2u);
    platform::QtWindowHost* hostB = windows[1]->Page().GetDisplayHost();
    ASSERT_NE(hostB, nullptr);
    // Input is sent only once window B's display has a surface.
    ASSERT_TRUE(offscreen::WaitFor([&] { return windows[1]->Page().GetDisplay().GetSurface() != nullptr; }));

    QTest::keyClick(hostB, Qt::Key_A);
    QTest::mouseClick(hostB, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    EXPECT_TRUE(SentPacket(deskB, "DKey"));
    EXPECT_TRUE(SentPacket(deskB, "DTch"));
    EXPECT_FALSE(SentPacket(deskA, "DKey"));
    EXPECT_FALSE(SentPacket(deskA, "DTch"));
}

TEST_F(DeskWindows, TheSeventeenthWindowIsRefusedWithAMessage) {
    StartWithTwoDesks();
    QString refusal;
    // The runner collects the text of any message box and accepts it without showing it, so the
    // test never blocks on the box.
    app::SetDialogRunner([&refusal](QDialog& dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(&dialog))
            refusal = box->text();
        return int(QDialog::Accepted);
    });
    // MAX_DESK_WINDOWS windows, alternating between the two desks, are all allowed. The assert
    // below expects that to be 16.
    for (int32_t i = 0; i < CMainDlg::MAX_DESK_WINDOWS; ++i)
        OpenRow(i % 2);
    EXPECT_TRUE(refusal.isEmpty());
    ASSERT_EQ(m_dlg->OpenDeskWindows().size(), 16u);
    OpenRow(0);
    EXPECT_EQ(m_dlg->OpenDeskWindows().size(), 16u);
    // The seventeenth request leaves the count at 16 and names the limit in the message.
    EXPECT_TRUE(refusal.contains("16 desk windows")) << refusal.toStdString();
    // One closed makes room again.
    m_dlg->OpenDeskWindows().back()->close();
    OpenRow(0);
    EXPECT_EQ(m_dlg->OpenDeskWindows().size(), 16u);
}

TEST_F(DeskWindows, EachDesksWindowComesBackWhereItWasLeft) {
    StartWithTwoDesks();
    // A name that is no profile key as it stands.
    m_dlg->GetListener().GetFirstDesk()->GetNextDesk()->m_strName = "Desk B=2";
    OpenRow(0);
    OpenRow(1);
    std::vector<CDeskWindow*> windows = m_dlg->OpenDeskWindows();
    ASSERT_EQ(windows.size(), 2u);
    const QSize sizeA = windows[0]->size() + QSize(40, 30);
    const QSize sizeB = windows[1]->size() + QSize(90, 10);
    windows[0]->setGeometry(QRect(QPoint(50, 60), sizeA));
    windows[1]->setGeometry(QRect(QPoint(120, 80), sizeB));
    // Events are processed so the new geometry takes effect. The placements are then read back and
    // compared, instead of the values that were asked for.
    QCoreApplication::processEvents();
    const QRect placedA = windows[0]->geometry();
    const QRect placedB = windows[1]->geometry();
    windows[0]->close();
    windows[1]->close();

    // The windows are reopened in the other order, so each one's placement must follow its desk,
    // not the order of opening.
    OpenRow(1);
    OpenRow(0);
    windows = m_dlg->OpenDeskWindows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0]->windowTitle(), "Desk B=2 - Orvan Remote Monitor");
    EXPECT_EQ(windows[0]->geometry(), placedB);
    EXPECT_EQ(windows[1]->geometry(), placedA);
}

}  // namespace
}  // namespace apptest
