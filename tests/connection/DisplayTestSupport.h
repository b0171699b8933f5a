/*
 * Builds a display window on a headless host with a recording platform, a log, a fake page and a
 * scripted desk socket. Tests connect with Connect or ConnectToDisplay and feed desk packets
 * through DeskSends. They read what the monitor sent with TakeSent, which keeps a byte offset into
 * the latest stream so each packet is returned once. Pixels are read from the surface or from the
 * host's client area.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DeskSidePackets.h"
#include "FakePlatform.h"
#include "RecordingPlatform.h"
#include "connection/DisplayWnd.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteImageManager.h"

namespace display_test {

using fake::RecordingPlatform;

// The display window with what it tells the page recorded.
class TestDisplay : public CDisplayWnd {
  public:
    // Every value passed to OnRemoteValue, in arrival order.
    std::vector<uint16_t> remoteValues;

  protected:
    void OnRemoteValue(uint16_t value) override { remoteValues.push_back(value); }
};

// The connected page as the display window sees it.
class FakePage : public CDisplayWndPage {
  public:
    explicit FakePage(CRemoteDisplay& display) : m_display(display) {}
    std::vector<int32_t> statusIcons;
    int resizableCalls = 0;

    void SetStatusIcon(int32_t status) override { statusIcons.push_back(status); }
    // Counts calls and switches the display to auto size. In auto size the client area, not the
    // 1024×700 given here, sets the display size.
    void ApplyResizableDisplay() override {
        ++resizableCalls;
        m_display.SetRemoteSize(1024, 700, true);
    }

  private:
    CRemoteDisplay& m_display;
};

constexpr char kDeskAddress[] = "127.0.0.1";
constexpr uint16_t kDeskPort = 8811;

// A display window on a headless host, with a log, a page and a scripted desk.
class DisplayFixture : public ::testing::Test {
  protected:
    // Defaults to a 1024×768 client area.
    explicit DisplayFixture(int32_t clientWidth = 1024, int32_t clientHeight = 768)
        : m_clientWidth(clientWidth), m_clientHeight(clientHeight) {}

    // The log and page are attached before the host is built. The remote size is then fixed to the
    // client size, so the surface fills the window at offset 0 until a test changes it.
    void SetUp() override {
        display.SetLog(&log);
        display.m_pPage = &page;
        host = std::make_unique<platform::HeadlessWindowHost>(display, m_clientWidth, m_clientHeight);
        display.SetRemoteSize(m_clientWidth, m_clientHeight, false);
    }
    // The host is released before the display and platform it was built on.
    void TearDown() override { host.reset(); }

    fake::FakeSocket& Desk() {
        fake::FakeSocket* socket = platform.LastSocket();
        EXPECT_NE(socket, nullptr);
        return *socket;
    }
    RecordingPlatform::Stream& Stream(size_t index = SIZE_MAX) {
        // SIZE_MAX selects the latest stream; any other index is range-checked by at().
        return *(index == SIZE_MAX ? platform.streams.back() : platform.streams.at(index));
    }
    // Packets the monitor sent on the current stream since the last call.
    std::vector<desk::SentPacket> TakeSent() {
        std::string rest;
        std::string& sent = Stream().sent;
        // A trailing partial packet comes back in `rest` and stays unread. With 50 bytes sent,
        // m_taken at 20 and a 6-byte tail, m_taken becomes 44.
        auto packets = desk::SplitPackets(sent.substr(m_taken), &rest);
        m_taken = sent.size() - rest.size();
        return packets;
    }
    std::vector<std::string> TakeSentTypes() { return desk::Types(TakeSent()); }

    void Connect(const std::string& password = {}, bool bVovuvozUzezir = false) {
        // Restarting at zero makes the next TakeSent read the latest stream from its start.
        m_taken = 0;
        display.Connect(kDeskAddress, kDeskPort, password, bVovuvozUzezir);
    }
    void DeskSends(const desk::PacketWriter& packet) { Desk().PeerSend(packet.Bytes()); }
    void DeskSends(const std::string& bytes) { Desk().PeerSend(bytes); }

    // Payload order: value (U16), flags (U32), then the text.
    static desk::PacketWriter DeskInfo(uint32_t flags = 0, uint16_t value = 7,
                                       const std::string& text = "desk") {
        desk::PacketWriter p("DIRs");
        p.U16(value).U32(flags).Str(text);
        return p;
    }
    static desk::PacketWriter ConnectResponse(uint32_t code, uint32_t displayId = 0) {
        desk::PacketWriter p("CRsp");
        // Display id, result code, then a fixed U16 of 3; tests pass code 1 to reach the connected
        // state.
        p.U32(displayId).U32(code).U16(3);
        return p;
    }
    static desk::PacketWriter Gfx(const desk::GfxWriter& commands, uint8_t token = 0,
                                  uint32_t displayId = 0) {
        desk::PacketWriter p("DGfx");
        // The command bytes are length-prefixed after the display id and token.
        p.U32(displayId).U8(token).U32(static_cast<uint32_t>(commands.Bytes().size())).Raw(commands.Bytes());
        return p;
    }

    // Socket connected, desk info answered, display connected: state 5, with what was sent taken.
    void ConnectToDisplay(uint32_t deskFlags = 0) {
        Connect();
        Desk().PeerCompleteConnect(0);
        DeskSends(DeskInfo(deskFlags));
        DeskSends(ConnectResponse(1));
        // A failing ASSERT here only leaves this helper; the calling test keeps running.
        ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
        TakeSent();
    }

    // A frame with the given drawing commands between GFX_BEGIN and GFX_END, then GFX_STOP.
    void DrawFrame(const desk::GfxWriter& commands) {
        desk::GfxWriter batch;
        // Stop after End closes the batch, which DisplayPaint tests treat as the point the frame
        // is shown.
        batch.Begin().RawBytes(commands.Bytes()).End().Stop();
        DeskSends(Gfx(batch));
    }

    uint32_t SurfacePixel(int32_t x, int32_t y) const {
        return display.GetSurface()->GetBitmap().PixelAt(x, y);
    }
    uint32_t WindowPixel(int32_t x, int32_t y) const { return host->ClientPixels().PixelAt(x, y); }

    std::string LogText() const { return log.GetText(); }

    RecordingPlatform platform;
    CLog log;
    TestDisplay display;
    FakePage page{display};
    std::unique_ptr<platform::HeadlessWindowHost> host;

  private:
    int32_t m_clientWidth;
    int32_t m_clientHeight;
    // Bytes of the current stream already split into packets by TakeSent.
    size_t m_taken = 0;
};

// Window pixel where neither the surface nor an overlay has drawn.
constexpr uint32_t kBlackPixel = 0xFF000000u;

}  // namespace display_test
