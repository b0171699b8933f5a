/*
 * Checks how the remote display paints: where the surface sits in the window at a fixed or
 * automatic size, how a window drag becomes one resize and one redraw request, which text each
 * connection state draws, how long the upload box stays up, and how frames and Fit to Window
 * scaling reach the window. Each test uses DisplayFixture to set a remote size, connect through
 * the scripted desk, feed frames with DrawFrame and advance the platform clock. It then compares
 * surface or window pixels, or the packets sent. ExpectedStateText and CountDifferences check
 * state texts pixel for pixel against a bitmap drawn separately.
 */
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "platform/DrawContext.h"

// The surface, where it stands in the window, when it is remade and a redraw asked for, the state texts
// and the upload box.

namespace {

using display_test::DisplayFixture;
using display_test::kBlackPixel;
using State = CRemoteDisplay;

// Fill colour the upload box must show at its corners and must not show just outside them.
constexpr uint32_t kGreyPixel = 0xFFC0C0C0u;

class DisplayPaint : public DisplayFixture {
  protected:
    // A 1200×900 client area. Tests that then set a fixed 1024×768 remote size place the surface
    // at ((1200 - 1024) / 2, (900 - 768) / 2) = (88, 66).
    DisplayPaint() : DisplayFixture(1200, 900) {}

    // A frame that fills the whole remote screen with one colour.
    void FillScreen(uint8_t red, uint8_t green, uint8_t blue) {
        desk::GfxWriter commands;
        // The rectangle is larger than any surface used here, so it relies on the fill being
        // clamped rather than rejected.
        commands.FillRgb(0, 0, 2000, 2000, red, green, blue);
        DrawFrame(commands);
    }

    // What the surface must hold for a state text: black, the text in white centred in `rect`, in the
    // surface's default font.
    platform::Bitmap ExpectedStateText(const std::string& text, const platform::Rect& rect) {
        // The expected bitmap is sized from the surface, not the window, so it matches
        // GetSurface()->GetBitmap() directly.
        const platform::Size size = display.GetSurfaceSize();
        platform::Bitmap expected(size.width, size.height);
        platform::DrawContext dc(expected);
        dc.SetBkMode(platform::BackgroundMode::Transparent);
        dc.SetTextColor(0xFFFFFF);
        const platform::Size extent = dc.GetTextExtent(text);
        // Integer division rounds the centring offset down, so an odd leftover space puts the
        // extra pixel on the right and bottom; `rect` is also passed as the clip.
        dc.TextOut(rect.left + (rect.Width() - extent.width) / 2,
                   rect.top + (rect.Height() - extent.height) / 2, text, &rect);
        return expected;
    }

