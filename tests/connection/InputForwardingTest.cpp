/*
 * Checks that mouse and key messages, fed to the platform::Window handlers the way the window host
 * calls them, become DTch and DKey packets to the desk. The fixture places a 1024 × 768 remote
 * display in a larger window, and TakeTouches and TakeKeys drain everything sent, keeping only
 * touch or key packets and decoding their action and values. Touch actions here are 0 press, 2
 * move and 1 release; key actions are 0 down, 1 up, 2 repeat and 3 character. Nothing goes out
 * until ConnectToDisplay has finished, and View Only blocks both packet kinds while drawing and
 * pings go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "DisplayTestSupport.h"
#include "connection/RemoteKeyNumbers.h"
#include "platform/Keyboard.h"

// Mouse and keyboard, delivered as the window host delivers them, going back to the desk.

namespace {

using display_test::DisplayFixture;
using platform::KeyMessage;
using platform::KeyMessageKind;
namespace vk = platform::vk;

// A 1024 × 768 display centred in a 1200 × 900 window: the display starts at (88, 66).
class InputForwarding : public DisplayFixture {
  protected:
    // The host window is 1200 × 900.
    InputForwarding() : DisplayFixture(1200, 900) {}
    void SetUp() override {
        DisplayFixture::SetUp();
        // Centring gives (1200 − 1024) / 2 = 88 and (900 − 768) / 2 = 66 as the display's top-left
        // window pixel.
        display.SetRemoteSize(1024, 768, false);
    }

    // The display is itself the platform::Window, so calls reach the same handlers the host would
    // invoke.
    platform::Window& Window() { return display; }
    bool Key(KeyMessageKind kind, uint32_t code, bool repeat = false) {
        // True when the display consumes the key, false when it passes it on, for example to
        // dialog navigation.
        return Window().PreTranslateKey(KeyMessage{kind, code, repeat});
    }

    struct Touch {
        uint8_t action;
        int32_t x, y;
        bool operator==(const Touch&) const = default;
    };
    std::vector<Touch> TakeTouches() {
        std::vector<Touch> out;
        for (const auto& p : TakeSent()) {
            if (p.type != "DTch")
                continue;
            // Every touch packet is 29 bytes: action at offset 4, signed x at 5 and y at 9.
            EXPECT_EQ(p.length, 29u);
            out.push_back({p.U8(4), p.S32(5), p.S32(9)});
        }
        return out;
    }
    struct KeyEvent {
        uint8_t action;
        uint32_t code;
        bool operator==(const KeyEvent&) const = default;
    };
    std::vector<KeyEvent> TakeKeys() {
        std::vector<KeyEvent> out;
        for (const auto& p : TakeSent()) {
            if (p.type != "DKey")
                continue;
            EXPECT_EQ(p.length, 29u);
            // The word at offset 9 is zero for every key these tests send.
            EXPECT_EQ(p.U32(9), 0u);
            out.push_back({p.U8(4), p.U32(5)});
        }
        return out;
    }
};

TEST_F(InputForwarding, PressAndReleaseInsideTheDisplayAreSentRelativeToIt) {
    ConnectToDisplay();
    // The display's top-left window pixel maps to remote (0, 0); the press takes mouse capture and
    // focus.
    Window().OnLButtonDown(88, 66);
    EXPECT_TRUE(host->IsCaptured());
    EXPECT_TRUE(host->HasFocus());
    Window().OnMouseMove(100, 70);
    // Far outside the display the position is clamped to (1023, 767), and the release there is
    // sent too.
    Window().OnMouseMove(5000, 5000);
    Window().OnLButtonUp(5000, 5000);
    EXPECT_FALSE(host->IsCaptured());
    EXPECT_EQ(TakeTouches(), (std::vector<Touch>{{0, 0, 0}, {2, 12, 4}, {2, 1023, 767}, {1, 1023, 767}}));
    // Dragged off the top left, the position stops at the display's first pixel.
    Window().OnLButtonDown(500, 500);
    Window().OnLButtonUp(-40, 3);
    EXPECT_EQ(TakeTouches(), (std::vector<Touch>{{0, 412, 434}, {1, 0, 0}}));
}

TEST_F(InputForwarding, APressOutsideTheDisplaySendsNothingAndNeitherDoItsDragAndRelease) {
    ConnectToDisplay();
    // x 87 is one column left of the display and, below, y 834 is one row past its last row 833;
    // such presses still capture the mouse, but nothing that follows them is sent.
    Window().OnLButtonDown(87, 300);
    EXPECT_TRUE(host->IsCaptured());
    Window().OnMouseMove(300, 300);
    Window().OnLButtonUp(300, 300);
    Window().OnLButtonDown(300, 66 + 768);
    Window().OnLButtonUp(300, 300);
    EXPECT_TRUE(TakeTouches().empty());
}

// Fit to Window: the 1024 × 768 screen shown at 1200 × 900 in the 1200 × 900 window (scale 1.171875).
// A window point maps to the remote pixel under its centre; the border sends nothing.
TEST_F(InputForwarding, InFitToWindowPointsMapBackThroughTheScaleAndTheBorderSendsNothing) {
    // Widening to 1400 leaves a 100-pixel black border each side of the 1200-wide picture.
    host->Resize(1400, 900);
    display.SetScaleMode(ScaleMode::FitToWindow);
    ConnectToDisplay();
    // The picture: 1200 × 900 at (100, 0).
    ASSERT_EQ(display.Surface().GetPictureRect(), (platform::Rect{100, 0, 1300, 900}));
    Window().OnLButtonDown(100, 0);
    // The centre of (700, 450) sits at 600.5, 450.5 inside the picture; divided by 1.171875 that
    // is about 512.4 and 384.4, remote (512, 384).
    Window().OnMouseMove(700, 450);
    Window().OnMouseMove(5000, -20);
    // 1199.5 / 1.171875 ≈ 1023.6 and 899.5 / 1.171875 ≈ 767.6 give the last pixel (1023, 767).
    Window().OnLButtonUp(1299, 899);
    EXPECT_EQ(TakeTouches(), (std::vector<Touch>{{0, 0, 0}, {2, 512, 384}, {2, 1023, 0}, {1, 1023, 767}}));
    // Column 99 is the last border column left of the picture, and 1300 the first right of it.
    Window().OnLButtonDown(99, 450);
    Window().OnMouseMove(700, 450);
    Window().OnLButtonUp(700, 450);
    Window().OnLButtonDown(1300, 450);
    Window().OnLButtonUp(700, 450);
    EXPECT_TRUE(TakeTouches().empty()) << "presses in the black border";
}

TEST_F(InputForwarding, PressingWhileNotConnectedCapturesAndFocusesButSendsNothing) {
    // The desk connection completes but the display itself is not connected.
    Connect();
    Desk().PeerCompleteConnect(0);
    TakeSent();
    Window().OnLButtonDown(500, 500);
    EXPECT_TRUE(host->IsCaptured());
    EXPECT_TRUE(host->HasFocus());
    EXPECT_TRUE(display.Input().IsMouseCaptured());
    EXPECT_FALSE(display.Input().IsTouchDown());
    Window().OnLButtonUp(500, 500);
    EXPECT_TRUE(TakeTouches().empty());
}

TEST_F(InputForwarding, LosingTheFocusStopsMovesButTheReleaseStillGoes) {
    ConnectToDisplay();
    Window().OnLButtonDown(100, 100);
    // Losing focus ends capture, so the move is dropped, yet the release still goes: (120, 120) −
    // (88, 66) = (32, 54).
    host->KillFocus();
    EXPECT_FALSE(host->IsCaptured());
    EXPECT_FALSE(display.Input().IsMouseCaptured());
    Window().OnMouseMove(110, 110);
    Window().OnLButtonUp(120, 120);
    EXPECT_EQ(TakeTouches(), (std::vector<Touch>{{0, 12, 34}, {1, 32, 54}}));
}

TEST_F(InputForwarding, DisconnectReleasesACapturedMouse) {
    ConnectToDisplay();
    Window().OnLButtonDown(100, 100);
    // The button is still down when the disconnect releases capture.
    display.Disconnect(false, "User Disconnected");
    EXPECT_FALSE(host->IsCaptured());
    EXPECT_FALSE(display.Input().IsMouseCaptured());
}

TEST_F(InputForwarding, ALetterSendsDownCharacterUp) {
    ConnectToDisplay();
    // The down is sent but not consumed, so the host still produces the character, which is
    // consumed and sent.
    EXPECT_FALSE(Key(KeyMessageKind::KeyDown, 'A'));
    EXPECT_TRUE(Key(KeyMessageKind::Char, 'a'));
    EXPECT_FALSE(Key(KeyMessageKind::KeyUp, 'A'));
    // 'A' is remote key 10.
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{0, 10}, {3, 'a'}, {1, 10}}));
}

TEST_F(InputForwarding, HoldingAKeySendsOneDownThenRepeatsThenOneUp) {
    ConnectToDisplay();
    Key(KeyMessageKind::KeyDown, '7');
    // Auto-repeat downs go out as action 2, not as new presses.
    Key(KeyMessageKind::KeyDown, '7', true);
    Key(KeyMessageKind::KeyDown, '7', true);
    Key(KeyMessageKind::KeyUp, '7');
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{0, 7}, {2, 7}, {2, 7}, {1, 7}}));
}

TEST_F(InputForwarding, TabAndEscapeAreSentAndPassedOnToDialogNavigation) {
    ConnectToDisplay();
    // Tab is remote key 73 and Escape 127; both are sent and returned unconsumed.
    EXPECT_FALSE(Key(KeyMessageKind::KeyDown, vk::Tab));
    EXPECT_FALSE(Key(KeyMessageKind::KeyDown, vk::Escape));
    EXPECT_FALSE(Key(KeyMessageKind::KeyUp, vk::Escape));
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{0, 73}, {0, 127}, {1, 127}}));
}

TEST_F(InputForwarding, EnterAndArrowsAreAlwaysConsumed) {
    // In the unconnected first pass the keys are consumed but nothing is sent, so the list below
    // holds only the connected pass.
    for (bool connected : {false, true}) {
        if (connected)
            ConnectToDisplay();
        for (uint32_t key : {vk::Return, vk::Left, vk::Up, vk::Right, vk::Down}) {
            EXPECT_TRUE(Key(KeyMessageKind::KeyDown, key)) << key;
            EXPECT_TRUE(Key(KeyMessageKind::KeyUp, key)) << key;
        }
    }
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{0, 74},
                                                 {1, 74},
                                                 {0, 112},
                                                 {1, 112},
                                                 {0, 110},
                                                 {1, 110},
                                                 {0, 113},
                                                 {1, 113},
                                                 {0, 111},
                                                 {1, 111}}));
}

TEST_F(InputForwarding, AltIsConsumedAndSilentF10IsConsumedAndSent) {
    ConnectToDisplay();
    // Alt has no remote number, so it is consumed and sends nothing.
    EXPECT_TRUE(Key(KeyMessageKind::SysKeyDown, vk::Menu));
    EXPECT_TRUE(Key(KeyMessageKind::SysKeyUp, vk::Menu));
    EXPECT_TRUE(TakeKeys().empty());
    // F10 is remote key 99.
    EXPECT_TRUE(Key(KeyMessageKind::SysKeyDown, vk::F10));
    EXPECT_TRUE(Key(KeyMessageKind::SysKeyUp, vk::F10));
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{0, 99}, {1, 99}}));
}

// The host hands characters over in the desk's code page; they go on as given.
TEST_F(InputForwarding, CharactersGoOnAsTheHostGivesThem) {
    ConnectToDisplay();
    EXPECT_TRUE(Key(KeyMessageKind::Char, 0xE9));  // e acute
    EXPECT_TRUE(Key(KeyMessageKind::Char, 0x80));  // euro sign
    EXPECT_TRUE(Key(KeyMessageKind::Char, '?'));
    EXPECT_TRUE(Key(KeyMessageKind::Char, 8));  // Backspace's character
    // A dead key is passed on unconsumed and sends nothing.
    EXPECT_FALSE(Key(KeyMessageKind::DeadChar, '^'));
    EXPECT_EQ(TakeKeys(), (std::vector<KeyEvent>{{3, 0xE9}, {3, 0x80}, {3, '?'}, {3, 8}}));
}

TEST_F(InputForwarding, NothingIsSentBeforeTheDisplayIsConnected) {
    Connect();
    Desk().PeerCompleteConnect(0);
    TakeSent();
    // Consumption works as when connected, but no key packet leaves.
    EXPECT_FALSE(Key(KeyMessageKind::KeyDown, 'A'));
    EXPECT_TRUE(Key(KeyMessageKind::Char, 'a'));
    EXPECT_TRUE(TakeKeys().empty());
}

TEST(RemoteKeyNumbers, FollowTheDesksTable) {
    struct Case {
        uint32_t key;
        int number;  // -1: none
    };
    // Digits map to 0..9 and letters to 10..35 in order; neighbours of those ranges and keys
    // outside the table have no number.
    const Case cases[] = {{'0', 0},
                          {'9', 9},
                          {'A', 10},
                          {'Z', 35},
                          {vk::Numpad0, 40},
                          {105, 49},
                          {vk::Decimal, 50},
                          {vk::Subtract, 51},
                          {vk::Add, 52},
                          {vk::Divide, 53},
                          {vk::Multiply, 54},
                          {vk::Back, 62},
                          {vk::Space, 71},
                          {vk::Tab, 73},
                          {vk::Return, 74},
                          {vk::Control, 80},
                          {vk::Shift, 81},
                          {vk::Capital, 82},
                          {vk::NumLock, 83},
                          {vk::Scroll, 84},
                          {vk::F1, 90},
                          {vk::F10, 99},
                          {vk::F12, 101},
                          {vk::Up, 110},
                          {vk::Down, 111},
                          {vk::Left, 112},
                          {vk::Right, 113},
                          {vk::Prior, 120},
                          {vk::Next, 121},
                          {vk::Home, 122},
                          {vk::End, 123},
                          {vk::Insert, 124},
                          {vk::Delete, 125},
                          {vk::Pause, 126},
                          {vk::Escape, 127},
                          {vk::Menu, -1},
                          {vk::Separator, -1},
                          {'0' - 1, -1},
                          {'Z' + 1, -1},
                          {124, -1},
                          {186, -1},
                          {0, -1}};
    for (const Case& c : cases) {
        const auto number = RemoteKeyNumber(c.key);
        // A negative expected number marks a key that must map to nothing.
        if (c.number < 0) {
            EXPECT_FALSE(number.has_value()) << c.key;
        } else {
            ASSERT_TRUE(number.has_value()) << c.key;
            EXPECT_EQ(*number, static_cast<uint32_t>(c.number)) << c.key;
        }
    }
}

// View Only: the desk's screen is shown, nothing of the mouse or keyboard reaches the desk.
TEST_F(InputForwarding, ViewOnlySendsNoTouchOrKeyWhileDrawingAndPingsGoOn) {
    ConnectToDisplay();
    display.SetViewOnly(true);
    struct Gesture {
        const char* name;
        std::function<void()> act;
    };
    // Each gesture is run and checked on its own, so a failure names the one that leaked.
    const std::vector<Gesture> gestures = {
        {"click",
         [this] {
             Window().OnLButtonDown(100, 100);
             Window().OnLButtonUp(100, 100);
         }},
        {"drag",
         [this] {
             Window().OnLButtonDown(200, 200);
             Window().OnMouseMove(300, 250);
             Window().OnMouseMove(5000, -40);
             Window().OnLButtonUp(5000, -40);
         }},
        {"letter",
         [this] {
             Key(KeyMessageKind::KeyDown, 'A');
             Key(KeyMessageKind::Char, 'a');
             Key(KeyMessageKind::KeyUp, 'A');
         }},
        {"held digit",
         [this] {
             Key(KeyMessageKind::KeyDown, '7');
             Key(KeyMessageKind::KeyDown, '7', true);
             Key(KeyMessageKind::KeyUp, '7');
         }},
        {"enter, arrow, escape",
         [this] {
             for (uint32_t key : {vk::Return, vk::Left, vk::Escape}) {
                 Key(KeyMessageKind::KeyDown, key);
                 Key(KeyMessageKind::KeyUp, key);
             }
         }},
        {"system key",
         [this] {
             Key(KeyMessageKind::SysKeyDown, vk::F10);
             Key(KeyMessageKind::SysKeyUp, vk::F10);
         }},
    };
    for (const Gesture& gesture : gestures) {
        gesture.act();
        const auto types = desk::Types(TakeSent());
        EXPECT_EQ(std::count(types.begin(), types.end(), "DTch"), 0) << gesture.name;
        EXPECT_EQ(std::count(types.begin(), types.end(), "DKey"), 0) << gesture.name;
    }
    desk::GfxWriter commands;
    commands.FillRgb(0, 0, 10, 10, 255, 0, 0);
    const uint64_t framesBefore = display.GetFramesShown();
    DrawFrame(commands);
    EXPECT_EQ(display.GetFramesShown(), framesBefore + 1);
    // Advancing the clock by 1000 sends one DPng even in View Only.
    platform.Advance(1000);
    EXPECT_EQ(desk::Types(TakeSent()), std::vector<std::string>{"DPng"});
    // Off again, input goes as before.
    display.SetViewOnly(false);
    // With View Only off, the display's corner again sends (0, 0).
    Window().OnLButtonDown(88, 66);
    Window().OnLButtonUp(88, 66);
    EXPECT_EQ(TakeTouches(), (std::vector<Touch>{{0, 0, 0}, {1, 0, 0}}));
}

TEST_F(InputForwarding, ViewOnlySwitchedOnWhileAButtonAndKeysAreHeldReleasesThemFirst) {
    ConnectToDisplay();
    // (98, 86) maps to (10, 20), and the move to (130, 100) gives (42, 34).
    Window().OnLButtonDown(98, 86);
    Window().OnMouseMove(130, 100);
    Key(KeyMessageKind::KeyDown, 'A');
    Key(KeyMessageKind::KeyDown, '7');
    // '7' is up again before View Only, so only 'A' is still down.
    Key(KeyMessageKind::KeyUp, '7');
    TakeSent();
    // Switching on sends the release at (42, 34) and the up of 'A', key 10.
    display.SetViewOnly(true);
    // The release where the touch last stood, and the up of the one key still down.
    const auto sent = TakeSent();
    ASSERT_EQ(desk::Types(sent), (std::vector<std::string>{"DTch", "DKey"}));
    EXPECT_EQ(sent[0].U8(4), 1u);
    EXPECT_EQ(sent[0].S32(5), 42);
    EXPECT_EQ(sent[0].S32(9), 34);
    EXPECT_EQ(sent[1].U8(4), 1u);
    EXPECT_EQ(sent[1].U32(5), 10u);
    // The button's own release later, and the key's, send nothing more.
    Window().OnLButtonUp(130, 100);
    Key(KeyMessageKind::KeyUp, 'A');
    EXPECT_TRUE(TakeSent().empty());
    // Switching it on again with nothing held sends nothing.
    display.SetViewOnly(false);
    // Off and on again with nothing held sends nothing.
    display.SetViewOnly(true);
    EXPECT_TRUE(TakeSent().empty());
}

}  // namespace
