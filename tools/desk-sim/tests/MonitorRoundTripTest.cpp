// The simulator's conversation against the monitor's own display window, on the fake platform: what the
// desk composes must come out on the monitor's screen pixel for pixel, whatever the scenario does to the
// bytes on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DemoPictures.h"
#include "DemoScreen.h"
#include "DeskConversation.h"
#include "FakePlatform.h"
#include "connection/DisplayWnd.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/Log.h"

namespace {

using namespace desksim;

// Builds the opaque 0xAARRGGBB word the host bitmap holds, so expected colours compare directly
// with At(). For example, Rgb{255, 0, 0} gives 0xFFFF0000.
uint32_t Pixel(Rgb colour) {
    return 0xFF000000u | colour.red << 16 | colour.green << 8 | colour.blue;
}
// Looks the named colour up in the demo palette.
uint32_t Pixel(DemoColour colour) {
    return Pixel(DemoPalette()[colour]);
}

// The fixture is three things at once: the test, the conversation's output (queueing its writes
// and keeping its records) and the display's page. Both the desk and the monitor therefore talk to
// this one object.
class SimulatedDeskAndMonitor : public ::testing::Test, public ConversationOutput, public CDisplayWndPage {
  protected:
    // Sets up one desk-monitor session: a fresh scenario and conversation, the display attached to
    // a headless host of the given size, a connect with the given password, the fake peer's
    // completion, and 1500 ms of pumping. A failed ASSERT here returns only from Open, so the
    // calling test carries on.
    void Open(int width, int height, const std::string& scenarioName = "normal",
              DeskIdentity identity = {"FOH Desk", "", false}, const std::string& password = "") {
        std::string error;
        scenario = MakeScenario(scenarioName, error);
        ASSERT_TRUE(scenario) << error;
        conversation = std::make_unique<DeskConversation>(identity, *scenario, *this, 1);
        display.SetLog(&log);
        display.m_pPage = this;
        host = std::make_unique<platform::HeadlessWindowHost>(display, width, height);
        display.SetRemoteSize(width, height, false);
        display.Connect("127.0.0.1", 8811, password, false);
        // The monitor creates its socket inside Connect, so the fake platform's last socket is the
        // one to drive.
        socket = platform.LastSocket();
        ASSERT_NE(socket, nullptr);
        socket->PeerCompleteConnect(0);
        // Long enough for the monitor to take its "Receiving Image Data..." box down again.
        Pump(1500);
    }
    // Tests call this themselves before reopening. Resetting host makes the later automatic call
    // skip the disconnect unless a new session was opened.
    void TearDown() override {
        if (host)
            display.Disconnect(true, "test over");
        host.reset();
    }

    // Carries bytes both ways, one write at a time, while the virtual clock runs on.
    void Pump(uint64_t ms = 300) {
        // Runs in steps of 10 ms, so Pump(1500) runs 150 rounds. Within a round, monitor bytes go
        // to the desk first, then every queued desk write goes to the monitor, then the clock
        // advances.
        for (uint64_t elapsed = 0; elapsed < ms; elapsed += 10) {
            // The monitor deletes its socket when the connection ends.
            socket = platform.LastSocket();
            if (!socket) {
                platform.Advance(10);
                continue;
            }
            // Takes whatever the monitor wrote since the last round, so each byte is delivered to
            // the desk once.
            const std::string sent = socket->TakeSent();
            if (!sent.empty()) {
                conversation->OnBytes({reinterpret_cast<const uint8_t*>(sent.data()), sent.size()},
                                      platform.NowMs());
            }
            // Desk writes are delivered in the order they were made. Byte steps are sent to the
            // monitor; Close and Reset steps end the connection from the peer side and differ only
            // in the code given to PeerClose.
            while (!steps.empty()) {
                const WriteStep step = std::move(steps.front());
                steps.erase(steps.begin());
                if (step.kind == WriteStep::Kind::Bytes)
                    socket->PeerSend(step.bytes);
                if (step.kind == WriteStep::Kind::Close)
                    socket->PeerClose(0);
                if (step.kind == WriteStep::Kind::Reset)
                    socket->PeerClose(10054);
            }
            platform.Advance(10);
        }
    }

