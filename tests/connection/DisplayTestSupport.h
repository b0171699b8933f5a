#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DeskPackets.h"
#include "FakePlatform.h"
#include "connection/DisplayWnd.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteImageManager.h"

namespace display_test {

// Everything the monitor's sockets send, kept beyond the sockets' lives (a socket is deleted when its
// connection ends), with the moment each socket was closed.
class RecordingPlatform : public fake::FakePlatform {
  public:
    struct Stream {
        std::string sent;
        bool closed = false;
        size_t sentBeforeClose = 0;
        // Bytes the socket still takes before it refuses with would-block; -1: no limit.
        int64_t sendBudget = -1;
    };
    std::vector<std::shared_ptr<Stream>> streams;

    std::unique_ptr<platform::SocketDriver> CreateSocketDriver(platform::SocketEvents& events) override {
        auto stream = std::make_shared<Stream>();
        streams.push_back(stream);
        return std::make_unique<RecordingDriver>(FakePlatform::CreateSocketDriver(events), stream);
    }

  private:
    class RecordingDriver : public platform::SocketDriver {
      public:
        RecordingDriver(std::unique_ptr<platform::SocketDriver> inner, std::shared_ptr<Stream> stream)
            : m_inner(std::move(inner)), m_stream(std::move(stream)) {}
        bool Open(platform::SocketType type) override { return m_inner->Open(type); }
        bool SetReuseAddress() override { return m_inner->SetReuseAddress(); }
        bool SetBroadcast() override { return m_inner->SetBroadcast(); }
        bool Bind(uint16_t port, const std::string& address) override { return m_inner->Bind(port, address); }
        bool Connect(const std::string& host, uint16_t port) override { return m_inner->Connect(host, port); }
        int Send(const void* data, int count) override {
            if (m_stream->sendBudget == 0 && count > 0) {
                m_inner->SetLastError(platform::kSocketWouldBlock);
                return -1;
            }
            if (m_stream->sendBudget > 0)
                count = static_cast<int>(std::min<int64_t>(count, m_stream->sendBudget));
            const int sent = m_inner->Send(data, count);
            if (sent > 0 && m_stream->sendBudget > 0)
                m_stream->sendBudget -= sent;
            if (sent > 0)
                m_stream->sent.append(static_cast<const char*>(data), static_cast<size_t>(sent));
            return sent;
        }
        int SendTo(const void* data, int count, const std::string& address, uint16_t port) override {
            return m_inner->SendTo(data, count, address, port);
        }
        int Receive(void* buffer, int capacity) override { return m_inner->Receive(buffer, capacity); }
        int ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) override {
            return m_inner->ReceiveFrom(buffer, capacity, address, port);
        }
        void Close() override {
            if (!m_stream->closed && m_inner->IsOpen()) {
                m_stream->closed = true;
                m_stream->sentBeforeClose = m_stream->sent.size();
            }
            m_inner->Close();
        }
        int LastError() const override { return m_inner->LastError(); }
        void SetLastError(int error) override { m_inner->SetLastError(error); }
        uint16_t LocalPort() const override { return m_inner->LocalPort(); }
        bool IsOpen() const override { return m_inner->IsOpen(); }

      private:
        std::unique_ptr<platform::SocketDriver> m_inner;
        std::shared_ptr<Stream> m_stream;
    };
};