    // Walks a's dimensions only, so b must be at least as large as a.
    int CountDifferences(const platform::Bitmap& a, const platform::Bitmap& b) {
        int differences = 0;
        for (int32_t y = 0; y < a.Height(); ++y)
            for (int32_t x = 0; x < a.Width(); ++x)
                differences += a.PixelAt(x, y) != b.PixelAt(x, y);
        return differences;
    }
};

struct LayoutCase {
    // displayX and displayY are the expected window position of the surface's top-left corner;
    // they go negative when the window is smaller than the surface.
    int32_t clientWidth, clientHeight, displayX, displayY;
    // The last window pixel a full-screen fill reaches: the fill clamps to the window's client area
    // (plus one), not to the surface.
    int32_t lastX, lastY;
};

class DisplayLayout : public DisplayFixture, public ::testing::WithParamInterface<LayoutCase> {
  protected:
    // GetParam() is already usable in the constructor, so each case gets its own client size
    // before SetUp builds the host.
    DisplayLayout() : DisplayFixture(GetParam().clientWidth, GetParam().clientHeight) {}
};

TEST_P(DisplayLayout, FixedSizeIsCentredAndNeverStretched) {
    const LayoutCase& c = GetParam();
    // With auto size off, the display and surface keep 1024×768 whatever the client area is; only
    // their offset changes.
    display.SetRemoteSize(1024, 768, false);
    EXPECT_EQ(display.GetDisplaySize(), (platform::Size{1024, 768}));
    EXPECT_EQ(display.Surface().GetDisplayRect().left, c.displayX);
    EXPECT_EQ(display.Surface().GetDisplayRect().top, c.displayY);
    EXPECT_EQ(display.GetSurfaceSize(), (platform::Size{1024, 768}));
    ConnectToDisplay();
    desk::GfxWriter commands;
    commands.FillRgb(0, 0, 1023, 767, 0, 0, 255);
    DrawFrame(commands);
    const uint32_t blue = 0xFF0000FFu;
    // A negative offset puts the surface's first pixel off-window, so the first visible pixel is
    // clamped to 0.
    const int32_t firstX = std::max(c.displayX, 0), firstY = std::max(c.displayY, 0);
    EXPECT_EQ(WindowPixel(firstX, firstY), blue);
    EXPECT_EQ(WindowPixel(c.lastX, c.lastY), blue);
    // The black neighbours are checked only when they lie inside the window.
    if (c.lastX + 1 < c.clientWidth) {
        EXPECT_EQ(WindowPixel(c.lastX + 1, c.lastY), kBlackPixel);
    }
    if (c.lastY + 1 < c.clientHeight) {
        EXPECT_EQ(WindowPixel(c.lastX, c.lastY + 1), kBlackPixel);
    }
    if (c.displayX > 0) {
        EXPECT_EQ(WindowPixel(c.displayX - 1, c.displayY), kBlackPixel);
    }
}

// 1200×900 centres at (88, 66) and ends at (1111, 833). 1000×700 gives (-12, -34), and the fill is
// clamped to surface (1001, 701), so it ends at window (989, 667) with black at 990. 1025×769
// rounds the offset down to (0, 0).
INSTANTIATE_TEST_SUITE_P(Windows, DisplayLayout,
                         ::testing::Values(LayoutCase{1200, 900, 88, 66, 88 + 1023, 66 + 767},
                                           LayoutCase{1000, 700, -12, -34, 1001 - 12, 701 - 34},
                                           LayoutCase{1025, 769, 0, 0, 1023, 767}));

TEST_F(DisplayPaint, AutoSizeFollowsTheClientArea) {
    // With auto size on, the requested 1024×700 is ignored and the client area decides the size.
    display.SetRemoteSize(1024, 700, true);
    EXPECT_EQ(display.GetDisplaySize(), (platform::Size{1200, 900}));
    EXPECT_EQ(display.Surface().GetDisplayRect().left, 0);
    EXPECT_EQ(display.GetSurfaceSize(), (platform::Size{1200, 900}));
}

TEST_F(DisplayPaint, NoRedrawIsAskedForAtTheStartOfAConnection) {
    display.SetRemoteSize(1024, 768, false);
    Connect();
    Desk().PeerCompleteConnect(0);
    DeskSends(DeskInfo());
    DeskSends(ConnectResponse(1));
    // The connection handshake must not send a DDrw, yet it must leave a redraw pending for the
    // first frame to clear.
    for (const auto& type : TakeSentTypes())
        EXPECT_NE(type, "DDrw");
    EXPECT_TRUE(display.IsRedrawPending());
}

TEST_F(DisplayPaint, ASettledResizeSendsOneResizeThenOneRedrawAndASecondRemakeWaitsForTheDesk) {
    ConnectToDisplay(1);
    // Desk flags 1 must leave the surface in auto size; the rest of the test depends on it.
    ASSERT_TRUE(display.Surface().IsAutoSize());
    FillScreen(0, 128, 0);
    // The first frame satisfies the pending redraw, so the resize below starts from a clean state.
    EXPECT_FALSE(display.IsRedrawPending());
    TakeSent();

    // Dragging the window's edge: a size change every 100 ms for a second.
    for (int step = 1; step <= 10; ++step) {
        // Sizes run from 1190×895 down to 1100×850. Steps 100 ms apart are too close together to
        // settle, so only DPng packets may go out meanwhile.
        host->Resize(1200 - 10 * step, 900 - 5 * step);
        platform.Advance(100);
    }
    for (const auto& type : TakeSentTypes())
        EXPECT_EQ(type, "DPng");
    // The last resize is now 100 + 400 = 500 ms old, enough for it to be applied.
    platform.Advance(400);
    auto sent = TakeSent();
    std::vector<desk::SentPacket> settled;
    for (const auto& p : sent)
        if (p.type != "DPng")
            settled.push_back(p);
    ASSERT_EQ(desk::Types(settled), (std::vector<std::string>{"DRSz", "DDrw"}));
    EXPECT_EQ(settled[0].length, 28u);
    // The resize packet carries width at byte offset 4 and height at 8: here the final 1100×850.
    EXPECT_EQ(settled[0].U32(4), 1100u);
    EXPECT_EQ(settled[0].U32(8), 850u);
    EXPECT_EQ(settled[1].length, 20u);
    EXPECT_EQ(display.GetSurfaceSize(), (platform::Size{1100, 850}));

    // Again before the desk's next batch: the remade surface says so and asks nothing.
    host->Resize(1000, 800);
    platform.Advance(500);
    std::vector<std::string> types;
    for (const auto& type : TakeSentTypes())
        if (type != "DPng")
            types.push_back(type);
    EXPECT_EQ(types, std::vector<std::string>{"DRSz"});
    EXPECT_EQ(CountDifferences(display.GetSurface()->GetBitmap(),
                               ExpectedStateText("Redrawing...", platform::Rect{0, 0, 1000, 800})),
              0);
}

TEST_F(DisplayPaint, ASizeChangeWhileNotConnectedIsAppliedHalfASecondAfterConnecting) {
    display.SetRemoteSize(1024, 700, true);
    host->Resize(1100, 800);
    // While not connected, even two seconds do not apply the new client size to the display.
    platform.Advance(2000);
    EXPECT_EQ(display.GetDisplaySize(), (platform::Size{1200, 900}));
    ConnectToDisplay();
    // The deferred size goes out 500 ms after connecting: nothing at 400 ms, exactly one DRSz in
    // the next 100 ms.
    platform.Advance(400);
    for (const auto& type : TakeSentTypes())
        EXPECT_NE(type, "DRSz");
    platform.Advance(100);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].type, "DRSz");
    EXPECT_EQ(sent[0].U32(4), 1100u);
    EXPECT_EQ(display.GetDisplaySize(), (platform::Size{1100, 800}));
}

