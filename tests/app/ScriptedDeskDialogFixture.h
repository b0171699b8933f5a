#pragma once
#include <gtest/gtest.h>

#include <QPushButton>
#include <memory>
#include <string>

#include "DeskSidePackets.h"
#include "DisplayTestSupport.h"
#include "FakePlatform.h"
#include "OffscreenQtApp.h"
#include "TemporaryFolder.h"
#include "app/MainDlg.h"
#include "app/MainPageAbout.h"
#include "app/MainPageConnected.h"
#include "app/MainPageLog.h"
#include "discovery/RemoteListenerDesk.h"
#include "platform/Profile.h"

namespace pages_test {

constexpr char kDeskAddress[] = "127.0.0.1";
constexpr uint16_t kDeskPort = 8811;

// The real main dialog on the offscreen platform, connected to a desk the test scripts: the fake clock,
// timers and sockets, every byte the dialog sends recorded, a profile file of its own. For the pages past
// the desk list (connected, log, About); DeskListDialogFixture.h has the desk list on real or fake sockets.
class ScriptedDeskDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        profile = std::make_unique<platform::Profile>(folder.File("orvan-remote-monitor.INI"));
        dialog = std::make_unique<CMainDlg>(*profile, 0);
        dialog->show();
        ASSERT_TRUE(offscreen::WaitFor([this] { return dialog->isVisible(); }));
    }
    void TearDown() override { dialog.reset(); }

    CMainPageConnected& Connected() {
        return *static_cast<CMainPageConnected*>(dialog->GetPage(PAGE_CONNECTED));
    }
    CMainPageLog& LogPage() { return *static_cast<CMainPageLog*>(dialog->GetPage(PAGE_LOG)); }
    CMainPageAbout& About() { return *static_cast<CMainPageAbout*>(dialog->GetPage(PAGE_ABOUT)); }
    QPushButton* Button(CMainPageItem& page, uint32_t id) {
        return qobject_cast<QPushButton*>(page.GetDlgItem(id));
    }

    // Picks a desk as the select-desk page would; the record goes away at once, as the listener may
    // delete its records at any time.
    void ConnectToDesk(int32_t mode, const std::string& password = {}) {
        CRemoteListenerDesk desk;
        desk.m_strName = "Stage Left";
        desk.m_strAddress = kDeskAddress;
        desk.m_nPort = kDeskPort;
        dialog->ConnectToDesk(&desk, mode, password);
    }

    // The display connection's socket: the newest stream socket.
    fake::FakeSocket* DeskSocket() const {
        const auto& sockets = platform.Sockets();
        for (auto it = sockets.rbegin(); it != sockets.rend(); ++it) {
            if ((*it)->Type() == platform::SocketType::Stream)
                return *it;
        }
        return nullptr;
    }
    void DeskSends(const desk::PacketWriter& packet) { DeskSocket()->PeerSend(packet.Bytes()); }

    // One frame of `commands` from the desk, once the display has a surface to draw on (batches before
    // the first paint have none).
    void DeskDraws(const desk::GfxWriter& commands) {
        ASSERT_TRUE(offscreen::WaitFor([this] { return Connected().GetDisplay().GetSurface() != nullptr; }));
        desk::GfxWriter batch;
        batch.Begin().RawBytes(commands.Bytes()).End().Stop();
        DeskSends(desk::PacketWriter("DGfx")
                      .U32(0)
                      .U8(0)
                      .U32(static_cast<uint32_t>(batch.Bytes().size()))
                      .Raw(batch.Bytes()));
    }

    // The socket connects, the desk answers its information (with flags) and accepts the display.
    void CompleteConnection(uint32_t deskFlags = 0) {
        ASSERT_NE(DeskSocket(), nullptr);
        DeskSocket()->PeerCompleteConnect(0);
        DeskSends(desk::PacketWriter("DIRs").U16(7).U32(deskFlags).Str("desk"));
        DeskSends(desk::PacketWriter("CRsp").U32(0).U32(1).U16(3));
        ASSERT_EQ(Connected().GetDisplay().GetState(), CRemoteDisplay::STATE_CONNECTED);
    }

    // Everything the newest socket sent since the last call, kept even when the socket is gone.
    std::vector<desk::SentPacket> TakeSentPackets() {
        if (platform.streams.empty())
            return {};
        if (platform.streams.back() != m_takenStream) {
            m_takenStream = platform.streams.back();
            m_taken = 0;
        }
        std::string rest;
        auto packets = desk::SplitPackets(m_takenStream->sent.substr(m_taken), &rest);
        m_taken = m_takenStream->sent.size() - rest.size();
        return packets;
    }
    bool NewestSocketClosed() const { return !platform.streams.empty() && platform.streams.back()->closed; }

    // Declared first: the dialog's timers and sockets live on it and go before it.
    display_test::RecordingPlatform platform;
    testing_support::TemporaryFolder folder;
    std::unique_ptr<platform::Profile> profile;
    std::unique_ptr<CMainDlg> dialog;

  private:
    std::shared_ptr<display_test::RecordingPlatform::Stream> m_takenStream;
    size_t m_taken = 0;
};

}  // namespace pages_test