    // Reads the monitor's window pixel from the headless host as 0xAARRGGBB.
    uint32_t At(int x, int y) const { return host->ClientPixels().PixelAt(x, y); }
    // The layout the desk's screen was composed for, which supplies the coordinates the tests
    // check.
    const DemoLayout& Layout() const { return conversation->Screen()->Layout(); }
    // Counts record lines containing "type":"<type>", one per line however often it appears. For
    // example, Count("DPng") counts the lines that contain "type":"DPng".
    int Count(const std::string& type) const {
        int count = 0;
        for (const auto& line : records)
            count += line.find("\"type\":\"" + type + "\"") != std::string::npos;
        return count;
    }
    // Copies Width × Height pixels from the start of Pixels() as one block, so two screenshots of
    // the same size compare index by index.
    std::vector<uint32_t> Screenshot() const {
        const platform::Bitmap& pixels = host->ClientPixels();
        return {pixels.Pixels(), pixels.Pixels() + pixels.Width() * pixels.Height()};
    }
    // Each char is cast through uint8_t so bytes above 127 are not sign-extended into the key
    // code. One 50 ms pump after the whole string carries the key messages on.
    void Type(const std::string& text) {
        for (char c : text) {
            platform::KeyMessage message;
            message.kind = platform::KeyMessageKind::Char;
            message.code = static_cast<uint8_t>(c);
            display.PreTranslateKey(message);
        }
        Pump(50);
    }
    // A touch at one point: press, let the desk answer, release, let it answer.
    void Tap(int x, int y) {
        display.OnLButtonDown(x, y);
        Pump(50);
        display.OnLButtonUp(x, y);
        Pump(50);
    }

    // Queues the desk's writes for Pump to deliver, so nothing reaches the monitor outside a pump
    // round.
    void Write(WriteStep step) override { steps.push_back(std::move(step)); }
    void Record(const std::string& line) override { records.push_back(line); }
    void Note(const std::string&) override {}
    void SetStatusIcon(int32_t) override {}
    // When the monitor asks for a resizable display, sets the remote size to 0 by 0 with the
    // resizable flag on.
    void ApplyResizableDisplay() override { display.SetRemoteSize(0, 0, true); }

    fake::FakePlatform platform;
    CLog log;
    CDisplayWnd display;
    std::unique_ptr<platform::HeadlessWindowHost> host;
    // Not owned; fetched again each Pump round because the monitor deletes its socket when the
    // connection ends.
    fake::FakeSocket* socket = nullptr;
    std::unique_ptr<Scenario> scenario;
    std::unique_ptr<DeskConversation> conversation;
    // Desk writes waiting, first in first out, for the next Pump round.
    std::vector<WriteStep> steps;
    // Lines the conversation records, read by Count and the DGCp check; Open does not clear them.
    std::vector<std::string> records;
};

TEST_F(SimulatedDeskAndMonitor, TheDemoScreenArrivesWholeWithNothingMissing) {
    Open(1024, 768);
    // The state is asserted first because every pixel check below needs a connected session; the
    // log is printed on failure.
    ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED) << log.GetText();
    EXPECT_EQ(Count("ImgM") + Count("FntM"), 0) << "every upload was taken";
    // Expects exactly one DGCp record, and its line must show token 1 as expected.
    ASSERT_EQ(Count("DGCp"), 1);
    for (const std::string& line : records) {
        if (line.find("DGCp") != std::string::npos) {
            EXPECT_NE(line.find("\"token\":1,\"expected\":true"), std::string::npos) << line;
        }
    }

    // Samples one pixel of each part of the 1024×768 demo screen, starting with the middle of the
    // title bar, its left accent and the rule at y = 27.
    EXPECT_EQ(At(512, 4), Pixel(kTitleBar));
    EXPECT_EQ(At(1, 4), Pixel(kTitleAccent));
    EXPECT_EQ(At(512, 27), Pixel(kButtonBorder)) << "the line under the title";
    // The background tile: its opaque diamonds in the right margin, the half-transparent ring around them
    // showing the background, as every pixel whose alpha is not 255 must.
    EXPECT_EQ(At(1020, 300), Pixel(Rgb{44, 50, 64}));
    EXPECT_EQ(At(1020, 303), Pixel(kBodyBackground));
    EXPECT_EQ(At(1017, 300), Pixel(kBodyBackground));

    // Button 2: its top-left corner is border, a pixel just inside its bottom-left corner is face,
    // and a point near its top-right is the unlit LED.
    const Rect button = Layout().buttons.at(2);
    EXPECT_EQ(At(button.left, button.top), Pixel(kButtonBorder));
    EXPECT_EQ(At(button.left + 2, button.bottom - 3), Pixel(kButtonFace));
    EXPECT_EQ(At(button.right - 5, button.top + 4), Pixel(kLedOff));

    // The spectrum's top corners are pure red, and the middle of its bottom row is white.
    const Rect spectrum = Layout().spectrum;
    EXPECT_EQ(At(spectrum.left, spectrum.top), Pixel(Rgb{255, 0, 0}));
    EXPECT_EQ(At(spectrum.right - 1, spectrum.top), Pixel(Rgb{255, 0, 0}));
    EXPECT_EQ(At(spectrum.left + spectrum.Width() / 2, spectrum.bottom - 1), Pixel(Rgb{255, 255, 255}));

