// The Add Desk and Enter Password dialogs on their own, and the logo control.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DeskListDialogFixture.h"
#include "app/AddDeskDlg.h"
#include "app/AppResources.h"
#include "app/ImageStatic.h"
#include "app/PasswordDialog.h"
#include "discovery/RemoteListener.h"

namespace apptest {
namespace {

// The port choice holds a single "Normal" entry for 8811, and both the choice and its label stay
// hidden.
TEST(AddDeskDlg, StartsWithTheHiddenNormalPortAndNoPasswordAndTheFocusOnOk) {
    CAddDeskDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Add Desk");
    ASSERT_EQ(dialog.m_comboPort->count(), 1);
    EXPECT_EQ(dialog.m_comboPort->itemText(0), "Normal");
    EXPECT_EQ(dialog.m_comboPort->currentData().toInt(), 8811);
    EXPECT_TRUE(dialog.m_comboPort->isHidden());
    EXPECT_TRUE(dialog.m_staticPort->isHidden());

    // The password choice keeps its data beside its text, 0 for "No" and 1 for "Yes", and starts
    // on "No".
    ASSERT_EQ(dialog.m_comboPassword->count(), 2);
    EXPECT_EQ(dialog.m_comboPassword->itemText(0), "No");
    EXPECT_EQ(dialog.m_comboPassword->itemData(0).toInt(), 0);
    EXPECT_EQ(dialog.m_comboPassword->itemText(1), "Yes");
    EXPECT_EQ(dialog.m_comboPassword->itemData(1).toInt(), 1);
    EXPECT_EQ(dialog.m_comboPassword->currentIndex(), 0);

    // Focus and the default button can only be checked after the dialog is shown, which happens
    // asynchronously, hence the wait.
    dialog.show();
    ASSERT_TRUE(offscreen::WaitFor([&] { return dialog.isVisible(); }));
    EXPECT_EQ(dialog.focusWidget(), dialog.GetOkButton());
    EXPECT_TRUE(dialog.GetOkButton()->isDefault());
}

// AddSortedItem returns the index where it inserted. "Yes" goes in at 0, then "No" at 0 before it,
// then "maybe" at 0, since it sorts before "No" regardless of case. "Zulu" then goes in at 3,
// which leaves maybe, No, Yes, Zulu.
TEST(AddDeskDlg, SortedInsertionPlacesTextsAsASortedBoxWould) {
    QComboBox combo;
    EXPECT_EQ(CAddDeskDlg::AddSortedItem(&combo, "Yes", 1), 0);
    EXPECT_EQ(CAddDeskDlg::AddSortedItem(&combo, "No", 0), 0);
    EXPECT_EQ(CAddDeskDlg::AddSortedItem(&combo, "maybe", 2), 0);
    EXPECT_EQ(CAddDeskDlg::AddSortedItem(&combo, "Zulu", 3), 3);
    EXPECT_EQ(combo.itemText(1), "No");
    EXPECT_EQ(combo.itemData(3).toInt(), 3);
}

TEST(AddDeskDlg, OkAddsAManualDeskAsTypedAndCancelAddsNothing) {
    fake::FakePlatform platform;
    CRemoteListener listener(0);
    {
        CAddDeskDlg dialog;
        dialog.m_pListener = &listener;
        dialog.m_editName->setText(QString::fromUtf16(u" Stage \u00E9 "));
        dialog.m_editAddress->setText(QStringLiteral("not an address"));
        dialog.m_comboPassword->setCurrentIndex(1);
        dialog.GetOkButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(listener.GetDeskCount(), 1);
    const CRemoteListenerDesk* desk = listener.GetFirstDesk();
    // The name keeps its leading and trailing blanks, and the accented letter is stored as its
    // desk-text byte.
    EXPECT_EQ(desk->m_strName, " Stage \xE9 ");
    // The address is stored as typed, even though it is not a valid address.
    EXPECT_EQ(desk->m_strAddress, "not an address");
    // The port and the source port both come from the hidden combo's 8811.
    EXPECT_EQ(desk->m_nPort, 8811);
    EXPECT_EQ(desk->m_nSourcePort, 8811u);
    EXPECT_EQ(desk->m_bPassworded, 1);
    EXPECT_EQ(desk->m_bExpires, 0);

    CAddDeskDlg cancelled;
    cancelled.m_pListener = &listener;
    cancelled.m_editName->setText(QStringLiteral("Never"));
    cancelled.GetCancelButton()->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // The cancelled dialog added nothing, so the only desk is still the one from the accepted
    // dialog.
    EXPECT_EQ(listener.GetDeskCount(), 1);
}

TEST(PasswordDialog, MasksTheEditWhichHasTheFocusAndKeepsTheTextEitherWay) {
    // Runs once with OK and once with Cancel, each on a fresh dialog.
    for (const bool ok : {true, false}) {
        CPasswordDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "Enter Password");
        EXPECT_EQ(dialog.m_strPassword, "");
        EXPECT_EQ(dialog.m_editPassword->echoMode(), QLineEdit::Password);
        dialog.show();
        ASSERT_TRUE(offscreen::WaitFor([&] { return dialog.isVisible(); }));
        EXPECT_EQ(dialog.focusWidget(), dialog.m_editPassword);

        dialog.m_editPassword->setText(QString::fromUtf16(u"caf\u00E9"));
        (ok ? dialog.GetOkButton() : dialog.GetCancelButton())->click();
        EXPECT_EQ(dialog.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // The password is converted to desk text on either button, so Cancel leaves it filled as
        // well.
        EXPECT_EQ(dialog.m_strPassword, "caf\xE9");
    }
}

TEST(DialogRunner, RunsTheInstalledRunnerAndRestoresTheRealOne) {
    QDialog dialog;
    int calls = 0;
    // SetDialogRunner returns the runner it replaces. An empty result means none was installed.
    const app::DialogRunner previous = app::SetDialogRunner([&calls](QDialog&) {
        ++calls;
        return 7;
    });
    EXPECT_FALSE(previous);
    // RunModal hands the dialog to the installed runner and returns what that runner returns.
    EXPECT_EQ(app::RunModal(dialog), 7);
    EXPECT_EQ(calls, 1);
    // Installing an empty runner puts the real one back, and returns the lambda, which tests true.
    EXPECT_TRUE(app::SetDialogRunner({}));
}

// The logo is drawn at its own size, centred on white; a smaller control crops it evenly.
TEST(ImageStatic, PaintsTheBitmapCentredOnWhite) {
    const QImage logo = app::LoadBitmapResource(app::IDB_LOGO);
    ASSERT_EQ(logo.size(), QSize(316, 121));
    struct Case {
        QSize control;
        QPoint origin;
    };
    // Each case is the control size and the expected origin, (control - logo) / 2 per axis. (400 -
    // 316) / 2 = 42 and (201 - 121) / 2 = 40. (200 - 316) / 2 = -58, and (100 - 121) / 2 = -10.5
    // truncates to -10. The odd 317 x 122 gives 1 / 2 = 0.
    for (const Case c : {Case{{400, 201}, {42, 40}}, Case{{316, 121}, {0, 0}}, Case{{200, 100}, {-58, -10}},
                         Case{{317, 122}, {0, 0}}}) {
        SCOPED_TRACE(c.control.width());
        EXPECT_EQ(CImageStatic::BitmapOrigin(c.control, logo.size()), c.origin);
        CImageStatic image(app::IDB_LOGO);
        image.resize(c.control);
        const QImage shot = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shot.size(), c.control);
        // The two opposite corners and the centre are sampled. A point that falls outside the logo
        // must be white.
        for (const QPoint p : {QPoint(0, 0), QPoint(c.control.width() - 1, c.control.height() - 1),
                               QPoint(c.control.width() / 2, c.control.height() / 2)}) {
            const QPoint inLogo = p - c.origin;
            const QRgb expected = logo.rect().contains(inLogo) ? logo.pixel(inLogo) : qRgb(255, 255, 255);
            EXPECT_EQ(shot.pixel(p), expected) << p.x() << "," << p.y();
        }
    }
}

TEST(AppResources, TheIconAndTheLogoAreThereAndOtherNumbersAreNot) {
    EXPECT_FALSE(app::LoadIconResource(app::IDR_MAINFRAME).isNull());
    // 999 is not a resource number, so both loaders give a null result.
    EXPECT_TRUE(app::LoadIconResource(999).isNull());
    EXPECT_TRUE(app::LoadBitmapResource(999).isNull());
}

}  // namespace
}  // namespace apptest
