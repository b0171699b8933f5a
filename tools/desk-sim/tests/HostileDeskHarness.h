#pragma once

// A misbehaving simulated desk against the monitor's own display window, in one process on the fake
// platform: the desk's writes are carried out in order on the virtual clock, pauses included, and after
// every step the harness notes the largest the monitor's buffers and store have been.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "DeskConversation.h"
#include "FakePlatform.h"
#include "MonitorSide.h"
#include "connection/DisplayWnd.h"
#include "platform/DrawContext.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteImageManager.h"

namespace hostile {

// The display window with the state text it shows.
class ProbedDisplay : public CDisplayWnd {
  public:
    std::string CurrentStateText() const { return DisplayStateText(GetState(), GetReason()).value_or(""); }
};

// The most each of the monitor's holdings has been since the desk connected.
struct Peaks {
    uint32_t receiveCapacity = 0;
    uint32_t receiveHeld = 0;
    uint32_t sendQueued = 0;
    size_t storeBytes = 0;
};

class HostileDeskTest : public ::testing::Test, public desksim::ConversationOutput, public CDisplayWndPage {
  protected:
    static constexpr int kWidth = 480;
    static constexpr int kHeight = 320;

    void Open(const std::string& scenarioName, bool resizable = false) {
        std::string error;
        scenario = desksim::MakeScenario(scenarioName, error);
        ASSERT_TRUE(scenario) << error;
        conversation = std::make_unique<desksim::DeskConversation>(
            desksim::DeskIdentity{"FOH Desk", "", resizable}, *scenario, *this, 1);
        display.SetLog(&log);
        display.m_pPage = this;
        host = std::make_unique<platform::HeadlessWindowHost>(display, kWidth, kHeight);
        display.SetRemoteSize(kWidth, kHeight, false);
        display.Connect("127.0.0.1", 8811, "", true);
        ASSERT_NE(platform.LastSocket(), nullptr);
        platform.LastSocket()->PeerCompleteConnect(0);
        Pump(1500);
    }
    void TearDown() override {
        if (host)
            display.Disconnect(true, "test over");
        host.reset();
    }

    // Carries bytes both ways while the virtual clock runs on in 10 ms steps; `each` runs after every step.
    template <typename Check>
    void Pump(uint64_t ms, Check each) {
        const uint64_t end = platform.NowMs() + ms;
        while (platform.NowMs() < end) {
            fake::FakeSocket* socket = platform.LastSocket();  // gone once the monitor ends the connection
            if (socket != nullptr && deskReading) {
                const std::string sent = socket->TakeSent();
                if (!sent.empty()) {
                    deskTook += sent;
                    if (deskAnswers)
                        conversation->OnBytes({reinterpret_cast<const uint8_t*>(sent.data()), sent.size()},
                                              platform.NowMs());
                }
            }
            while (socket != nullptr && !steps.empty() && RunFirstStep(*socket))
                Watch();
            platform.Advance(10);
            Watch();
            each();
        }
    }
    void Pump(uint64_t ms = 300) {
        Pump(ms, [] {});
    }

    void Tap(int x, int y) {
        display.OnLButtonDown(x, y);
        Pump(50);
        display.OnLButtonUp(x, y);
        Pump(50);
    }
    void Type(const std::string& text) {
        for (char c : text) {
            platform::KeyMessage message;
            message.kind = platform::KeyMessageKind::Char;
            message.code = static_cast<uint8_t>(c);
            display.PreTranslateKey(message);
        }
        Pump(50);
    }
    // The desk reads again: what the monitor could not send arrives now. A desk that does not answer only
    // collects it.
    void DeskReadsAgain(bool answers = true) {
        deskReading = true;
        deskAnswers = answers;
        if (fake::FakeSocket* socket = platform.LastSocket())
            socket->PeerReadyToSend(-1);
        Pump(50);
    }

    // The packets the desk took from the monitor so far; `fault` says where the stream stopped being whole.
    std::vector<monitorside::DeskPacket> PacketsTheDeskTook(std::string* fault) const {
        return monitorside::Cut({deskTook.begin(), deskTook.end()}, fault);
    }
    // How many requests of a type ("ImgM", "FntM") for an id the desk took.
    int RequestsFor(const std::string& type, uint32_t id) const {
        int count = 0;
        for (const auto& packet : PacketsTheDeskTook(nullptr))
            count += packet.type == type && wirecheck::U32(packet.bytes, 20) == id;
        return count;
    }
    int Count(const std::string& type) const {
        int count = 0;
        for (const auto& packet : PacketsTheDeskTook(nullptr))
            count += packet.type == type;
        return count;
    }

