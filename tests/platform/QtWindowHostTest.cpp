/*
 * Tests QtWindowHost, the QWidget that shows a platform::Window and feeds it input.
 * RecordingWindow logs what the host delivers: paints, sizes, mouse events, key messages and focus
 * losses. It also decides, per key message, whether it consumes that message. The fixture builds a
 * top-level widget holding the host and then a QLineEdit, so focus moves and shortcuts can be
 * seen. Keys arrive either through QTest::keyClick or as hand-built QKeyEvents from SendKey, which
 * lets a test fake auto-repeat. The tests read the host's pixels back through grab() or render().
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopWait.h"
#include "platform/qt/QtWindowHost.h"

namespace {

using platform::KeyMessage;
using platform::KeyMessageKind;
using testing_support::WaitUntil;

std::string Describe(const KeyMessage& message) {
    // The array is indexed by the enum's integer value, so its order must follow KeyMessageKind; a
    // Char message with code 97 becomes "char 97".
    static const char* const kinds[] = {"down", "up", "sysdown", "sysup", "char", "deadchar"};
    return std::string(kinds[static_cast<int>(message.kind)]) + " " + std::to_string(message.code) +
           (message.repeat ? " repeat" : "");
}

class RecordingWindow : public platform::Window {
  public:
    int paints = 0;
    // This value is what the grab checks expect at any pixel OnPaint filled.
    uint32_t paintColour = 0xFFFF0000u;
    std::vector<std::pair<int32_t, int32_t>> sizes;
    std::vector<std::string> mouse;
    std::vector<std::string> keys;
    int focusLosses = 0;
    // Which key messages the window consumes; by default those the display consumes.
    std::function<bool(const KeyMessage&)> consumes = [](const KeyMessage& m) {
        // Codes 13 and 37 to 40 are the virtual-key codes of Return and the four arrows, so Tab
        // (9) and plain letters' key downs and ups are passed on while system keys and characters
        // are consumed.
        return m.kind == KeyMessageKind::SysKeyDown || m.kind == KeyMessageKind::SysKeyUp ||
               m.kind == KeyMessageKind::Char || m.code == 13 || (m.code >= 37 && m.code <= 40);
    };

    void OnPaint() override {
        ++paints;
        // Every pixel of the buffer from GetDC is filled, so any part of the buffer left unpainted
        // would show in a grab.
        platform::Bitmap& pixels = GetDC();
        std::fill(pixels.Pixels(), pixels.Pixels() + pixels.Width() * pixels.Height(), paintColour);
    }
    void OnSize(int32_t width, int32_t height) override { sizes.emplace_back(width, height); }
    void OnLButtonDown(int32_t x, int32_t y) override { Mouse("down", x, y); }
    void OnLButtonUp(int32_t x, int32_t y) override { Mouse("up", x, y); }
    void OnMouseMove(int32_t x, int32_t y) override { Mouse("move", x, y); }
    void OnKillFocus() override { ++focusLosses; }
    bool PreTranslateKey(const KeyMessage& message) override {
        // The message is logged before consumes decides, so keys lists every message offered,
        // whether consumed or passed on.
        keys.push_back(Describe(message));
        return consumes(message);
    }

  private:
    void Mouse(const char* what, int32_t x, int32_t y) {
        mouse.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
};

// A top-level window holding the host and a line edit after it, shown and active, the host focused.
class QtWindowHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        top = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(top.get());
        // With no margins, the host keeps exactly the size setFixedSize gives it.
        layout->setContentsMargins(0, 0, 0, 0);
        host = new platform::QtWindowHost(window, top.get());
        host->setFixedSize(120, 80);
        layout->addWidget(host);
        edit = new QLineEdit(top.get());
        layout->addWidget(edit);
        top->show();
        top->activateWindow();
        // The window must be exposed before focus and painting can be relied on, so the test waits
        // for that first.
        ASSERT_TRUE(WaitUntil([&] { return top->windowHandle() && top->windowHandle()->isExposed(); }));
        host->setFocus();
        // At least one paint has happened once this returns; the key log is then cleared so
        // nothing from the setup appears in a test's expectations.
        ASSERT_TRUE(WaitUntil([&] { return host->hasFocus() && window.paints > 0; }));
        window.keys.clear();
    }

    void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                 bool autoRepeat = false) {
        QKeyEvent event(type, key, modifiers, text, autoRepeat);
        QApplication::sendEvent(host, &event);
    }

    void SendMouse(QEvent::Type type, Qt::MouseButton button, QPointF position) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // The global position is derived from the local one, so both describe the same point.
        QMouseEvent event(type, position, host->mapToGlobal(position), button, held, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    }

    // Members are destroyed in reverse order, so top, and with it the host it parents, go before
    // window, which the host refers to.
    RecordingWindow window;
    std::unique_ptr<QWidget> top;
    platform::QtWindowHost* host = nullptr;
    QLineEdit* edit = nullptr;
};

TEST_F(QtWindowHostTest, TheBufferFollowsTheSizeAndIsPaintedAfresh) {
    EXPECT_EQ(window.sizes.back(), (std::pair<int32_t, int32_t>{120, 80}));
    EXPECT_EQ(host->ClientPixels().Width(), 120);
    EXPECT_EQ(host->ClientPixels().Height(), 80);
    EXPECT_EQ(window.GetClientRect(), (platform::Rect{0, 0, 120, 80}));
    const int paints = window.paints;
    // Resizing must resize the buffer, call OnSize and repaint; the bottom-right pixel (199,49)
    // being red shows the new buffer was painted all the way to its edge.
    host->setFixedSize(200, 50);
    ASSERT_TRUE(WaitUntil([&] { return window.paints > paints; }));
    EXPECT_EQ(window.sizes.back(), (std::pair<int32_t, int32_t>{200, 50}));
    EXPECT_EQ(window.GetClientRect(), (platform::Rect{0, 0, 200, 50}));
    EXPECT_EQ(host->grab().toImage().pixel(199, 49), 0xFFFF0000u);
}

TEST_F(QtWindowHostTest, InvalidatesBeforeAPaintRunOnPaintOnce) {
    // Events already queued are delivered first, so a paint left over from setup is not taken for
    // the one the invalidations cause.
    testing_support::DeliverQueuedEvents();
    const int paints = window.paints;
    window.Invalidate();
    window.Invalidate();
    window.Invalidate();
    ASSERT_TRUE(WaitUntil([&] { return window.paints > paints; }));
    // After the first new paint, the remaining events are delivered; a count of only one more
    // paint shows the three invalidations were merged.
    testing_support::DeliverQueuedEvents();
    EXPECT_EQ(window.paints, paints + 1);
}

TEST_F(QtWindowHostTest, ShownPixelsAreTheBufferItselfWithoutAnotherOnPaint) {
    EXPECT_EQ(host->grab().toImage().pixel(5, 5), 0xFFFF0000u);
    const int paints = window.paints;
    // The buffer is changed through GetDC and ReleaseDC without any invalidation, so the grab can
    // only show the change if the host displays the buffer itself.
    platform::Bitmap& pixels = window.GetDC();
    pixels.Row(5)[5] = 0xFF0000FFu;
    window.ReleaseDC();
    const QImage shown = host->grab().toImage();
    EXPECT_EQ(shown.pixel(5, 5), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(6, 5), 0xFFFF0000u);
    EXPECT_EQ(window.paints, paints);
}

TEST_F(QtWindowHostTest, OneRemotePixelCoversTheDevicePixelsOfOneLogicalPixelUnsmoothed) {
    platform::Bitmap& pixels = window.GetDC();
    for (int32_t y = 0; y < pixels.Height(); ++y) {
        for (int32_t x = 0; x < pixels.Width(); ++x)
            pixels.Row(y)[x] = ((x + y) % 2) ? 0xFFFFFFFFu : 0xFF000000u;
    }
    // The target is 240 × 160 at ratio 2, twice the 120 × 80 host, so each buffer pixel must cover
    // 2 × 2 device pixels; the checkerboard would turn grey under any smoothing. Device pixel
    // (3,1) maps to buffer pixel (1,0).
    QImage target(240, 160, QImage::Format_RGB32);
    target.setDevicePixelRatio(2.0);
    host->render(&target);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(target.pixel(x, y), pixels.PixelAt(x / 2, y / 2)) << x << "," << y;
        }
    }
}

TEST_F(QtWindowHostTest, LeftButtonAndMovesAreForwardedAndASecondClickIsAPress) {
    // The press at (10.6, 20.2) is reported as 10,20, so fractional positions are truncated, not
    // rounded.
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, {10.6, 20.2});
    SendMouse(QEvent::MouseMove, Qt::NoButton, {11, 21});
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, {12, 22});
    // The double-click event is delivered as a second left-button down, while right-button events
    // give the window nothing.
    SendMouse(QEvent::MouseButtonDblClick, Qt::LeftButton, {12, 22});
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, {12, 22});
    SendMouse(QEvent::MouseButtonPress, Qt::RightButton, {3, 3});
    SendMouse(QEvent::MouseButtonRelease, Qt::RightButton, {3, 3});
    EXPECT_EQ(window.mouse,
              (std::vector<std::string>{"down 10,20", "move 11,21", "up 12,22", "down 12,22", "up 12,22"}));
    window.SetCapture();
    EXPECT_TRUE(host->IsCaptured());
    // Capture is recorded by the host without making it Qt's mouse grabber.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    window.ReleaseCapture();
    EXPECT_FALSE(host->IsCaptured());
}

TEST_F(QtWindowHostTest, ALetterGivesKeyDownCharacterKeyUp) {
    // Without Shift, key 65 types the lowercase character 97.
    QTest::keyClick(host, Qt::Key_A);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 65", "char 97", "up 65"}));
}

TEST_F(QtWindowHostTest, KeysThatTypeNothingOrAreTakenByNavigationGiveNoCharacter) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        std::vector<std::string> expected;
    };
    // Return and the arrows are consumed, so no character follows them; Escape and Delete carry
    // text yet give none. Backspace gives char 8, F10 becomes a system key, and keypad 5 becomes
    // code 101. A character with no single-byte form comes as 63, '?', and the euro sign comes as
    // 128.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "\r", {"down 13", "up 13"}},
        {Qt::Key_Up, Qt::NoModifier, "", {"down 38", "up 38"}},
        {Qt::Key_Escape, Qt::NoModifier, "\x1b", {"down 27", "up 27"}},
        {Qt::Key_Backspace, Qt::NoModifier, "\b", {"down 8", "char 8", "up 8"}},
        {Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)), {"down 46", "up 46"}},
        {Qt::Key_F1, Qt::NoModifier, "", {"down 112", "up 112"}},
        {Qt::Key_F10, Qt::NoModifier, "", {"sysdown 121", "sysup 121"}},
        {Qt::Key_5, Qt::KeypadModifier, "5", {"down 101", "char 53", "up 101"}},
        {Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("あ"), {"down 0", "char 63", "up 0"}},
        {Qt::Key_E, Qt::NoModifier, QString::fromUtf8("€"), {"down 69", "char 128", "up 69"}},
    };
    for (const Case& c : cases) {
        window.keys.clear();
        SendKey(QEvent::KeyPress, c.key, c.modifiers, c.text);
        SendKey(QEvent::KeyRelease, c.key, c.modifiers, c.text);
        // The Qt key is printed in hex so a failing case can be told apart.
        EXPECT_EQ(window.keys, c.expected) << "Qt key 0x" << std::hex << c.key;
    }
}

TEST_F(QtWindowHostTest, AltIsASystemKeyAndWhatTheWindowConsumesGoesNoFurther) {
    // With Alt held, both keys arrive as system keys, which the window consumes; so focus stays on
    // the host and nothing is typed into the line edit.
    QTest::keyClick(host, Qt::Key_D, Qt::AltModifier);
    // The test's key click presses Alt first and lets it go last.
    EXPECT_EQ(window.keys, (std::vector<std::string>{"sysdown 18", "sysdown 68", "sysup 68", "sysup 18"}));
    EXPECT_TRUE(host->hasFocus());
    EXPECT_TRUE(edit->text().isEmpty());
}

TEST_F(QtWindowHostTest, AHeldKeyRepeatsAsPressesOnly) {
    // Auto-repeat releases between repeated presses are dropped; each repeated press gives a
    // repeat down and a repeat character, and only the final non-repeat release gives "up".
    SendKey(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b");
    SendKey(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
    SendKey(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
    SendKey(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b", true);
    SendKey(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, "b", true);
    SendKey(QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, "b");
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 66", "char 98", "down 66 repeat", "char 98 repeat",
                                                     "down 66 repeat", "char 98 repeat", "up 66"}));
}

TEST_F(QtWindowHostTest, TabThatIsPassedOnMovesTheFocus) {
    // Tab is not consumed, so Qt moves the focus to the line edit; the window hears the down but
    // never the up, and OnKillFocus runs once.
    QTest::keyClick(host, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 9"}));
    EXPECT_EQ(window.focusLosses, 1);
    // Keys for the focused line edit are not the window's.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text(), "x");
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 9"}));
}

TEST_F(QtWindowHostTest, ShortcutsWaitWhileTheWindowHasTheFocus) {
    int quits = 0;
    QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), top.get());
    QObject::connect(&quit, &QShortcut::activated, [&] { ++quits; });
    // While the host has focus, Ctrl+Q goes to the window as keys instead of firing the top-level
    // shortcut.
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 0);
    // Ctrl with a letter types the control character, whatever text the platform put in the event.
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 17", "down 81", "char 17", "up 81", "up 17"}));
    // Without the focus the shortcut works: the check above can fail.
    edit->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return edit->hasFocus(); }));
    // The same stroke from the line edit fires the shortcut, which shows it was set up so that it
    // could fire.
    QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
}

// F8 is a key like any other until someone takes it for a menu; then the window hears nothing of it (press,
// X11's repeat pairs, release), other keys and Shift+F8 still reach it, and a stroke sent on purpose does.
TEST_F(QtWindowHostTest, F8GoesToTheMenuKeyHandlerOnlyWhenOneIsSet) {
    QTest::keyClick(host, Qt::Key_F8);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 119", "up 119"}));

    int menus = 0;
    // Once a handler is set, only the first F8 press calls it; the repeat pair and the release are
    // swallowed and the window hears none of them.
    host->SetMenuKeyHandler([&] { ++menus; });
    window.keys.clear();
    SendKey(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier, "");
    SendKey(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier, "", true);
    SendKey(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier, "", true);
    SendKey(QEvent::KeyRelease, Qt::Key_F8, Qt::NoModifier, "");
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(window.keys.empty());

    QTest::keyClick(host, Qt::Key_F7);
    // F7 and Shift+F8 still reach the window, and the handler count stays at one.
    QTest::keyClick(host, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(window.keys,
              (std::vector<std::string>{"down 118", "up 118", "down 16", "down 119", "up 119", "up 16"}));
    EXPECT_EQ(menus, 1);

    window.keys.clear();
    // SendKeyStroke delivers F8 to the window even while a handler is set.
    host->SendKeyStroke(Qt::Key_F8);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 119", "up 119"}));
    EXPECT_EQ(menus, 1);

    // An empty handler gives back the plain F8 behaviour.
    host->SetMenuKeyHandler({});
    window.keys.clear();
    QTest::keyClick(host, Qt::Key_F8);
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 119", "up 119"}));
}

// With input off the focused window is looked at, not typed into: it hears no key, Tab moves on and shortcuts
// work as anywhere else, the pointer is the ordinary arrow; the menu key and the mouse still work.
TEST_F(QtWindowHostTest, WithInputOffKeysAreLeftToTheWindowsOwnerAndThePointerIsAnArrow) {
    int quits = 0, menus = 0;
    QShortcut quit(QKeySequence(Qt::CTRL | Qt::Key_Q), top.get());
    QObject::connect(&quit, &QShortcut::activated, [&] { ++quits; });
    host->SetMenuKeyHandler([&] { ++menus; });
    EXPECT_TRUE(host->IsInputEnabled());
    // With input on, the host leaves the cursor alone.
    EXPECT_FALSE(host->testAttribute(Qt::WA_SetCursor));

    host->SetInputEnabled(false);
    // Turning input off makes the host set the arrow cursor.
    EXPECT_TRUE(host->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(host->cursor().shape(), Qt::ArrowCursor);
    QTest::keyClick(host, Qt::Key_A);
    QTest::keyClick(host, Qt::Key_Return);
    host->SendKeyStroke(Qt::Key_F8);
    // With input off, Ctrl+Q fires the shortcut although the host still has focus.
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    QTest::keyClick(host, Qt::Key_F8);
    EXPECT_EQ(menus, 1);
    // Mouse events still reach the window while input is off.
    SendMouse(QEvent::MouseButtonPress, Qt::LeftButton, QPointF(3, 4));
    SendMouse(QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(3, 4));
    EXPECT_EQ(window.mouse, (std::vector<std::string>{"down 3,4", "up 3,4"}));
    ASSERT_TRUE(host->hasFocus());
    QTest::keyClick(host, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    // The streamed front() is evaluated only when the check fails, that is only when keys is not
    // empty.
    EXPECT_TRUE(window.keys.empty()) << window.keys.front();

    // On again: as before it was switched off.
    host->SetInputEnabled(true);
    EXPECT_FALSE(host->testAttribute(Qt::WA_SetCursor));
    host->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return host->hasFocus(); }));
    QTest::keyClick(host, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Back on, Ctrl+Q is again taken by the window as Ctrl down, Q down and control character 17,
    // so the shortcut count stays at one.
    EXPECT_EQ(window.keys, (std::vector<std::string>{"down 17", "down 81", "char 17", "up 81", "up 17"}));
}

TEST_F(QtWindowHostTest, TheWindowHearsTheFocusGoAndTheOwnerNamesTheWidget) {
    edit->setFocus();
    // Moving focus to the line edit is reported to the window through OnKillFocus; window.SetFocus
    // then gives it back through the host.
    ASSERT_TRUE(WaitUntil([&] { return window.focusLosses == 1; }));
    window.SetFocus();
    EXPECT_TRUE(WaitUntil([&] { return window.HasFocus(); }));
    host->setAccessibleName("Remote display");
    EXPECT_EQ(host->accessibleName(), "Remote display");
}

TEST(QtWindowHostLifetime, TheWindowLosesItsHostWithTheWidget) {
    RecordingWindow window;
    {
        platform::QtWindowHost host(window);
        // A host made without a parent widget still attaches itself to the window.
        EXPECT_EQ(window.Host(), &host);
    }
    // Destroying the host detaches it from the window, which then reports an empty client
    // rectangle.
    EXPECT_EQ(window.Host(), nullptr);
    EXPECT_EQ(window.GetClientRect(), platform::Rect{});
}

}  // namespace
