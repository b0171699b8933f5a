#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "ScriptedDeskDialogFixture.h"
#include "app/FullScreenView.h"
#include "app/MonitorCommandLine.h"
#include "platform/qt/QtWindowHost.h"
#include "render/OffscreenMemDC.h"

#include <array>

namespace {

using pages_test::ScriptedDeskDialogTest;

class ViewMenuOnThePage : public ScriptedDeskDialogTest {
  protected:
    void TearDown() override {
        if (Menu() != nullptr)
            Menu()->close();
        ScriptedDeskDialogTest::TearDown();
    }
    QPushButton* ViewButton() {
        for (auto* button : Connected().findChildren<QPushButton*>()) {
            if (button->accessibleName() == "View")
                return button;
        }
        return nullptr;
    }
    QMenu* Menu() { return dialog ? Connected().GetViewMenu().Menu() : nullptr; }
    // The key messages the display sent since the last call: (action, remote key number).
    std::vector<std::pair<int, uint32_t>> TakeKeys() {
        std::vector<std::pair<int, uint32_t>> keys;
        for (const auto& p : TakeSentPackets()) {
            if (p.type == "DKey")
                keys.emplace_back(p.U8(4), p.U32(5));
        }
        return keys;
    }
    // Red left half, blue right half, a white pixel at the top left corner.
    void DeskDrawsHalves() {
        desk::GfxWriter commands;
        commands.FillRgb(0, 0, 511, 767, 255, 0, 0).FillRgb(512, 0, 1023, 767, 0, 0, 255);
        commands.FillRgb(0, 0, 0, 0, 255, 255, 255);
        DeskDraws(commands);
    }
    std::vector<std::array<int32_t, 3>> TakeTouches() {
        std::vector<std::array<int32_t, 3>> touches;
        for (const auto& p : TakeSentPackets()) {
            if (p.type == "DTch")
                touches.push_back({p.U8(4), p.S32(5), p.S32(9)});
        }
        return touches;
    }
    platform::QtWindowHost* FocusDisplay() {
        platform::QtWindowHost* display = Connected().GetDisplayHost();
        dialog->activateWindow();
        EXPECT_TRUE(offscreen::WaitFor([this] { return dialog->isActiveWindow(); }));
        display->setFocus();
        EXPECT_TRUE(offscreen::WaitFor([display] { return display->hasFocus(); }));
        return display;
    }
};

// Disconnect, Info and the lamp keep their places on the left; View stands alone at the right end.
TEST_F(ViewMenuOnThePage, TheViewButtonStandsAtTheRightEndOfTheButtonRow) {
    ConnectToDesk(MODE_MONITOR);
    QPushButton* view = ViewButton();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(offscreen::WaitFor([view] { return view->isVisible(); }));
    EXPECT_EQ(view->text(), "View");
    QPushButton* disconnect = Button(Connected(), CMainPageConnected::IDC_DISCONNECT);
    QPushButton* info = Button(Connected(), CMainPageConnected::IDC_INFO);
    auto* lamp = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_STATUS));
    EXPECT_LT(disconnect->geometry().right(), info->geometry().left());
    EXPECT_LT(info->geometry().right(), lamp->geometry().left());
    EXPECT_GT(view->geometry().left(), lamp->geometry().right() + 100) << "the spare space lies between";
    EXPECT_EQ(view->geometry().right() + 1 + 5, Connected().width()) << "the page's right margin";
    EXPECT_EQ(view->geometry().center().y(), disconnect->geometry().center().y());
    EXPECT_EQ(view->size(), disconnect->size());

    view->click();
    ASSERT_TRUE(offscreen::WaitFor([this] { return Menu()->isVisible(); }));
}

// F8 on the focused display opens the menu and the desk hears nothing of it; Send F8 gives the desk the key
// as if typed.
TEST_F(ViewMenuOnThePage, F8OnTheDisplayOpensTheMenuAndSendF8GivesTheDeskTheKey) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    platform::QtWindowHost* display = FocusDisplay();
    TakeSentPackets();

    QTest::keyClick(display, Qt::Key_F8);
    ASSERT_TRUE(offscreen::WaitFor([this] { return Menu()->isVisible(); }));
    EXPECT_TRUE(TakeKeys().empty());
    // Other keys still go to the desk: F7 is remote key 96.
    Menu()->close();
    FocusDisplay();
    QTest::keyClick(display, Qt::Key_F7);
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 96}, {1, 96}}));

    Connected().GetViewMenu().Item("Send F8")->trigger();
    // F8 is remote key 97: key down, then key up.
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 97}, {1, 97}}));
}