    bool LogSays(const std::string& text) const { return log.GetText().find(text) != std::string::npos; }

    // Whether the window shows the state text alone: black, the text in white centred in the window, in
    // the font the surface has selected (the last one the desk drew text with, or the default).
    bool ShowsStateText(const std::string& text) {
        const COffscreenMemDC* surface = display.GetSurface();
        if (surface == nullptr)
            return false;
        const platform::Bitmap& shown = host->ClientPixels();
        platform::Bitmap expected(shown.Width(), shown.Height());
        platform::DrawContext dc(expected);
        dc.SelectFont(surface->SelectedFont());
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.SetTextColor(0xFFFFFF);
        const platform::Rect rect = display.GetClientRect();
        const platform::Size extent = dc.GetTextExtent(text);
        dc.TextOut(rect.left + (rect.Width() - extent.width) / 2,
                   rect.top + (rect.Height() - extent.height) / 2, text, &rect);
        for (int32_t y = 0; y < shown.Height(); ++y) {
            for (int32_t x = 0; x < shown.Width(); ++x) {
                if (shown.PixelAt(x, y) != expected.PixelAt(x, y))
                    return false;
            }
        }
        return true;
    }
    int CountPixels(uint32_t pixel) const {
        const platform::Bitmap& shown = host->ClientPixels();
        return static_cast<int>(
            std::count(shown.Pixels(), shown.Pixels() + shown.Width() * shown.Height(), pixel));
    }

    // desksim::ConversationOutput
    void Write(desksim::WriteStep step) override { steps.push_back(std::move(step)); }
    void Record(const std::string&) override {}
    void Note(const std::string&) override {}
    // CDisplayWndPage
    void SetStatusIcon(int32_t status) override { statusIcons.push_back(status); }
    void ApplyResizableDisplay() override { display.SetRemoteSize(0, 0, true); }

    fake::FakePlatform platform;
    CLog log;
    ProbedDisplay display;
    std::unique_ptr<platform::HeadlessWindowHost> host;
    std::unique_ptr<desksim::Scenario> scenario;
    std::unique_ptr<desksim::DeskConversation> conversation;
    std::deque<desksim::WriteStep> steps;
    std::string deskTook;   // every byte the desk read from the monitor
    std::string deskWrote;  // every byte the desk wrote to the monitor
    bool deskReading = true;
    bool deskAnswers = true;
    bool deskClosed = false;
    uint64_t lastDeskWriteMs = 0;
    std::vector<int32_t> statusIcons;
    Peaks peaks;

  private:
    // Carries out the desk's next write once its pause has run; false while it still waits.
    bool RunFirstStep(fake::FakeSocket& socket) {
        desksim::WriteStep& step = steps.front();
        if (step.pauseBeforeMs > 0) {
            if (m_waitUntil == 0)
                m_waitUntil = platform.NowMs() + step.pauseBeforeMs;
            if (platform.NowMs() < m_waitUntil)
                return false;
            step.pauseBeforeMs = 0;
        }
        m_waitUntil = 0;
        const desksim::WriteStep taken = std::move(step);
        steps.pop_front();
        switch (taken.kind) {
            case desksim::WriteStep::Kind::Bytes:
                if (!deskClosed) {
                    lastDeskWriteMs = platform.NowMs();
                    deskWrote.append(taken.bytes.begin(), taken.bytes.end());
                    socket.PeerSend(taken.bytes);
                }
                break;
            case desksim::WriteStep::Kind::Close:
                deskClosed = true;
                socket.PeerClose(0);
                break;
            case desksim::WriteStep::Kind::Reset:
                deskClosed = true;
                socket.PeerClose(10054);
                break;
            case desksim::WriteStep::Kind::StopReading:
                deskReading = false;
                socket.SetSendLimit(0);
                break;
        }
        return true;
    }
    void Watch() {
        peaks.receiveCapacity =
            std::max(peaks.receiveCapacity, display.Connection().GetReceiveBuffer().m_nCapacity);
        peaks.receiveHeld = std::max(peaks.receiveHeld, display.Connection().GetReceiveBuffer().m_nLength);
        peaks.sendQueued = std::max(peaks.sendQueued, display.Connection().GetSendQueue().GetUsed());
        peaks.storeBytes = std::max(peaks.storeBytes, display.ImageManager().GetByteSize());
    }

    uint64_t m_waitUntil = 0;
};

}  // namespace hostile
