// Every hostile desk of the simulator against the monitor's display window on the fake platform: the
// monitor keeps running, shows the state the design gives, keeps its buffers and store within bounds
// while it happens, and its log says what happened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DemoScreen.h"
#include "GfxStream.h"
#include "HostileDeskHarness.h"

namespace {

using hostile::HostileDeskTest;
using State = CRemoteDisplay;

// Nothing the demo screen sends comes near this; a monitor that waited for an announced length, or kept
// bytes it could not place, would pass it.
constexpr uint32_t kReceiveBound = 256 * 1024;
constexpr uint32_t kSendQueueHolds = CRemoteDisplay::SEND_QUEUE_SIZE - 1;
// Magenta: what the hostile batches would paint over the whole screen, were they obeyed (the demo screen's
// spectrum has a few such pixels of its own).
constexpr uint32_t kMagentaPixel = 0xFFFF00FFu;

size_t DemoStoreBytes() {
    static const size_t bytes = [] {
        struct Normal : HostileDeskTest {
            void TestBody() override {}
            size_t StoreBytes() {
                Open("normal");
                return display.ImageManager().GetByteSize();
            }
        } normal;
        return normal.StoreBytes();
    }();
    return bytes;
}

struct MangledCase {
    const char* scenario;
    std::vector<const char*> logSays;  // beyond the connection's ordinary lines
};

class StreamMangler : public HostileDeskTest, public ::testing::WithParamInterface<MangledCase> {};

// Lying lengths, other versions, malformed batches and missing objects: the monitor stays connected,
// the demo screen is drawn and answers a tap and typing, and nothing is left lying in its buffers.
TEST_P(StreamMangler, LeavesTheMonitorConnectedWithNothingLeftOver) {
    const MangledCase& c = GetParam();
    const size_t storeBytes = DemoStoreBytes();
    Open(c.scenario);
    const desksim::Rect button = conversation->Screen()->Layout().buttons.at(3);
    Tap(button.left + 4, button.top + 4);
    Type("Go 5");
    Pump(1500);

    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED) << log.GetText();
    EXPECT_EQ(display.CurrentStateText(), "") << "the remote screen shows, no state text";
    EXPECT_EQ(conversation->Screen()->TypedText(), "Go 5");
    EXPECT_TRUE(conversation->Screen()->ButtonLit(3));
    EXPECT_GE(display.GetFramesShown(), 3u);
    EXPECT_LT(CountPixels(kMagentaPixel), 100) << "a hostile batch painted the screen";

    EXPECT_LT(peaks.receiveCapacity, kReceiveBound);
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u) << "bytes left in the receive buffer";
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 0u);
    EXPECT_EQ(display.ImageManager().GetByteSize(), storeBytes);
    EXPECT_EQ(display.ImageManager().GetImageCount(), desksim::DemoScreen::ImageIds().size());
    EXPECT_EQ(display.ImageManager().GetFontCount(), desksim::DemoScreen::FontIds().size());

    EXPECT_TRUE(LogSays("Status changed to Connected - ()"));
    EXPECT_FALSE(LogSays("Disconnected"));
    for (const char* line : c.logSays)
        EXPECT_TRUE(LogSays(line)) << line << "\n" << log.GetText();
    std::string fault;
    PacketsTheDeskTook(&fault);
    EXPECT_EQ(fault, "") << "what the monitor sent is whole packets";
}