TEST_F(DisplayPaint, StateTextsAreDrawnCentredInTheClientRectangle) {
    display.SetRemoteSize(1200, 900, false);
    // Every socket created refuses the connection, so Connect ends straight in the disconnected
    // state.
    platform.onSocketCreated = [](fake::FakeSocket& socket) {
        socket.SetConnectResult(false, platform::kSocketConnectionRefused);
    };
    Connect();
    ASSERT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    EXPECT_EQ(CountDifferences(
                  display.GetSurface()->GetBitmap(),
                  ExpectedStateText("Disconnected. (Connect Failed.)", platform::Rect{0, 0, 1200, 900})),
              0);
    // The surface and client area are both 1200×900 at offset 0, so the window must equal the
    // surface exactly.
    EXPECT_EQ(CountDifferences(display.GetSurface()->GetBitmap(), host->ClientPixels()), 0);
}

TEST_F(DisplayPaint, EveryStateShowsItsText) {
    struct Case {
        int32_t state;
        const char* text;
    };
    const Case cases[] = {{State::STATE_INITIALISING, "Initialising..."},
                          {State::STATE_CONNECTING_SOCKET, "Connecting..."},
                          {State::STATE_GET_DESK_INFO, "Requesting Information..."},
                          {State::STATE_CONNECTING_DISPLAY, "Connecting Display..."},
                          {State::STATE_CONNECT_FAILED, "Display Connect Failed."},
                          {State::STATE_PASSWORD_INVALID, "Password Incorrect."}};
    display.SetRemoteSize(1200, 900, false);
    for (const Case& c : cases) {
        // The state is forced directly, and Invalidate makes the host paint it. Streaming the text
        // names the failing case.
        display.Connection().SetState(c.state);
        host->Invalidate();
        EXPECT_EQ(CountDifferences(display.GetSurface()->GetBitmap(),
                                   ExpectedStateText(c.text, platform::Rect{0, 0, 1200, 900})),
                  0)
            << c.text;
    }
}