// View Only: "View only" stands beside the lamp, the display takes no key (Tab moves on as on the other
// pages, the desk hears nothing, Send F8 is off) and its pointer is the ordinary arrow; switched off, all is
// back.
TEST_F(ViewMenuOnThePage, ViewOnlyShowsItsLabelBesideTheLampAndTheDisplayTakesNoKeys) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    auto* label = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_VIEW_ONLY));
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->isVisible());
    QAction* viewOnly = Connected().GetViewMenu().Item("View Only");

    viewOnly->trigger();
    ASSERT_TRUE(offscreen::WaitFor([label] { return label->isVisible(); }));
    EXPECT_EQ(label->text(), "View only");
    EXPECT_EQ(label->accessibleName(), "View only");
    auto* lamp = qobject_cast<QLabel*>(Connected().GetDlgItem(CMainPageConnected::IDC_STATUS));
    EXPECT_GT(label->geometry().left(), lamp->geometry().right());
    EXPECT_LT(label->geometry().left(), lamp->geometry().right() + 20)
        << "beside the lamp, not across the row";
    EXPECT_LT(label->geometry().right(), ViewButton()->geometry().left());
    EXPECT_EQ(label->geometry().center().y(), lamp->geometry().center().y());
    EXPECT_FALSE(Connected().GetViewMenu().Item("Send F8")->isEnabled());

    platform::QtWindowHost* display = FocusDisplay();
    EXPECT_EQ(display->cursor().shape(), Qt::ArrowCursor);
    TakeSentPackets();
    QTest::keyClick(display, Qt::Key_A);
    QTest::keyClick(display, Qt::Key_Tab);
    EXPECT_TRUE(TakeKeys().empty());
    EXPECT_FALSE(display->hasFocus()) << "Tab moved the focus on";

    viewOnly->trigger();
    ASSERT_TRUE(offscreen::WaitFor([label] { return !label->isVisible(); }));
    EXPECT_TRUE(Connected().GetViewMenu().Item("Send F8")->isEnabled());
    display = FocusDisplay();
    QTest::keyClick(display, Qt::Key_F7);
    EXPECT_EQ(TakeKeys(), (std::vector<std::pair<int, uint32_t>>{{0, 96}, {1, 96}}));
}

TEST_F(ViewMenuOnThePage, PictureItemsAreOffUntilAFrameIsShown) {
    ConnectToDesk(MODE_MONITOR);
    EXPECT_FALSE(Connected().GetViewMenu().Item("Save Picture...")->isEnabled());
    EXPECT_FALSE(Connected().GetViewMenu().Item("Copy Picture")->isEnabled());
}

TEST_F(ViewMenuOnThePage, TheChoiceSurvivesARestartAndTheCommandLineOverridesItForOneRun) {
    Connected().GetViewMenu().Item("Fit to Window")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, false}));

    app::MonitorCommandLine commandLine = app::ParseMonitorCommandLine({"--full-screen"});
    ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
    app::ApplyViewCommandLine(*dialog, commandLine);
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, true}));
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), (app::ViewSettings{ScaleMode::FitToWindow, false}));
}

// The connection's switches come back at the next start with their effect on the page from the first moment;
// --reconnect and --view-only set them for one run.
TEST_F(ViewMenuOnThePage, ReconnectAndViewOnlySurviveARestartOrHoldForOneRunFromTheCommandLine) {
    auto label = [this] { return Connected().GetDlgItem(CMainPageConnected::IDC_VIEW_ONLY); };
    Connected().GetViewMenu().Item("View Only")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_TRUE(Connected().GetViewMenu().Settings().viewOnly);
    EXPECT_FALSE(Connected().GetDisplayHost()->IsInputEnabled());
    ConnectToDesk(MODE_MONITOR);
    EXPECT_TRUE(offscreen::WaitFor([&] { return label()->isVisible(); }));
    Connected().GetViewMenu().Item("View Only")->trigger();
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    app::MonitorCommandLine commandLine = app::ParseMonitorCommandLine({"--reconnect", "--view-only"});
    ASSERT_TRUE(commandLine.error.empty()) << commandLine.error;
    app::ApplyViewCommandLine(*dialog, commandLine);
    app::ViewSettings expected;
    expected.reconnect = expected.viewOnly = true;
    EXPECT_EQ(Connected().GetViewMenu().Settings(), expected);
    EXPECT_FALSE(Connected().GetDisplayHost()->IsInputEnabled());
    ConnectToDesk(MODE_MONITOR);
    EXPECT_TRUE(offscreen::WaitFor([&] { return label()->isVisible(); }));
    dialog.reset();

    dialog = std::make_unique<CMainDlg>(*profile, 0);
    dialog->show();
    EXPECT_EQ(Connected().GetViewMenu().Settings(), app::ViewSettings{});
    EXPECT_TRUE(Connected().GetDisplayHost()->IsInputEnabled());
}

