/*
 * Tests the hyperlink label against a fake platform whose clock and timers the test advances, with
 * a recorder that catches opened addresses instead of launching a handler. SetUp places one link
 * in a shown window, replaces its beep with a counter, waits until the window is exposed and parks
 * the pointer away from the link. Hover starts when the real cursor is moved over the link and
 * events are processed; leaving is noticed only when the hover timer next fires after the pointer
 * has gone.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "FakePlatform.h"
#include "OffscreenQtApp.h"
#include "UrlRecorder.h"
#include "app/XHyperLink.h"

namespace {

// Expected colours for an unvisited link, a visited one and one under the pointer.
const QColor kLink(0, 0, 238);
const QColor kVisited(85, 26, 139);
const QColor kHover(255, 0, 0);

class HyperLink : public ::testing::Test {
  protected:
    void SetUp() override {
        window.setGeometry(100, 100, 400, 200);
        link = new CXHyperLink(&window);
        link->move(20, 30);
        link->SetURL(QStringLiteral("https://www.orvan.example/"));
        link->SetWindowText(QStringLiteral("www.orvan.example"));
        // Failures count here instead of sounding.
        link->m_beep = [this] { ++beeps; };
        window.show();
        // Moving the cursor onto the link means nothing until the window is exposed, so the whole
        // test stops if it never is.
        ASSERT_TRUE(offscreen::WaitFor(
            [this] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
        // The pointer starts far from the link.
        MovePointerTo(QPoint(0, 0));
    }

    void MovePointerTo(const QPoint& global) {
        QCursor::setPos(global);
        QApplication::processEvents();
    }
    QPoint LinkCentre() const { return link->mapToGlobal(link->rect().center()); }
    // Press and release go straight to the link at its centre without moving the cursor, so a
    // click does not change hover state.
    void Click() {
        const QPointF local = link->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, local, link->mapToGlobal(local), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, local, link->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(link, &press);
        QApplication::sendEvent(link, &release);
    }

    fake::FakePlatform platform;
    pages_test::UrlRecorder urls;
    QWidget window;
    CXHyperLink* link = nullptr;
    int beeps = 0;
};

TEST_F(HyperLink, LooksLikeALinkWithItsAddressAsTooltip) {
    EXPECT_EQ(link->text(), QStringLiteral("www.orvan.example"));
    EXPECT_EQ(link->toolTip(), QStringLiteral("https://www.orvan.example/"));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link->CurrentTextColour(), kLink);
    EXPECT_FALSE(link->font().underline());
    // Fitted to its text, its left edge kept.
    EXPECT_EQ(link->x(), 20);
    // The width is exactly the text's advance in the link's current font.
    EXPECT_EQ(link->width(), QFontMetrics(link->font()).horizontalAdvance(link->text()));
}

TEST_F(HyperLink, HoverTurnsItRedAndUnderlinedUntilThePointerLeaves) {
    MovePointerTo(LinkCentre());
    ASSERT_TRUE(link->IsOverControl());
    EXPECT_EQ(link->CurrentTextColour(), kHover);
    EXPECT_TRUE(link->font().underline());
    EXPECT_TRUE(link->IsHoverTimerRunning());

    // While the pointer stays, the timer finds it still there.
    platform.Advance(500);
    EXPECT_TRUE(link->IsOverControl());

    MovePointerTo(QPoint(0, 0));
    // One timer period after the pointer leaves is enough for the timer to see it gone.
    platform.Advance(CXHyperLink::HOVER_TIMER_PERIOD_MS);
    EXPECT_FALSE(link->IsOverControl());
    EXPECT_FALSE(link->font().underline());
    EXPECT_EQ(link->CurrentTextColour(), kLink);
    EXPECT_FALSE(link->IsHoverTimerRunning());
    // Once hover ends no timer is left at all, not just the hover one idle.
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
}

TEST_F(HyperLink, ClickOpensTheAddressWithTheDesktopsHandler) {
    Click();
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0], QUrl(QStringLiteral("https://www.orvan.example/")));
    EXPECT_TRUE(link->GetVisited());
    EXPECT_EQ(link->CurrentTextColour(), kVisited);
    EXPECT_EQ(beeps, 0);

    // After the pointer has gone, the link keeps the visited colour.
    MovePointerTo(LinkCentre());
    MovePointerTo(QPoint(0, 0));
    platform.Advance(CXHyperLink::HOVER_TIMER_PERIOD_MS);
    EXPECT_EQ(link->CurrentTextColour(), kVisited);
}

TEST_F(HyperLink, AnEmptyAddressCountsAsOpenedAndStartsNothing) {
    link->SetURL(QString());
    Click();
    EXPECT_TRUE(urls.opened.empty());
    EXPECT_TRUE(link->GetVisited());
    EXPECT_EQ(link->CurrentTextColour(), kVisited);
    EXPECT_EQ(beeps, 0);
}

TEST_F(HyperLink, AFailedOpenBeepsAndClearsVisited) {
    Click();
    ASSERT_TRUE(link->GetVisited());
    // An unclosed bracket makes an address that cannot be opened; the recorder still holds only
    // the first click's address.
    link->SetURL(QStringLiteral("https://[not an address"));
    Click();
    EXPECT_EQ(urls.opened.size(), 1u);
    EXPECT_FALSE(link->GetVisited());
    EXPECT_EQ(link->CurrentTextColour(), kLink);
    EXPECT_EQ(beeps, 1);
}

TEST_F(HyperLink, DestroyingItWhileHoveredStopsItsTimer) {
    MovePointerTo(LinkCentre());
    ASSERT_TRUE(link->IsHoverTimerRunning());
    delete link;
    link = nullptr;
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
    // Advancing after deletion checks that no timer fires into the freed link.
    platform.Advance(1000);
}

}  // namespace