TEST_F(DisplayPaint, UploadsKeepTheBoxUpUntilASecondAfterTheLast) {
    display.SetRemoteSize(1024, 768, false);
    ConnectToDisplay();
    const std::string create = desk::PacketWriter("ImgC").U32(0).U32(1).U32(1).U32(8).U32(8).U32(0).Bytes();
    // Three image creates 400 ms apart. Each one restarts the one-second period the box stays up.
    for (int i = 0; i < 3; ++i) {
        DeskSends(create);
        EXPECT_TRUE(display.Surface().IsUploadIndicatorShown());
        platform.Advance(400);
    }
    // 900 ms after the last create the box is still up; the next 100 ms reaches the full second
    // and takes it down.
    platform.Advance(500);
    EXPECT_TRUE(display.Surface().IsUploadIndicatorShown());
    // The box: centred on the surface's size, in window coordinates, grey with black text.
    platform::DrawContext measure(host->ClientPixels());
    const platform::Size extent = measure.GetTextExtent("Receiving Image Data...");
    // The box is the text extent plus 20 in each direction, a 10-pixel margin, centred on the
    // 1024×768 surface size with no window offset added.
    const int32_t left = (1024 - extent.width - 20) / 2, top = (768 - extent.height - 20) / 2;
    EXPECT_EQ(WindowPixel(left, top), kGreyPixel);
    // Bottom-right pixel of the box: left + extent.width + 20 - 1.
    EXPECT_EQ(WindowPixel(left + extent.width + 19, top + extent.height + 19), kGreyPixel);
    EXPECT_NE(WindowPixel(left - 1, top), kGreyPixel);
    int blackInBox = 0;
    for (int32_t x = left + 10; x < left + 10 + extent.width; ++x)
        for (int32_t y = top + 10; y < top + 10 + extent.height; ++y)
            blackInBox += WindowPixel(x, y) == kBlackPixel;
    // At least some pixels of the text area must be black, which shows the label was drawn over
    // the fill.
    EXPECT_GT(blackInBox, 10);
    platform.Advance(100);
    EXPECT_FALSE(display.Surface().IsUploadIndicatorShown());
    EXPECT_NE(WindowPixel(left, top), kGreyPixel);
}

// The tick that takes the box down stops with the connection: a connection that ends during an upload
// takes the box down with it, whoever ends it.
TEST_F(DisplayPaint, AConnectionThatEndsDuringAnUploadTakesTheBoxDown) {
    display.SetRemoteSize(1024, 768, false);
    const std::string create = desk::PacketWriter("ImgC").U32(0).U32(1).U32(1).U32(8).U32(8).U32(0).Bytes();
    ConnectToDisplay();
    DeskSends(create);
    ASSERT_TRUE(display.Surface().IsUploadIndicatorShown());
    // A user disconnect must hide the box at once, without waiting for its timer.
    display.Disconnect(false, "User Disconnected");
    EXPECT_FALSE(display.Surface().IsUploadIndicatorShown());

    ConnectToDisplay();
    DeskSends(create);
    ASSERT_TRUE(display.Surface().IsUploadIndicatorShown());
    // With no desk traffic past the receive timeout, the connection ends by itself and must also
    // take the box down.
    platform.Advance(CRemoteConnection::RECEIVE_TIMEOUT_MS + 1000);
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED);
    EXPECT_FALSE(display.Surface().IsUploadIndicatorShown());
}

TEST_F(DisplayPaint, AFrameEndShowsTheSurfaceInTheWindowAtOnce) {
    display.SetRemoteSize(1024, 768, false);
    ConnectToDisplay();
    const int shownBefore = host->ShownCount();
    FillScreen(255, 0, 0);
    // The frame end pushes the surface to the window without waiting for a paint. The pixel just
    // left of the offset stays black.
    EXPECT_GT(host->ShownCount(), shownBefore);
    EXPECT_EQ(WindowPixel(88, 66), 0xFFFF0000u);
    EXPECT_EQ(WindowPixel(87, 66), kBlackPixel);
    EXPECT_EQ(display.GetFramesShown(), 1u);
}

