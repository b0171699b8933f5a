// The select-desk page picks the desk connected to last when its row appears, found or entered by hand, and
// keeps the desk list's own selection rules everywhere else.
#include <QTest>
#include <functional>

#include "DeskListDialogFixture.h"
#include "app/MonitorCommandLine.h"
#include "discovery/LastDesk.h"

namespace apptest {
namespace {

using NameList = std::vector<std::string>;

// Adds helpers for storing and reading the profile's LastDesk entry, for fake announcements, and
// for the selected desk's name.
class SelectLastDesk : public DeskListDialogTest {
  protected:
    // This runs before Start in each test, so the page finds the entry when it opens.
    void StoreLastDesk(const std::string& address, uint16_t port) {
        ASSERT_TRUE(SaveLastDesk(*m_profile, LastDesk{address, port}));
    }
    // The announcement keeps its password flag at 0, and its port defaults to 8811.
    void Announce(const char* address, const char* name, uint16_t deskPort = 8811) {
        FakeLocate(address, 5000, name, 0, deskPort);
    }
    std::string SelectedName() const {
        const int row = SelectedRow();
        return row < 0 ? "<none>" : Row(row)[0];
    }
    std::string StoredLast(const char* key) const { return m_profile->GetString("LastDesk", key, "<none>"); }
};

// Rows appear before it and after it; it takes the selection the page gave row 0 when it comes.
TEST_F(SelectLastDesk, TheLastDesksRowIsSelectedWhenItAppearsAfterOthers) {
    struct Case {
        const char* what;
        std::string lastAddress;
        uint16_t lastPort;
        std::function<void()> act;
        NameList names;
        std::string selected;
    };
    const Case cases[] = {
        {"a found desk heard after the stored ones and another found one",
         "10.0.1.2",
         8811,
         [this] {
             Announce("10.0.1.1", "Found D");
             EXPECT_EQ(SelectedRow(), 0);
             Announce("10.0.1.2", "Found E");
             Announce("10.0.1.3", "Found F");
         },
         {"Desk A", "Desk B", "Desk C", "Found D", "Found E", "Found F"},
         "Found E"},
        {"a stored desk behind others at the start",
         "10.0.0.7",
         8812,
         [] {},
         {"Desk A", "Desk B", "Desk C"},
         "Desk C"},
        {"a desk added by hand",
         "10.0.2.9",
         8811,
         [this] { m_dlg->GetListener().AddManualDesk("Added", "10.0.2.9", 8811, 8811, 0); },
         {"Desk A", "Desk B", "Desk C", "Added"},
         "Added"},
        // By address and port: the same address on another port is another desk.
        {"only its address matches", "10.0.0.7", 8811, [] {}, {"Desk A", "Desk B", "Desk C"}, "Desk A"},
        {"it changes its name after the page selected it",
         "10.0.0.6",
         8811,
         [this] {
             EXPECT_EQ(SelectedName(), "Desk B");
             // Desk B, selected as the last desk, moves to the end under its new name. The
             // selection follows it there instead of going to row 0.
             Announce("10.0.0.6", "Renamed");
         },
         {"Desk A", "Desk C", "Renamed"},
         "Renamed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDesks({{"Desk A", "10.0.0.5", 8811, 0},
                    {"Desk B", "10.0.0.6", 8811, 0},
                    {"Desk C", "10.0.0.7", 8812, 0}});
        StoreLastDesk(c.lastAddress, c.lastPort);
        Start(Backend::Fake);
        c.act();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(SelectedName(), c.selected);
        EXPECT_TRUE(Page().m_btnConnect->isEnabled());
        ASSERT_NE(Page().GetSelectedDesk(), nullptr);
        EXPECT_EQ(Page().GetSelectedDesk()->m_strName, c.selected);
        m_dlg.reset();
        m_fake.reset();
    }
}

// A row the user picked stays picked whatever appears; without the last desk in the list the page's rules are
// the list's own: row 0, and row 0 again when the selected row goes.
TEST_F(SelectLastDesk, OtherwiseRowZeroAndTheUsersChoiceStand) {
    struct Case {
        const char* what;
        bool storeLast;
        std::function<void()> act;
        std::string selected;
    };
    // Clicking row 0, even though the page had already selected it, counts as the user's choice,
    // so Found E does not take the selection. A last desk that expires and is heard again gets the
    // selection back.
    const Case cases[] = {
        {"no desk connected to yet", false, [this] { Announce("10.0.1.2", "Found E"); }, "Desk A"},
        {"the user picked a row before it appeared", true,
         [this] {
             SelectRow(1);
             Announce("10.0.1.2", "Found E");
         },
         "Desk B"},
        {"the user pressed the row the page had selected", true,
         [this] {
             QTreeWidget& list = List();
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                               list.visualItemRect(list.topLevelItem(0)).center());
             Announce("10.0.1.2", "Found E");
         },
         "Desk A"},
        {"it falls silent: its row goes and row 0 takes the selection", true,
         [this] {
             Announce("10.0.1.2", "Found E");
             EXPECT_EQ(SelectedName(), "Found E");
             m_fake->Advance(9000);
             EXPECT_EQ(List().topLevelItemCount(), 2);
         },
         "Desk A"},
        {"it comes back after falling silent", true,
         [this] {
             Announce("10.0.1.2", "Found E");
             m_fake->Advance(9000);
             Announce("10.0.1.2", "Found E");
         },
         "Found E"},
        {"another desk moves to the end", true,
         [this] {
             Announce("10.0.1.2", "Found E");
             Announce("10.0.0.5", "Renamed");
         },
         "Found E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}, {"Desk B", "10.0.0.6", 8811, 0}});
        if (c.storeLast)
            StoreLastDesk("10.0.1.2", 8811);
        Start(Backend::Fake);
        // The last desk is never in the list at start, so every case begins on row 0.
        EXPECT_EQ(SelectedRow(), 0);
        c.act();
        EXPECT_EQ(SelectedName(), c.selected);
        EXPECT_TRUE(Page().m_btnConnect->isEnabled());
        m_dlg.reset();
        m_fake.reset();
        // Deleting the profile stops a LastDesk entry from one case carrying over into a later
        // case that stores none.
        std::filesystem::remove(m_profile->Path());
    }
}

// Connect on the page and --connect both make their desk the last one, in the profile, so the next start
// selects i
TEST_F(SelectLastDesk, TheDeskConnectedToLastIsSelectedAfterARestart) {
    // Desk B is stored on 9000, so the saved port shows it is taken from the desk itself.
    StoreDesks(
        {{"Desk A", "10.0.0.5", 8811, 0}, {"Desk B", "10.0.0.6", 9000, 0}, {"Desk C", "10.0.0.7", 8811, 0}});
    Start(Backend::Fake);
    EXPECT_EQ(StoredLast("Address"), "<none>");
    SelectRow(1);
    Page().m_btnConnect->click();
    // Reaching the connected page shows the connect went through before the saved entry is
    // checked.
    ASSERT_EQ(m_dlg->GetCurrentPage(), PAGE_CONNECTED);
    EXPECT_EQ(StoredLast("Address"), "10.0.0.6");
    EXPECT_EQ(StoredLast("Port"), "9000");
    m_dlg.reset();
    m_fake.reset();

    Start(Backend::Fake);
    EXPECT_EQ(SelectedName(), "Desk B");
    // --connect gives only an address; the entry saved afterwards records port 8811.
    app::MonitorCommandLine commandLine = app::ParseMonitorCommandLine({"--connect", "10.0.0.7"});
    ASSERT_TRUE(commandLine.connect.has_value()) << commandLine.error;
    app::ConnectFromCommandLine(*m_dlg, *commandLine.connect);
    m_dlg.reset();
    m_fake.reset();

    Start(Backend::Fake);
    EXPECT_EQ(SelectedName(), "Desk C");
    EXPECT_EQ(StoredLast("Address"), "10.0.0.7");
    EXPECT_EQ(StoredLast("Port"), "8811");
    // Manual desks are stored by their own section only: the last desk is not one of them.
    EXPECT_EQ(Stored("Count"), "3");
}

// Before anything is written, there is no last desk.
TEST_F(SelectLastDesk, ADamagedEntryIsNoDesk) {
    EXPECT_FALSE(LoadLastDesk(*m_profile).IsKnown());
    struct Case {
        const char* address;
        const char* port;
        bool known;
    };
    // Only the first case is a desk. Port 70000 is out of the 16-bit range, -1 is negative, and an
    // empty address or an empty port also gives no desk.
    for (const Case c :
         {Case{"10.0.0.5", "8811", true}, Case{"10.0.0.5", "70000", false}, Case{"10.0.0.5", "-1", false},
          Case{"", "8811", false}, Case{"10.0.0.5", "", false}}) {
        SCOPED_TRACE(std::string(c.address) + ":" + c.port);
        // Both keys are written in every case, so each result depends only on its own pair of
        // values.
        ASSERT_TRUE(m_profile->WriteString("LastDesk", "Address", c.address));
        ASSERT_TRUE(m_profile->WriteString("LastDesk", "Port", c.port));
        EXPECT_EQ(LoadLastDesk(*m_profile).IsKnown(), c.known);
    }
}

}  // namespace
}  // namespace apptest
