/*
 * Gives each test a main dialog that starts on the desk-list page, with a configuration folder of
 * its own. SetUp makes a temporary folder, points XDG_CONFIG_HOME into it and opens the profile at
 * the program's default path. The test may then write manual desks with StoreDesks before calling
 * Start, which creates the chosen backend and then the dialog. The remaining helpers read the
 * list, the selection and the stored keys. The fake-backend helpers (FakeLocate, DisplaySocket)
 * need Start(Backend::Fake), because they use m_fake, which the Qt backend leaves null.
 */
#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "LocateDatagram.h"
#include "OffscreenQtApp.h"
#include "app/DialogRunner.h"
#include "app/MainDlg.h"
#include "app/MainPageSelectDesk.h"
#include "discovery/ManualEntries.h"
#include "platform/Profile.h"
#include "platform/qt/QtEventBackend.h"

namespace apptest {

// One manual desk as StoreDesks writes it. The port and the password flag are stored as decimal
// text.
struct StoredDesk {
    std::string name;
    std::string address;
    int port;
    int passworded;
};

// Sends to the loopback broadcast address, which every listener on the port hears.
inline bool BroadcastLocate(uint16_t port, const std::string& datagram) {
    // A fresh UDP socket for every call. It is closed whether or not the send succeeds.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    // Sending to a broadcast address needs SO_BROADCAST. The result of setsockopt is not checked,
    // so a failure there shows up only as a failed send.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
    const ssize_t sent =
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    ::close(fd);
    // True only when the whole datagram went out in one send.
    return sent == static_cast<ssize_t>(datagram.size());
}

// The main dialog from its desk list: its own configuration folder with the profile where the program keeps
// it (desks can be stored before it starts), and discovery and connections on real sockets (the Qt backend)
// or on the fake backend, whose clock and sockets the test drives. ScriptedDeskDialogFixture.h has the
// dialog connected to a scripted desk.
class DeskListDialogTest : public ::testing::Test {
  protected:
    enum class Backend { Qt, Fake };

    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the buffer, so pattern holds the real folder name
        // afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-main-dlg-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        m_profile =
            std::make_unique<platform::Profile>(platform::Profile::DefaultPath("orvan-remote-monitor"));
    }

    void TearDown() override {
        // Drops any dialog runner a test installed, so it cannot affect the next test.
        app::SetDialogRunner({});
        // The dialog is destroyed before the backends it was started on, and the folder is removed
        // last.
        m_dlg.reset();
        m_qt.reset();
        m_fake.reset();
        // The error code overload keeps a failed removal from throwing during teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    void StoreDesks(const std::vector<StoredDesk>& desks) {
        // Every key goes into one batch, and Commit must succeed for the desks to be visible when
        // the dialog starts.
        platform::Profile::Batch batch = m_profile->BeginBatch();
        for (size_t i = 0; i < desks.size(); ++i) {
            const std::string n = std::to_string(i);
            batch.WriteString(MANUAL_ENTRIES_SECTION, n + "_Name", desks[i].name);
            batch.WriteString(MANUAL_ENTRIES_SECTION, n + "_Address", desks[i].address);
            batch.WriteString(MANUAL_ENTRIES_SECTION, n + "_Port", std::to_string(desks[i].port));
            batch.WriteString(MANUAL_ENTRIES_SECTION, n + "_Passworded", std::to_string(desks[i].passworded));
        }
        // "Count" is the number of entries, which are keyed "0_Name", "1_Name" and so on, up to
        // Count - 1.
        batch.WriteString(MANUAL_ENTRIES_SECTION, "Count", std::to_string(desks.size()));
        ASSERT_TRUE(batch.Commit());
    }

    // Locate port 0: the system picks a free one, which the listener reports.
    void Start(Backend backend = Backend::Qt) {
        // The backend exists before the dialog is created, and only the one chosen is made.
        if (backend == Backend::Qt)
            m_qt = std::make_unique<platform::QtEventBackend>();
        else
            m_fake = std::make_unique<fake::FakePlatform>();
        m_dlg = std::make_unique<CMainDlg>(*m_profile, 0);
        m_dlg->show();
        // The dialog and its desk-list page become visible asynchronously, so Start returns only
        // once both are shown.
        ASSERT_TRUE(offscreen::WaitFor([this] { return m_dlg->isVisible() && Page().isVisible(); }));
    }

    CMainPageSelectDesk& Page() const {
        return *static_cast<CMainPageSelectDesk*>(m_dlg->GetPage(PAGE_SELECT_DESK));
    }
    QTreeWidget& List() const { return *Page().m_list; }
    uint16_t LocatePort() const { return m_dlg->GetListener().GetBoundPort(); }

    // Gives the first three columns of a row, or an empty vector when the row does not exist.
    std::vector<std::string> Row(int row) const {
        const QTreeWidgetItem* item = List().topLevelItem(row);
        if (item == nullptr)
            return {};
        return {item->text(0).toStdString(), item->text(1).toStdString(), item->text(2).toStdString()};
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Row cannot be empty here, because row stays below the item count.
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            names.push_back(Row(row)[0]);
        return names;
    }
    // Gives -1 with no selection, -2 with more than one selected row, and otherwise the index of
    // the single selected row.
    int SelectedRow() const {
        const QList<QTreeWidgetItem*> selected = List().selectedItems();
        if (selected.size() != 1)
            return selected.isEmpty() ? -1 : -2;
        return List().indexOfTopLevelItem(selected.front());
    }
    void SelectRow(int row) { List().setCurrentItem(List().topLevelItem(row)); }

    std::string Stored(const std::string& key) const {
        return m_profile->GetString(MANUAL_ENTRIES_SECTION, key, "<none>");
    }

    // A found desk heard on the fake backend's locate socket.
    void FakeLocate(const std::string& address, uint16_t sourcePort, const std::string& name,
                    uint8_t passworded, uint16_t deskPort) {
        // The first fake socket is taken to be the locate socket, and the assert checks that it is
        // a datagram socket.
        fake::FakeSocket* locate = m_fake->Sockets().front();
        ASSERT_EQ(locate->Type(), platform::SocketType::Datagram);
        locate->PeerSendDatagram(address, sourcePort, LocateDatagram(name, deskPort, passworded));
    }
    // The stream socket of the connection, null while there is none.
    fake::FakeSocket* DisplaySocket() const {
        // Gives the first stream socket that has been given a host to connect to.
        for (fake::FakeSocket* socket : m_fake->Sockets())
            if (socket->Type() == platform::SocketType::Stream && !socket->ConnectHost().empty())
                return socket;
        return nullptr;
    }

    std::filesystem::path m_folder;
    std::unique_ptr<platform::Profile> m_profile;
    std::unique_ptr<platform::QtEventBackend> m_qt;
    std::unique_ptr<fake::FakePlatform> m_fake;
    std::unique_ptr<CMainDlg> m_dlg;
};

}  // namespace apptest
