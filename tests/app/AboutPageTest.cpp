/*
 * Checks the About page of the scripted desk dialog: the exact version label, the logo pixels, the
 * notice and a structured read-only terms text, the hyperlink's text, address and click, the Back
 * navigation, and how the layout stretches on resize. Each test gets its page through the
 * fixture's About() and dialog.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QTextBrowser>

#include "ScriptedDeskDialogFixture.h"
#include "UrlRecorder.h"
#include "app/ImageStatic.h"
#include "app/XHyperLink.h"

namespace {

using AboutPage = pages_test::ScriptedDeskDialogTest;

TEST_F(AboutPage, ShowsTheVersionLineExactly) {
    // The label is read without showing the page, so its text is already set before the page
    // becomes visible.
    auto* version = qobject_cast<QLabel*>(About().GetDlgItem(CMainPageAbout::IDC_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("Version 1.4.0 21/7/2015"));
}

TEST_F(AboutPage, ShowsLogoNoticeAndTermsOfUse) {
    dialog->ShowPage(PAGE_ABOUT, false);
    ASSERT_NE(About().m_logo, nullptr);
    EXPECT_TRUE(offscreen::WaitFor([this] { return About().m_logo->isVisible(); }));
    // The logo is painted on white: its navy lettering is there.
    const QImage logo = About().m_logo->grab().toImage();
    // Scans every pixel once and keeps going after both flags are set; both must be found for the
    // logo to count as painted.
    bool white = false, navy = false;
    for (int y = 0; y < logo.height(); ++y) {
        for (int x = 0; x < logo.width(); ++x) {
            const QColor c = logo.pixelColor(x, y);
            white = white || c == QColor(Qt::white);
            navy = navy || c == QColor(0x1d, 0x3f, 0x73);
        }
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(navy);
    auto* notice = qobject_cast<QLabel*>(About().GetDlgItem(CMainPageAbout::IDC_NOTICE));
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->text().isEmpty());

    QTextBrowser* terms = About().m_richEdit;
    ASSERT_NE(terms, nullptr);
    EXPECT_TRUE(terms->isReadOnly());
    EXPECT_TRUE(terms->toPlainText().contains(QStringLiteral("Terms of Use")));
    EXPECT_TRUE(terms->toPlainText().contains(QStringLiteral("No warranty")));
    // A document with structure, not one run of text.
    EXPECT_GT(terms->document()->blockCount(), 10);
}

TEST_F(AboutPage, LinkOpensOurAddress) {
    // urls.opened collects each URL that the link opens during the test.
    pages_test::UrlRecorder urls;
    CXHyperLink* link = About().m_link;
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QString::fromLatin1(CMainPageAbout::WEB_HOST));
    EXPECT_EQ(link->GetURL(), QString::fromLatin1(CMainPageAbout::WEB_ADDRESS));
    EXPECT_EQ(link->toolTip(), link->GetURL());

    dialog->ShowPage(PAGE_ABOUT, false);
    ASSERT_TRUE(offscreen::WaitFor([link] { return link->isVisible(); }));
    const QPointF centre = link->rect().center();
    // A press followed by a release at the link's centre makes one left click. sendEvent delivers
    // both synchronously, so the count can be asserted right after.
    QMouseEvent press(QEvent::MouseButtonPress, centre, link->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, link->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    QApplication::sendEvent(link, &release);
    ASSERT_EQ(urls.opened.size(), 1u);
    EXPECT_EQ(urls.opened[0].host(), QString::fromLatin1(CMainPageAbout::WEB_HOST));
}

TEST_F(AboutPage, BackAlwaysReturnsToTheSelectDeskPage) {
    // Back leads to the select desk page whichever page came before About, here either the select
    // desk page or the log.
    for (const int32_t from : {PAGE_SELECT_DESK, PAGE_LOG}) {
        dialog->ShowPage(from, false);
        dialog->ShowPage(PAGE_ABOUT, false);
        Button(About(), CMainPageAbout::IDC_BACK)->click();
        EXPECT_EQ(dialog->GetCurrentPage(), PAGE_SELECT_DESK);
    }
}

TEST_F(AboutPage, TermsStretchWithTheWindowAndTheBackButtonStaysBottomLeft) {
    dialog->ShowPage(PAGE_ABOUT, false);
    QTextBrowser* terms = About().m_richEdit;
    QPushButton* back = Button(About(), CMainPageAbout::IDC_BACK);
    ASSERT_TRUE(offscreen::WaitFor([terms] { return terms->isVisible(); }));
    const QSize termsBefore = terms->size();
    const QSize backBefore = back->size();
    // Grows the window by 100 by 80. The terms box must take all of the growth while Back keeps
    // its size, stays below the terms box and keeps its left edge.
    dialog->resize(dialog->width() + 100, dialog->height() + 80);
    // Waits for the new width to show, because the resize may be laid out only after resize
    // returns.
    ASSERT_TRUE(offscreen::WaitFor([&] { return terms->width() == termsBefore.width() + 100; }));
    EXPECT_EQ(terms->height(), termsBefore.height() + 80);
    EXPECT_EQ(back->size(), backBefore);
    EXPECT_GT(back->y(), terms->geometry().bottom());
    EXPECT_EQ(back->x(), terms->x());
}

}  // namespace
