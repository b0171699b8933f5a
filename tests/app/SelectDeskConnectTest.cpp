// Connect from the select-desk page: the password question, the mode, and what reaches the desk.
#include <QLineEdit>
#include <QTest>

#include "DeskListDialogFixture.h"
#include "app/MainPageConnected.h"
#include "app/PasswordDialog.h"

namespace apptest {
namespace {

// What the monitor asked the desk for in its display connect request.
struct ConnectRequest {
    // Read from the words at offsets 20, 24 and 28 of the packet.
    uint32_t width = 0, height = 0, kind = 0;
    std::string password;
};

// Reads four bytes as a little-endian number: bytes 00 04 00 00 give 0x400, that is 1024. The
// caller must keep at + 4 within the string.
uint32_t Word(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
}

// Finds the "Conn" packet in what was sent and reads its fields.
std::optional<ConnectRequest> FindConnectRequest(const std::string& sent) {
    // Walks the packets: each has a 4-byte tag at 0, its full length in the word at 8 and its type
    // at 12. The search gives up on a wrong tag or on a length under the 16-byte header, since a
    // length of 0 would never advance. It also gives up on a packet longer than the bytes left, so
    // a partial last packet ends it.
    for (size_t at = 0; at + 16 <= sent.size();) {
        const uint32_t length = Word(sent, at + 8);
        if (sent.compare(at, 4, "KQ7R") != 0 || length < 16 || at + length > sent.size())
            return std::nullopt;
        // A Conn packet holds its three words up to byte 32, then the password up to the first
        // NUL; with no NUL, find gives npos and the whole payload is kept.
        if (sent.compare(at + 12, 4, "Conn") == 0 && length >= 32) {
            ConnectRequest request{Word(sent, at + 20), Word(sent, at + 24), Word(sent, at + 28), {}};
            const std::string payload = sent.substr(at + 32, length - 32);
            request.password = payload.substr(0, payload.find('\0'));
            return request;
        }
        // Steps to the next packet by its declared length.
        at += length;
    }
    return std::nullopt;
}

class SelectDeskConnect : public DeskListDialogTest {
  protected:
    // Completes the connection's TCP connect and lets the desk-information wait run out, after which the
    // monitor sends its display connect request.
    std::optional<ConnectRequest> RequestSentToDesk() {
        // Null when no connection was started, as after a cancelled password.
        fake::FakeSocket* socket = DisplaySocket();
        if (socket == nullptr)
            return std::nullopt;
        socket->PeerCompleteConnect(0);
        // The desk never answers here, so only the 3500 ms passing on the fake clock brings the
        // connect request.
        m_fake->Advance(3500);
        // The whole sent stream is searched, so packets sent before Conn are stepped over.
        return FindConnectRequest(socket->Sent());
    }

    // Answers the password dialog with the text and the button; counts the questions.
    void AnswerPassword(const QString& text, bool ok) {
        // Takes over the modal run of every dialog from now on; each question asked bumps the
        // count, even in tests that expect none.
        app::SetDialogRunner([this, text, ok](QDialog& dialog) {
            ++m_passwordQuestions;
            auto* password = qobject_cast<CPasswordDialog*>(&dialog);
            EXPECT_NE(password, nullptr);
            // Any dialog other than the password dialog fails the test and is rejected.
            if (password == nullptr)
                return int(QDialog::Rejected);
            password->m_editPassword->setText(text);
            (ok ? password->GetOkButton() : password->GetCancelButton())->click();
            return dialog.result();
        });
    }

    int m_passwordQuestions = 0;
};

TEST_F(SelectDeskConnect, ADeskWithoutPasswordConnectsAtOnceInTheChosenMode) {
    struct Case {
        int modeIndex;
        uint32_t width, height, kind;
    };
    // Mode index 0 asks for 1024 by 768 with kind 23, index 1 for 480 by 320 with kind 15.
    for (const Case c : {Case{0, 1024, 768, 23}, Case{1, 480, 320, 15}}) {
        SCOPED_TRACE(c.modeIndex);
        // The desk's last field is 0 here and 1 in the tests that ask a password, matching the
        // question counts checked.
        StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}});
        Start(Backend::Fake);
        // Installed even here so an unexpected question is counted and caught by the zero check.
        AnswerPassword(QStringLiteral("unused"), true);
        Page().m_comboMode->setCurrentIndex(c.modeIndex);
        Page().m_btnConnect->click();