    const FaderStrip& fader = Layout().faders.at(0);
    // Fader 0: the pixel just above the knob centre for level 80 is knob colour, the bottom of the
    // track is fill and its top is unfilled track.
    EXPECT_EQ(At(fader.strip.left + 3, fader.KnobCentre(80) - 1), Pixel(kFaderKnob));
    EXPECT_EQ(At(fader.track.left + 2, fader.track.bottom - 1), Pixel(kFaderFill));
    EXPECT_EQ(At(fader.track.left + 2, fader.track.top + 1), Pixel(kFaderTrack));
}

TEST_F(SimulatedDeskAndMonitor, TheRunLengthPictureShowsPixelForPixelAtItsScale) {
    Open(1024, 768);
    const Rect picture = Layout().picture;
    const IndexedPicture stage = StagePicture();
    // The picture is the stage image scaled by an integer factor, so its width must be an exact
    // multiple. For example, a picture three times the stage's width gives scale 3.
    const int scale = picture.Width() / stage.width;
    ASSERT_GE(scale, 1);
    ASSERT_EQ(picture.Width(), stage.width * scale);
    int wrong = 0;
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // Integer division maps each screen pixel back to its source pixel, so every scale ×
            // scale block must show the palette colour of one index. Mismatches are counted so a
            // single total is reported.
            const uint8_t index = stage.indices[static_cast<size_t>(y / scale) * stage.width + x / scale];
            wrong += At(picture.left + x, picture.top + y) != Pixel(stage.palette[index]);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SimulatedDeskAndMonitor, TypedTextIsDrawnInTheUploadedFontExactly) {
    Open(1024, 768);
    Type("A");
    ASSERT_EQ(conversation->Screen()->TypedText(), "A");
    const Rect inner = Layout().commandLine.Inset(1);
    const PixelFont font(2);
    // The typed text starts after a 4-pixel margin, the "CMD>" prompt in the scale-1 font and a
    // 6-pixel gap, and is centred vertically by the scale-2 font's height. Every pixel of the 'A'
    // cell must be text or field background, and the cursor must sit right after its advance.
    const int textX = inner.left + 4 + PixelFont(1).TextWidth("CMD>") + 6;
    const int textY = inner.top + (inner.Height() - font.Height()) / 2;
    for (int row = 0; row < font.Height(); ++row) {
        for (int column = 0; column < font.Advance('A'); ++column) {
            const uint32_t expected = Pixel(font.Ink('A', column, row) ? kFieldText : kFieldBackground);
            EXPECT_EQ(At(textX + column, textY + row), expected) << column << "," << row;
        }
    }
    EXPECT_EQ(At(textX + font.Advance('A'), textY), Pixel(kCursor));
}

TEST_F(SimulatedDeskAndMonitor, TouchesComeBackAsHighlightsLampsAndFaderMoves) {
    Open(1024, 768);
    const Rect button = Layout().buttons.at(6);
    // Touches 4 pixels inside button 6's bottom-left corner. The face turns pressed while held,
    // then returns to face colour with its LED lit after release.
    display.OnLButtonDown(button.left + 4, button.bottom - 4);
    Pump(50);
    EXPECT_EQ(At(button.left + 2, button.bottom - 3), Pixel(kButtonPressed));
    display.OnLButtonUp(button.left + 4, button.bottom - 4);
    Pump(50);
    EXPECT_EQ(At(button.left + 2, button.bottom - 3), Pixel(kButtonFace));
    EXPECT_EQ(At(button.right - 5, button.top + 4), Pixel(kLedOn));

    const FaderStrip& fader = Layout().faders.at(3);
    const int x = fader.strip.left + 3;
    // Drags fader 3's knob from level 90 to level 10. The desk must end at 10, draw the knob
    // there, and leave the height of level 35 as empty track.
    display.OnLButtonDown(x, fader.KnobCentre(90));
    Pump(50);
    display.OnMouseMove(x, fader.KnobCentre(10));
    Pump(50);
    display.OnLButtonUp(x, fader.KnobCentre(10));
    Pump(50);
    EXPECT_EQ(conversation->Screen()->FaderLevel(3), 10);
    EXPECT_EQ(At(x, fader.KnobCentre(10) - 1), Pixel(kFaderKnob));
    EXPECT_EQ(At(fader.track.left + 2, fader.KnobCentre(35)), Pixel(kFaderTrack));
    // At least five touches were sent: button down and up, then fader down, move and up.
    EXPECT_GE(Count("DTch"), 5);
}

TEST_F(SimulatedDeskAndMonitor, TheSmallModeScreenShowsToo) {
    // The 480×320 screen must connect with no missing uploads and draw the title bar and a button
    // face.
    Open(480, 320);
    ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
    EXPECT_EQ(Count("ImgM") + Count("FntM"), 0);
    EXPECT_EQ(At(240, 3), Pixel(kTitleBar));
    const Rect button = Layout().buttons.at(0);
    EXPECT_EQ(At(button.left + 2, button.bottom - 3), Pixel(kButtonFace));
}