// In Fit to Window a frame reaches the window scaled into the centred picture at once, and a window
// resize moves the picture without waiting for the desk.
TEST_F(DisplayPaint, InFitToWindowAFrameShowsScaledAndCentredAndFollowsTheWindowAtOnce) {
    display.SetRemoteSize(1024, 768, false);
    // In Fit to Window, 1024×768 in 1400×900 is limited by height: 1200×900 wide, centred at x =
    // (1400 - 1200) / 2 = 100, so columns 100 to 1299.
    display.SetScaleMode(ScaleMode::FitToWindow);
    host->Resize(1400, 900);
    ConnectToDisplay();
    FillScreen(255, 0, 0);
    const uint32_t red = platform::PixelFromRgb(255, 0, 0);
    EXPECT_EQ(WindowPixel(100, 0), red);
    EXPECT_EQ(WindowPixel(1299, 899), red);
    EXPECT_EQ(WindowPixel(99, 450), kBlackPixel);
    EXPECT_EQ(WindowPixel(1300, 450), kBlackPixel);
    // Scaling is only in presentation; the surface keeps the remote size.
    EXPECT_EQ(display.GetSurfaceSize(), (platform::Size{1024, 768}));

    host->Resize(700, 900);
    // 700 × 525 at (0, 187).
    EXPECT_EQ(display.Surface().GetPictureRect(), (platform::Rect{0, 187, 700, 712}));
    EXPECT_EQ(WindowPixel(350, 187), red);
    EXPECT_EQ(WindowPixel(350, 186), kBlackPixel);
    EXPECT_EQ(WindowPixel(699, 711), red);
    EXPECT_EQ(WindowPixel(350, 712), kBlackPixel);
}

// A frame repaints what it drew and no more, area by area, without a paint; a frame of colours alone
// repaints nothing. After any run of frames the window is what a full paint would make it.
TEST_F(DisplayPaint, AFrameRepaintsOnlyWhatItDrewAndLeavesTheWindowAsAFullPaintWould) {
    display.SetRemoteSize(1024, 768, false);
    ConnectToDisplay();
    FillScreen(40, 40, 40);
    const int paints = host->PaintCount();
    int shown = host->ShownCount();

    desk::GfxWriter strip;
    // Palette entry 3 is set to (250, 200, 0) and used by a fill with inclusive corners. The shown
    // rectangle is exclusive, hence 140 and 700, shifted by the (88, 66) offset.
    strip.Palette(3, 250, 200, 0).Fill(100, 200, 139, 699, 3);
    DrawFrame(strip);
    EXPECT_EQ(host->ShownCount(), ++shown);
    EXPECT_EQ(host->LastShown(), (platform::Rect{88 + 100, 66 + 200, 88 + 140, 66 + 700}));
    EXPECT_EQ(WindowPixel(88 + 100, 66 + 200), 0xFFFAC800u);

    desk::GfxWriter corners;
    corners.Fill(0, 0, 9, 9, 3).Line(1000, 700, 1023, 767, 3);
    DrawFrame(corners);
    // The two commands draw separate areas, so each is shown on its own; the last is the line's
    // bounding box.
    EXPECT_EQ(host->ShownCount(), shown += 2) << "two areas, two repaints";
    EXPECT_EQ(host->LastShown(), (platform::Rect{88 + 1000, 66 + 700, 88 + 1024, 66 + 768}));

    desk::GfxWriter colours;
    colours.Palette(4, 1, 2, 3);
    DrawFrame(colours);
    // A frame that only changes the palette still counts as shown, but with an empty area.
    EXPECT_EQ(host->ShownCount(), ++shown);
    EXPECT_TRUE(host->LastShown().IsEmpty());

    desk::GfxWriter mixed;
    mixed.Text(0, 3, 300, 300, 500, 320, 302, 301, "Fader 12")
        .Pixel(1023, 767, 3)
        .Line(10, 400, 900, 420, 3)
        .FillRgb(500, 10, 520, 30, 0, 0, 255);
    DrawFrame(mixed);
    EXPECT_EQ(host->PaintCount(), paints) << "frames repaint without a paint";
    // Five frames: the screen fill, strip, corners, colours and mixed.
    EXPECT_EQ(display.GetFramesShown(), 5u);

    const platform::Bitmap partial = host->ClientPixels();
    host->Invalidate();
    // A forced full paint must reproduce exactly what the partial repaints left.
    EXPECT_EQ(CountDifferences(partial, host->ClientPixels()), 0);
}

}  // namespace