// Fit to Window on the page: the host's pixels hold the desk's screen scaled to the display and centred
// with black around; a click maps back to the remote pixel under it and one in the border sends nothing;
// the display needs no more than 640 × 480 of the window.
TEST_F(ViewMenuOnThePage, FitToWindowShowsTheScreenScaledAndCentredAndClicksMapBack) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    DeskDrawsHalves();
    Connected().GetViewMenu().Item("Fit to Window")->trigger();
    EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalWidth(), FIT_MINIMUM_WIDTH);
    EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalHeight(), FIT_MINIMUM_HEIGHT);
    platform::QtWindowHost* host = Connected().GetDisplayHost();
    dialog->resize(dialog->width() + 300, dialog->height());
    ASSERT_TRUE(offscreen::WaitFor([host] { return host->width() > 1024 + 200; }));
    host->repaint();

    const platform::Bitmap& pixels = host->ClientPixels();
    ASSERT_EQ(pixels.Width(), host->width()) << "one buffer pixel per pixel at ratio 1";
    const platform::Rect picture =
        PlaceRemoteScreen({pixels.Width(), pixels.Height()}, {1024, 768}, ScaleMode::FitToWindow);
    EXPECT_EQ(picture.Height(), pixels.Height()) << "the height limits the scale";
    EXPECT_GT(picture.left, 100);
    const uint32_t red = platform::PixelFromRgb(255, 0, 0), blue = platform::PixelFromRgb(0, 0, 255);
    const int32_t middleY = (picture.top + picture.bottom) / 2;
    EXPECT_EQ(pixels.PixelAt(picture.left - 1, middleY), platform::PixelFromRgb(0, 0, 0));
    EXPECT_EQ(pixels.PixelAt(picture.left + 4, middleY), red);
    EXPECT_EQ(pixels.PixelAt(picture.left + picture.Width() / 2 - 2, middleY), red);
    EXPECT_EQ(pixels.PixelAt(picture.left + picture.Width() / 2 + 1, middleY), blue);
    EXPECT_EQ(pixels.PixelAt(picture.right - 1, middleY), blue);
    EXPECT_EQ(pixels.PixelAt(picture.right, middleY), platform::PixelFromRgb(0, 0, 0));

    TakeSentPackets();
    const QPoint centre(picture.left + picture.Width() / 2, picture.top + picture.Height() / 2);
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, centre);
    const auto expected = RemotePointAt(picture, {1024, 768}, centre.x(), centre.y());
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(TakeTouches(), (std::vector<std::array<int32_t, 3>>{{0, expected->x, expected->y},
                                                                  {1, expected->x, expected->y}}));
    EXPECT_NEAR(expected->x, 512, 1);
    QTest::mouseClick(host, Qt::LeftButton, Qt::NoModifier, QPoint(picture.left - 5, centre.y()));
    EXPECT_TRUE(TakeTouches().empty()) << "a click in the black border";

    // Back to Actual Pixels: one to one again, and the display needs the whole screen again.
    Connected().GetViewMenu().Item("Actual Pixels")->trigger();
    EXPECT_EQ(Connected().GetDisplayLeaf()->GetNaturalWidth(), 1024);
    host->repaint();
    const platform::Rect actual = Connected().GetDisplay().Surface().GetDisplayRect();
    EXPECT_EQ(actual.Width(), 1024);
    EXPECT_EQ(host->ClientPixels().PixelAt(actual.left, actual.top), platform::PixelFromRgb(255, 255, 255));
    EXPECT_EQ(host->ClientPixels().PixelAt(actual.left + 511, actual.top + 1), red);
    EXPECT_EQ(host->ClientPixels().PixelAt(actual.left + 512, actual.top + 1), blue);
}