INSTANTIATE_TEST_SUITE_P(HostileScenarios, StreamMangler,
                         ::testing::Values(MangledCase{"huge-length", {}}, MangledCase{"short-length", {}},
                                           MangledCase{"bad-version", {}},
                                           // The odd batch draws text in a font id no desk uploads.
                                           MangledCase{"bad-gfx", {"Font Not Found -1"}},
                                           MangledCase{"never-uploaded-ids",
                                                       {"Image Not Found 900", "Image Not Found 901",
                                                        "Font Not Found 900"}},
                                           MangledCase{"garbage-between-packets", {}}),
                         [](const auto& info) {
                             std::string name = info.param.scenario;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// Each command naming an object that never comes asks for it once, every frame, for as long as frames
// come; nothing is kept for the objects that are asked for.
TEST_F(HostileDeskTest, NeverUploadedIdsAreAskedForOncePerCommandAndNothingGrows) {
    Open("never-uploaded-ids", true);
    const std::vector<uint8_t> namingBatch = scenario->BatchesBeforeFrame().at(0);
    for (int i = 0; i < 12; ++i) {
        host->Resize(kWidth - 8 * (i % 2), kHeight);
        Pump(900);
    }
    Pump(1000);

    int namingBatches = 0;
    std::string fault;
    for (const auto& packet : monitorside::Cut({deskWrote.begin(), deskWrote.end()}, &fault))
        namingBatches += packet.type == "DGfx" && packet.Commands() == namingBatch;
    ASSERT_EQ(fault, "");
    EXPECT_GE(namingBatches, 10) << "a full frame after each size change";
    EXPECT_EQ(RequestsFor("ImgM", 900), namingBatches);
    EXPECT_EQ(RequestsFor("ImgM", 901), namingBatches);
    EXPECT_EQ(RequestsFor("FntM", 900), namingBatches);
    EXPECT_EQ(Count("ImgM") + Count("FntM"), 3 * namingBatches) << "nothing else was asked for";

    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_EQ(display.ImageManager().GetImageCount(), desksim::DemoScreen::ImageIds().size());
    EXPECT_EQ(display.ImageManager().GetFontCount(), desksim::DemoScreen::FontIds().size());
    EXPECT_LT(peaks.receiveCapacity, kReceiveBound);
    EXPECT_LE(log.GetText().size(), CLog::LOG_MAX_CHARS);
    EXPECT_TRUE(LogSays("Image Not Found 900"));
}

struct ClosedCase {
    const char* scenario;
    const char* logSays;
    uint64_t framesBefore;
};

class DeskGoesAway : public HostileDeskTest, public ::testing::WithParamInterface<ClosedCase> {};

// A desk that closes or resets the stream: the design only logs it, and the receive time-out ends the
// connection 20 s after the desk was last heard. Until then nothing of the cut-off packet is used.
TEST_P(DeskGoesAway, TheReceiveTimeOutEndsTheConnection) {
    const ClosedCase& c = GetParam();
    Open(c.scenario);
    ASSERT_TRUE(deskClosed);
    EXPECT_TRUE(LogSays(c.logSays)) << log.GetText();
    EXPECT_EQ(display.GetFramesShown(), c.framesBefore);

    Pump(lastDeskWriteMs + 19900 - platform.NowMs());
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED) << "still within the time-out";
    EXPECT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_RED);
    EXPECT_LT(display.Connection().GetReceiveBuffer().m_nLength, 64u * 1024)
        << "the cut-off part waits, bounded";

    Pump(200);
    ASSERT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "No ping for 20 seconds");
    EXPECT_TRUE(ShowsStateText("Disconnected. (No ping for 20 seconds)"));
    EXPECT_TRUE(LogSays("Status changed to Disconnected - (No ping for 20 seconds)"));
    EXPECT_TRUE(platform.Sockets().empty()) << "the socket is gone";
    EXPECT_EQ(platform.ActiveTimerCount(), 0u) << "the tick stopped";
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
    EXPECT_EQ(display.ImageManager().GetImageCount(), 0u);
    EXPECT_EQ(display.ImageManager().GetByteSize(), 0u);
    EXPECT_LT(peaks.receiveCapacity, kReceiveBound);
}

INSTANTIATE_TEST_SUITE_P(HostileScenarios, DeskGoesAway,
                         ::testing::Values(ClosedCase{"close-mid-packet", "CRemoteDisplay::OnClose(0)", 0},
                                           ClosedCase{"reset", "CRemoteDisplay::OnClose(10054)", 1}),
                         [](const auto& info) {
                             std::string name = info.param.scenario;
                             for (char& c : name)
                                 if (c == '-')
                                     c = '_';
                             return name;
                         });

// A desk that reads nothing more after its first frame: the monitor's pings, touches and keys back up in
// its send queue, which fills and then drops whole packets; what was queued reaches the desk whole once it
// reads again.
TEST_F(HostileDeskTest, ADeskThatStopsReadingFillsTheSendQueueWithWholePacketsOnly) {
    Open("stop-reading");
    ASSERT_FALSE(deskReading);
    for (int i = 0; i < 400; ++i) {
        display.OnLButtonDown(10 + i % 50, 20);
        display.OnMouseMove(11 + i % 50, 21);
        display.OnLButtonUp(12 + i % 50, 22);
        platform::KeyMessage key;
        key.kind = platform::KeyMessageKind::Char;
        key.code = 'x';
        display.PreTranslateKey(key);
        Pump(10);
    }
    // Touches and keys are 29 bytes each: the queue is full when less than that is free.
    EXPECT_GT(peaks.sendQueued, kSendQueueHolds - 29) << "the queue filled";
    EXPECT_LE(peaks.sendQueued, kSendQueueHolds);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);

    const size_t before = deskTook.size() + platform.LastSocket()->Sent().size();
    DeskReadsAgain(false);
    std::string fault;
    PacketsTheDeskTook(&fault);
    EXPECT_EQ(fault, "") << "only whole packets were queued";
    EXPECT_EQ(deskTook.size() - before, peaks.sendQueued) << "what the queue held, and no more";
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 0u);

    // The desk never spoke again: the receive time-out ends it.
    Pump(20000);
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(display.GetReason(), "No ping for 20 seconds");
    EXPECT_TRUE(ShowsStateText("Disconnected. (No ping for 20 seconds)"));
}