TEST_F(SimulatedDeskAndMonitor, AResizableDeskFollowsTheWindow) {
    Open(1024, 768, "normal", {"FOH Desk", "", true});
    ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
    // Resizing the host window must lead the monitor to send DRSz and the desk to compose a whole
    // new 800×600 screen within 800 ms.
    host->Resize(800, 600);
    Pump(800);
    EXPECT_GE(Count("DRSz"), 1);
    ASSERT_EQ(Layout().width, 800);
    EXPECT_EQ(Layout().height, 600);
    EXPECT_EQ(Count("ImgM") + Count("FntM"), 0);
    EXPECT_EQ(At(795, 4), Pixel(kTitleBar));
    const Rect spectrum = Layout().spectrum;
    EXPECT_EQ(At(spectrum.right - 1, spectrum.top), Pixel(Rgb{255, 0, 0}))
        << "the spectrum made for the new size";
}

// Scenarios that mangle the bytes, or add what a monitor must ignore, end on the very same screen.
class ScenarioEndsOnTheSameScreen : public SimulatedDeskAndMonitor,
                                    public ::testing::WithParamInterface<const char*> {};

TEST_P(ScenarioEndsOnTheSameScreen, AsTheNormalDesk) {
    // A reference run with the normal scenario gives the expected pixels. The same input under the
    // parameter scenario must then produce an identical 480×320 screen and still be connected.
    Open(480, 320);
    Type("Go 5");
    Pump(1500);
    const std::vector<uint32_t> expected = Screenshot();
    // Ends the first session so the second Open starts a fresh desk and connect on the same
    // display and platform.
    TearDown();

    Open(480, 320, GetParam());
    Type("Go 5");
    Pump(1500);
    ASSERT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED) << log.GetText();
    const std::vector<uint32_t> actual = Screenshot();
    size_t differing = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        differing += expected[i] != actual[i];
    EXPECT_EQ(differing, 0u);
}

INSTANTIATE_TEST_SUITE_P(ByteManglers, ScenarioEndsOnTheSameScreen,
                         ::testing::Values("split-writes", "garbage-between-packets", "huge-length",
                                           "short-length", "bad-version", "bad-gfx", "never-uploaded-ids",
                                           "lazy-uploads"),
                         [](const auto& info) {
                             // gtest test names may hold only letters, digits and underscores, so
                             // each hyphen in a scenario name becomes an underscore; for example,
                             // split-writes becomes split_writes.
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-')
                                     c = '_';
                             }
                             return name;
                         });

TEST_F(SimulatedDeskAndMonitor, NoDeskInfoStillConnectsAfterTheMonitorsWait) {
    Open(480, 320, "no-desk-info");
    // After Open's 1500 ms the monitor is still waiting for desk info; 3200 ms later, 4700 ms
    // after the connect, it has connected without it.
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_GET_DESK_INFO);
    Pump(3200);
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
}

TEST_F(SimulatedDeskAndMonitor, RefusalsEndInTheirStates) {
    // Three sessions in turn: a desk that refuses, a wrong password and the right one, each opened
    // after the previous one was torn down.
    Open(480, 320, "refuse");
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECT_FAILED);
    TearDown();
    Open(480, 320, "normal", {"Desk", "secret", false}, "guess");
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_PASSWORD_INVALID);
    TearDown();
    Open(480, 320, "normal", {"Desk", "secret", false}, "secret");
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED);
}

TEST_F(SimulatedDeskAndMonitor, SilentDesksAreDroppedAfterTheReceiveTimeOut) {
    for (const char* name : {"silent-after-connect", "stall-after-frames"}) {
        // Open has already pumped 1500 ms, so 18000 more makes 19.5 s of silence with the session
        // still connected, and 1000 more makes 20.5 s, past the 20-second limit the reason names.
        Open(480, 320, name);
        EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED) << name;
        Pump(18000);  // 19.5 s since the desk last spoke
        EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTED) << name;
        Pump(1000);
        EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED) << name;
        EXPECT_EQ(display.GetReason(), "No ping for 20 seconds") << name;
        EXPECT_GE(Count("DPng"), 19) << name << ": the monitor kept pinging";
        TearDown();
        // Records are cleared so the second scenario's ping count starts from zero.
        records.clear();
    }
}

TEST_F(SimulatedDeskAndMonitor, PingsAreAnsweredSoTheConnectionStaysGreen) {
    Open(480, 320);
    Pump(5000);
    // Five seconds of answered pings must keep the status at 1 and produce at least five DPng
    // records.
    EXPECT_EQ(display.GetConnectionStatus(), 1);
    EXPECT_GE(Count("DPng"), 5);
}

}  // namespace