// The pictures are the desk's screen at its own size, pixel for pixel, also while it is shown scaled; they
// are there from the first frame and gone again at the next connection.
TEST_F(ViewMenuOnThePage, PicturesAreTheSurfacesExactPixelsFromTheFirstFrame) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    Connected().GetViewMenu().Item("Fit to Window")->trigger();
    QAction* copy = Connected().GetViewMenu().Item("Copy Picture");
    EXPECT_FALSE(copy->isEnabled());
    DeskDrawsHalves();
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(Connected().GetViewMenu().Item("Save Picture...")->isEnabled());

    copy->trigger();
    const QImage picture = QGuiApplication::clipboard()->image();
    ASSERT_EQ(picture.size(), QSize(1024, 768));
    const platform::Bitmap& surface = Connected().GetDisplay().GetSurface()->GetBitmap();
    int differences = 0;
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            differences += (picture.pixel(x, y) | 0xFF000000u) != (surface.PixelAt(x, y) | 0xFF000000u);
    EXPECT_EQ(differences, 0);
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(1, 0) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(picture.pixel(1023, 767) & 0xFFFFFFu, 0x0000FFu);

    ConnectToDesk(MODE_MONITOR);
    EXPECT_FALSE(copy->isEnabled());
}

// Full Screen: the display alone on a window of its own filling the screen, with the hint over it for 3 s;
// F8 opens the menu there; leaving puts the display back and the main window is as it was.
TEST_F(ViewMenuOnThePage, FullScreenTakesTheDisplayAloneAndLeavingRestoresTheWindow) {
    ConnectToDesk(MODE_MONITOR);
    CompleteConnection();
    platform::QtWindowHost* host = Connected().GetDisplayHost();
    const QRect windowBefore = dialog->geometry();
    const QRect displayBefore = host->geometry();

    Connected().GetViewMenu().Item("Full Screen")->trigger();
    app::FullScreenView* view = Connected().GetFullScreenView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Connected().IsFullScreen());
    EXPECT_EQ(host->window(), view);
    ASSERT_TRUE(offscreen::WaitFor([view] { return view->isVisible(); }));
    EXPECT_EQ(view->geometry(), view->screen()->geometry());
    ASSERT_TRUE(offscreen::WaitFor([host, view] { return host->size() == view->size(); }));
    EXPECT_TRUE(view->Hint()->isVisible());
    EXPECT_EQ(view->Hint()->text(), "Press F8 for the menu");
    EXPECT_TRUE(view->HintTimer()->isActive());
    EXPECT_EQ(view->HintTimer()->interval(), 3000);
    // The hint is ours: the desk's screen under it is untouched.
    host->repaint();
    EXPECT_EQ(host->ClientPixels().PixelAt(host->width() / 2, view->Hint()->geometry().center().y()),
              platform::PixelFromRgb(0, 0, 0));
    view->HintTimer()->start(1);
    ASSERT_TRUE(offscreen::WaitFor([view] { return !view->Hint()->isVisible(); }));

    view->activateWindow();
    host->setFocus();
    ASSERT_TRUE(offscreen::WaitFor([host] { return host->hasFocus(); }));
    TakeSentPackets();
    QTest::keyClick(host, Qt::Key_F8);
    ASSERT_TRUE(offscreen::WaitFor([this] { return Menu()->isVisible(); }));
    EXPECT_TRUE(TakeKeys().empty());
    Menu()->close();

    Connected().GetViewMenu().Item("Full Screen")->trigger();
    EXPECT_FALSE(Connected().IsFullScreen());
    EXPECT_EQ(host->window(), dialog.get());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(dialog->geometry(), windowBefore);
    EXPECT_EQ(host->geometry(), displayBefore);
    EXPECT_TRUE(host->isVisible());
}

// A stored Full Screen applies once the connected page shows, and Disconnect leaves it.
TEST_F(ViewMenuOnThePage, AStoredFullScreenAppliesWhenConnectingAndDisconnectLeavesIt) {
    QWidget* displayParent = Connected().GetDisplayHost()->parentWidget();
    Connected().GetViewMenu().Item("Full Screen")->trigger();
    EXPECT_FALSE(Connected().IsFullScreen()) << "not before the page shows";
    ConnectToDesk(MODE_MONITOR);
    EXPECT_TRUE(Connected().IsFullScreen());
    Connected().OnDisconnect();
    EXPECT_FALSE(Connected().IsFullScreen());
    EXPECT_EQ(Connected().GetDisplayHost()->parentWidget(), displayParent);
}

}  // namespace