// A desk that stops reading and floods the monitor with frames naming 64 missing images each: 25600
// requests for a queue of 16383 bytes. The monitor keeps drawing every frame, stays connected, and
// neither its queue nor anything else grows past its bound.
TEST_F(HostileDeskTest, AFloodOfMissingIdRequestsIsDroppedWholeAndNothingGrows) {
    Open("missing-id-flood:400");
    Pump(2000, [this] { ASSERT_EQ(display.GetState(), State::STATE_CONNECTED); });
    ASSERT_FALSE(deskReading);
    EXPECT_EQ(display.GetFramesShown(), 401u);
    EXPECT_EQ(peaks.sendQueued, kSendQueueHolds - kSendQueueHolds % 24) << "full of 24-byte requests";
    EXPECT_LT(peaks.receiveCapacity, kReceiveBound);
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
    EXPECT_EQ(display.ImageManager().GetImageCount(), desksim::DemoScreen::ImageIds().size());
    EXPECT_LE(log.GetText().size(), CLog::LOG_MAX_CHARS);
    EXPECT_TRUE(LogSays("Image Not Found 1063"));

    const size_t before = deskTook.size() + platform.LastSocket()->Sent().size();
    DeskReadsAgain();
    std::string fault;
    PacketsTheDeskTook(&fault);
    EXPECT_EQ(fault, "");
    EXPECT_EQ(deskTook.size() - before, peaks.sendQueued) << "what the queue held, and no more";
    // The monitor sends again: a tap reaches the desk.
    const int touchesBefore = Count("DTch");
    Tap(100, 100);
    EXPECT_EQ(Count("DTch"), touchesBefore + 2);
}

// Uploads arriving 64 bytes at a time, a quarter of a second apart, take more than 30 s: every piece
// counts as the desk being heard, so the connection stays up and green, the upload box shows meanwhile,
// and the screen arrives whole at the end.
TEST_F(HostileDeskTest, AnUploadTrickledOverHalfAMinuteKeepsTheConnectionUp) {
    Open("trickled-upload:250");
    const uint64_t start = platform.NowMs();
    bool boxShown = false;
    uint64_t screenAt = 0;
    Pump(120000, [&] {
        ASSERT_EQ(display.GetState(), State::STATE_CONNECTED) << log.GetText();
        ASSERT_EQ(display.GetConnectionStatus(), State::CONNECTION_STATUS_GREEN);
        boxShown = boxShown || display.Surface().IsUploadIndicatorShown();
        if (screenAt == 0 && display.GetFramesShown() > 0)
            screenAt = platform.NowMs();
    });
    EXPECT_TRUE(boxShown);
    ASSERT_NE(screenAt, 0u);
    EXPECT_GT(screenAt - start, 30000u) << "the trickle took longer than the receive time-out";
    EXPECT_EQ(Count("ImgM") + Count("FntM"), 0) << "every upload arrived whole";
    EXPECT_EQ(display.ImageManager().GetImageCount(), desksim::DemoScreen::ImageIds().size());
    EXPECT_EQ(display.ImageManager().GetFontCount(), desksim::DemoScreen::FontIds().size());
    EXPECT_LT(peaks.receiveCapacity, kReceiveBound);
    EXPECT_FALSE(LogSays("Status changed to Disconnected"));
}

// Pieces 6 s apart: the lamp turns red between them and back when one comes, but a partly arrived upload
// never lets the receive time-out end the connection.
TEST_F(HostileDeskTest, PiecesFarApartTurnTheLampRedButNeverEndTheConnection) {
    Open("trickled-upload:6000");
    Pump(90000, [&] { ASSERT_EQ(display.GetState(), State::STATE_CONNECTED) << log.GetText(); });
    const auto red = std::count(statusIcons.begin(), statusIcons.end(), State::CONNECTION_STATUS_RED);
    const auto green = std::count(statusIcons.begin(), statusIcons.end(), State::CONNECTION_STATUS_GREEN);
    EXPECT_GE(red, 10);
    EXPECT_GE(green, 10);
    EXPECT_TRUE(LogSays("Connection Status change to 3"));
    EXPECT_FALSE(LogSays("No ping"));
}

}  // namespace