// The display window with its inner state open to the tests.
class TestDisplay : public CDisplayWnd {
  public:
    using CRemoteDisplay::m_bAutoSize;
    using CRemoteDisplay::m_bInFrame;
    using CRemoteDisplay::m_bMouseCaptured;
    using CRemoteDisplay::m_bRedrawPending;
    using CRemoteDisplay::m_bTouchDown;
    using CRemoteDisplay::m_bUploadIndicator;
    using CRemoteDisplay::m_nDeskFlags;
    using CRemoteDisplay::m_nDisplayX;
    using CRemoteDisplay::m_nDisplayY;
    using CRemoteDisplay::m_nExpectedPing;
    using CRemoteDisplay::m_nPingSeq;
    using CRemoteDisplay::m_nRemoteValue;
    using CRemoteDisplay::m_nResizeDelay;
    using CRemoteDisplay::m_nStatusHold;
    using CRemoteDisplay::m_nTimerId;
    using CRemoteDisplay::m_nUploadDelay;
    using CRemoteDisplay::m_Palette;
    using CRemoteDisplay::m_pImageManager;
    using CRemoteDisplay::m_receiveBuffer;
    using CRemoteDisplay::m_sendQueue;
    using CRemoteDisplay::m_strDeskInfo;
    using CRemoteDisplay::m_strPassword;
    using CRemoteDisplay::m_SystemFonts;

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
    explicit DisplayFixture(int32_t clientWidth = 1024, int32_t clientHeight = 768)
        : m_clientWidth(clientWidth), m_clientHeight(clientHeight) {}

    void SetUp() override {
        display.SetLog(&log);
        display.m_pPage = &page;
        host = std::make_unique<platform::HeadlessWindowHost>(display, m_clientWidth, m_clientHeight);
        display.SetRemoteSize(m_clientWidth, m_clientHeight, false);
    }
    void TearDown() override { host.reset(); }

    fake::FakeSocket& Desk() {
        fake::FakeSocket* socket = platform.LastSocket();
        EXPECT_NE(socket, nullptr);
        return *socket;
    }
    RecordingPlatform::Stream& Stream(size_t index = SIZE_MAX) {
        return *(index == SIZE_MAX ? platform.streams.back() : platform.streams.at(index));
    }
    // Packets the monitor sent on the current stream since the last call.
    std::vector<desk::SentPacket> TakeSent() {
        std::string rest;
        std::string& sent = Stream().sent;
        auto packets = desk::SplitPackets(sent.substr(m_taken), &rest);
        m_taken = sent.size() - rest.size();
        return packets;
    }
    std::vector<std::string> TakeSentTypes() { return desk::Types(TakeSent()); }

    void Connect(const std::string& password = {}, bool bVovuvozUzezir = false) {
        m_taken = 0;
        display.Connect(kDeskAddress, kDeskPort, password, bVovuvozUzezir);
    }
    void DeskSends(const desk::PacketWriter& packet) { Desk().PeerSend(packet.Bytes()); }
    void DeskSends(const std::string& bytes) { Desk().PeerSend(bytes); }

    static desk::PacketWriter DeskInfo(uint32_t flags = 0, uint16_t value = 7,
                                       const std::string& text = "desk") {
        desk::PacketWriter p("DIRs");
        p.U16(value).U32(flags).Str(text);
        return p;
    }
    static desk::PacketWriter ConnectResponse(uint32_t code, uint32_t displayId = 0) {
        desk::PacketWriter p("CRsp");
        p.U32(displayId).U32(code).U16(3);
        return p;
    }
    static desk::PacketWriter Gfx(const desk::GfxWriter& commands, uint8_t token = 0,
                                  uint32_t displayId = 0) {
        desk::PacketWriter p("DGfx");
        p.U32(displayId).U8(token).U32(static_cast<uint32_t>(commands.Bytes().size())).Raw(commands.Bytes());
        return p;
    }

    // Socket connected, desk info answered, display connected: state 5, with what was sent taken.
    void ConnectToDisplay(uint32_t deskFlags = 0) {
        Connect();
        Desk().PeerCompleteConnect(0);
        DeskSends(DeskInfo(deskFlags));
        DeskSends(ConnectResponse(1));
        ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
        TakeSent();
    }

    // A frame with the given drawing commands between GFX_BEGIN and GFX_END, then GFX_STOP.
    void DrawFrame(const desk::GfxWriter& commands) {
        desk::GfxWriter batch;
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
    size_t m_taken = 0;
};

constexpr uint32_t kBlackPixel = 0xFF000000u;

}  // namespace display_test