        EXPECT_EQ(m_passwordQuestions, 0);
        EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
        EXPECT_EQ(static_cast<CMainPageConnected*>(m_dlg->GetPage(PAGE_CONNECTED))->m_nMode, c.modeIndex);
        ASSERT_NE(DisplaySocket(), nullptr);
        EXPECT_EQ(DisplaySocket()->ConnectHost(), "127.0.0.1");
        EXPECT_EQ(DisplaySocket()->ConnectPort(), 8811);
        const std::optional<ConnectRequest> request = RequestSentToDesk();
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->width, c.width);
        EXPECT_EQ(request->height, c.height);
        EXPECT_EQ(request->kind, c.kind);
        EXPECT_EQ(request->password, "");
        // Both go before the next round, whose Start builds a new dialog on a new fake platform.
        m_dlg.reset();
        m_fake.reset();
    }
}

TEST_F(SelectDeskConnect, APasswordedDeskAsksAndSendsThePasswordTyped) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 1}});
    Start(Backend::Fake);
    AnswerPassword(QStringLiteral("s3cret"), true);
    Page().m_btnConnect->click();

    EXPECT_EQ(m_passwordQuestions, 1);
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    const std::optional<ConnectRequest> request = RequestSentToDesk();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->password, "s3cret");
}

TEST_F(SelectDeskConnect, AnEmptyPasswordConfirmedStillConnects) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 1}});
    Start(Backend::Fake);
    AnswerPassword(QString(), true);
    // OnConnect called directly, as the button would; an empty password confirmed with OK is still
    // an answer.
    Page().OnConnect();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    const std::optional<ConnectRequest> request = RequestSentToDesk();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->password, "");
}

TEST_F(SelectDeskConnect, CancellingThePasswordConnectsNothing) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 1}});
    Start(Backend::Fake);
    AnswerPassword(QStringLiteral("typed"), false);
    Page().m_btnConnect->click();

    EXPECT_EQ(m_passwordQuestions, 1);
    // Cancel leaves the page on the desk list and opens no socket.
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(DisplaySocket(), nullptr);
}

// The password dialog runs the event loop: a found desk can expire while the user types, and its record
// is gone when the dialog returns.
TEST_F(SelectDeskConnect, ADeskThatExpiresDuringThePasswordQuestionIsNotConnected) {
    Start(Backend::Fake);
    FakeLocate("10.0.0.9", 5000, "Studio", 1, 8811);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Studio"}));
    app::SetDialogRunner([this](QDialog& dialog) {
        // 9000 ms pass on the fake clock while the question is open, enough for the found desk to
        // expire, as the zero desk count below shows.
        m_fake->Advance(9000);
        qobject_cast<CPasswordDialog*>(&dialog)->GetOkButton()->click();
        return dialog.result();
    });
    Page().OnConnect();

    EXPECT_EQ(m_dlg->GetListener().GetDeskCount(), 0);
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(DisplaySocket(), nullptr);
}

TEST_F(SelectDeskConnect, ADoubleClickOnARowActsAsConnect) {
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}, {"Desk B", "127.0.0.1", 8900, 1}});
    Start(Backend::Fake);
    AnswerPassword(QStringLiteral("pw"), true);
    // Scrolled into view so the row's rect lies on the viewport. The single click selects Desk B,
    // whose port 8900 and password set it apart from Desk A.
    List().scrollToItem(List().topLevelItem(1));
    const QRect rect = List().visualItemRect(List().topLevelItem(1));
    QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, rect.center());

    // One question shows the click and double click together connected only once.
    EXPECT_EQ(m_passwordQuestions, 1);
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    ASSERT_NE(DisplaySocket(), nullptr);
    EXPECT_EQ(DisplaySocket()->ConnectPort(), 8900);
    const std::optional<ConnectRequest> request = RequestSentToDesk();
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->password, "pw");
}

TEST_F(SelectDeskConnect, ConnectWithoutASelectedRowDoesNothing) {
    StoreDesks({{"Desk A", "127.0.0.1", 8811, 0}});
    Start(Backend::Fake);
    // With no row selected, Connect has no desk to use.
    List().clearSelection();
    Page().OnConnect();
    EXPECT_EQ(m_dlg->GetCurrentPage(), PAGE_SELECT_DESK);
    EXPECT_EQ(DisplaySocket(), nullptr);
}

}  // namespace
}  // namespace apptest
