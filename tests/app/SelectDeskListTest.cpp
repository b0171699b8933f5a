// The select-desk page's list view following the listener, and the manual desks stored in the profile.
#include <QLineEdit>
#include <QMessageBox>
#include <fstream>
#include <functional>
#include <sstream>

#include "DeskListDialogFixture.h"
#include "app/AddDeskDlg.h"

namespace apptest {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Adds two readers to the shared desk-list fixture: one for every row's cells, and one for the
// profile file's raw bytes.
class SelectDeskList : public DeskListDialogTest {
  protected:
    // Collects the rows in display order through Row(), so a single comparison checks both the
    // order of the desks and their cells.
    Rows AllRows() const {
        Rows rows;
        for (int row = 0; row < List().topLevelItemCount(); ++row)
            rows.push_back(Row(row));
        return rows;
    }
    // Reads the file in binary and whole, so comparing the text from before and after an action
    // shows whether the action wrote anything at all.
    std::string ProfileText() const {
        std::ifstream file(m_profile->Path(), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

// Two stored desks are shown in stored order with three fixed-width columns, and row 0 is selected
// at start.
TEST_F(SelectDeskList, StoredDesksAppearInStoredOrderWithTheirCells) {
    StoreDesks({{"Main Stage", "10.0.0.5", 8811, 0}, {"Balcony", "192.168.0.10", 9000, 1}});
    Start();

    ASSERT_EQ(List().columnCount(), 3);
    const QTreeWidgetItem* header = List().headerItem();
    EXPECT_EQ(header->text(0), "Name");
    EXPECT_EQ(header->text(1), "Address");
    EXPECT_EQ(header->text(2), "Password");
    EXPECT_EQ(List().columnWidth(0), 150);
    EXPECT_EQ(List().columnWidth(1), 150);
    EXPECT_EQ(List().columnWidth(2), 80);

    EXPECT_EQ(AllRows(),
              (Rows{{"Main Stage", "10.0.0.5:8811", "No"}, {"Balcony", "192.168.0.10:9000", "Yes"}}));
    EXPECT_EQ(SelectedRow(), 0);
    EXPECT_TRUE(Page().m_btnConnect->isEnabled());
    EXPECT_EQ(Page().m_comboMode->count(), 2);
    EXPECT_EQ(Page().m_comboMode->itemText(0), "Monitor");
    EXPECT_EQ(Page().m_comboMode->itemData(0).toInt(), MODE_MONITOR);
    EXPECT_EQ(Page().m_comboMode->itemText(1), "Vovuvoz Uzezir");
    EXPECT_EQ(Page().m_comboMode->itemData(1).toInt(), MODE_VOVUVOZ_UZEZIR);
    EXPECT_EQ(Page().m_comboMode->currentIndex(), 0);
}

// With an empty list the selection index is -1, and Connect stays off because there is no desk to
// connect to.
TEST_F(SelectDeskList, WithoutDesksNothingIsSelectedAndConnectIsDisabled) {
    Start();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(SelectedRow(), -1);
    EXPECT_FALSE(Page().m_btnConnect->isEnabled());
}

// A desk heard by a locate is appended after the stored ones, and the selection stays on row 0.
TEST_F(SelectDeskList, ALocateAddsAFoundDeskAtTheEnd) {
    StoreDesks({{"Main Stage", "10.0.0.5", 8811, 0}, {"Balcony", "10.0.0.6", 8811, 0}});
    Start();
    // Listening is asserted first, so a socket failure shows up here rather than as a timeout in
    // the wait below.
    ASSERT_TRUE(m_dlg->GetListener().IsListening());

    ASSERT_TRUE(BroadcastLocate(LocatePort(), LocateDatagram("Studio", 8812, 1)));
    // The datagram arrives asynchronously, so the test polls until the third row appears.
    ASSERT_TRUE(offscreen::WaitFor([this] { return List().topLevelItemCount() == 3; }));
    EXPECT_EQ(Row(2), (std::vector<std::string>{"Studio", "127.0.0.1:8812", "Yes"}));
    EXPECT_EQ(SelectedRow(), 0);
}

// A desk that announces a new name moves to the end of the list; the selection stays on the desk it was
// on, unless that was the moving one, which hands it to row 0.
TEST_F(SelectDeskList, AChangedDeskMovesToTheEndAndTheSelectionFollowsTheRules) {
    // selectedBefore is the row picked before the rename; selectedAfter is the row expected to
    // hold the selection afterwards.
    struct Case {
        int selectedBefore;
        int selectedAfter;
    };
    // Tracing the cases: with Desk C picked (row 2), the list becomes B, C, Renamed and Desk C is
    // now row 1. With Desk A picked (row 0), Desk A itself moves, so row 0 takes the selection.
    // With Desk B picked (row 1), the selection goes to row 0, which now holds Desk B.
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.selectedBefore);
        // The first desk stands at the loopback address, where the test's locates come from.
        StoreDesks({{"Desk A", "127.0.0.1", 8811, 0},
                    {"Desk B", "10.0.0.6", 8811, 0},
                    {"Desk C", "10.0.0.7", 8811, 0}});
        Start();
        SelectRow(c.selectedBefore);
        // The name is captured before the locate because the rename shifts the row indices.
        const std::string selectedName = Row(c.selectedBefore)[0];

        ASSERT_TRUE(BroadcastLocate(LocatePort(), LocateDatagram("Renamed", 8811, 0)));
        // The row count stays at 3, so the wait is on the new name reaching row 2.
        ASSERT_TRUE(offscreen::WaitFor([this] { return Row(2)[0] == "Renamed"; }));
        EXPECT_EQ(Names(), (std::vector<std::string>{"Desk B", "Desk C", "Renamed"}));
        EXPECT_EQ(SelectedRow(), c.selectedAfter);
        // When Desk A was the selected row, row 0 now holds a different desk, so the name check
        // applies only in the other cases.
        if (selectedName != "Desk A") {
            EXPECT_EQ(Row(c.selectedAfter)[0], selectedName);
        }
        EXPECT_TRUE(Page().m_btnConnect->isEnabled());
        // The manual desk stays manual and is not stored again by a locate.
        EXPECT_EQ(Stored("0_Name"), "Desk A");
        // Both objects are dropped so that the next case's Start builds a fresh dialog over the
        // newly stored desks.
        m_dlg.reset();
        m_qt.reset();
    }
}

// Whatever takes the selected row away (Remove, expiry, a change that moves the desk to the end), row 0
// takes the selection, not the row beside it; a row that goes while another is selected leaves that
// selection where it is.
TEST_F(SelectDeskList, WhenTheSelectedRowGoesRowZeroIsSelected) {
    using NameList = std::vector<std::string>;
    // act changes the list; names is the expected list afterwards; selectedAfter is the expected
    // selected row.
    struct Case {
        const char* what;
        std::function<void()> act;
        NameList names;
        int selectedAfter;
    };
    // Announces a desk on port 8811 from the given address. A stored desk with the same address
    // and port gets renamed; any other address adds a found desk.
    auto announce = [this](const char* address, const char* name) {
        FakeLocate(address, 5000, name, 0, 8811);
    };
    // Expiry case traced: Found D is heard, then 5000 passes and Found E is heard. After another
    // 4000, Found D has been silent for 9000 and goes, while Found E, silent for 4000, stays. The
    // last two cases show that a renamed desk already at the end still passes the selection to row
    // 0.
    const Case cases[] = {
        {"Remove of the middle row",
         [&] {
             SelectRow(1);
             Page().m_btnRemove->click();
         },
         {"Desk A", "Desk C"},
         0},
        {"Remove of the last row",
         [&] {
             SelectRow(2);
             Page().m_btnRemove->click();
         },
         {"Desk A", "Desk B"},
         0},
        {"an unselected row goes",
         [&] {
             SelectRow(2);
             // This removes Desk A while Desk C is selected. Desk C slides from row 2 to row 1 and
             // keeps the selection.
             m_dlg->GetListener().RemoveManualDesk(m_dlg->GetListener().GetFirstDesk());
         },
         {"Desk B", "Desk C"},
         1},
        {"the selected found desk expires",
         [&] {
             announce("10.0.1.1", "Found D");
             m_fake->Advance(5000);
             announce("10.0.1.2", "Found E");
             SelectRow(3);
             m_fake->Advance(4000);
         },
         {"Desk A", "Desk B", "Desk C", "Found E"},
         0},
        {"the selected desk changes its name",
         [&] {
             SelectRow(1);
             announce("10.0.0.6", "Renamed");
         },
         {"Desk A", "Desk C", "Renamed"},
         0},
        {"the selected last desk changes its name",
         [&] {
             SelectRow(2);
             announce("10.0.0.7", "Renamed");
         },
         {"Desk A", "Desk B", "Renamed"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreDesks({{"Desk A", "10.0.0.5", 8811, 0},
                    {"Desk B", "10.0.0.6", 8811, 0},
                    {"Desk C", "10.0.0.7", 8811, 0}});
        // With the fake backend, the locates and the clock are driven by the test, so every case
        // checks its results straight after act with no waiting.
        Start(Backend::Fake);
        c.act();
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(SelectedRow(), c.selectedAfter);
        // The page's own idea of the selected desk must agree with the list row, checked here by
        // name.
        ASSERT_NE(Page().GetSelectedDesk(), nullptr);
        EXPECT_EQ(Page().GetSelectedDesk()->m_strName, c.names[static_cast<size_t>(c.selectedAfter)]);
        EXPECT_TRUE(Page().m_btnConnect->isEnabled());
        EXPECT_TRUE(Page().m_btnRemove->isEnabled());
        m_dlg.reset();
        m_fake.reset();
    }
}

// Removing a manual desk shifts the stored entries after it down by one and blanks the slot that
// is left over.
TEST_F(SelectDeskList, RemoveOnAManualDeskRenumbersAndBlanksTheStoredEntries) {
    StoreDesks(
        {{"Desk A", "10.0.0.5", 8811, 0}, {"Desk B", "10.0.0.6", 9000, 1}, {"Desk C", "10.0.0.7", 8812, 1}});
    Start();
    SelectRow(1);
    Page().OnRemoveDesk();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Desk A", "Desk C"}));
    EXPECT_EQ(Stored("Count"), "2");
    EXPECT_EQ(Stored("0_Name"), "Desk A");
    EXPECT_EQ(Stored("1_Name"), "Desk C");
    // Slot 1 now holds every field of Desk C, taken from its old slot 2.
    EXPECT_EQ(Stored("1_Address"), "10.0.0.7");
    EXPECT_EQ(Stored("1_Port"), "8812");
    EXPECT_EQ(Stored("1_Passworded"), "1");
    EXPECT_EQ(Stored("2_Name"), "");
    EXPECT_EQ(Stored("2_Address"), "");
    EXPECT_EQ(Stored("2_Port"), "0");
    EXPECT_EQ(Stored("2_Passworded"), "0");
}

// The only desk is selected from the start, so the button removes it. With nothing left to select,
// both Connect and Remove turn off.
TEST_F(SelectDeskList, TheRemoveButtonActsOnTheSelectedManualDesk) {
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
    Start();
    ASSERT_TRUE(Page().m_btnRemove->isEnabled());
    Page().m_btnRemove->click();
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_EQ(Stored("Count"), "0");
    EXPECT_FALSE(Page().m_btnConnect->isEnabled());
    EXPECT_FALSE(Page().m_btnRemove->isEnabled());
}

// Only manual desks are stored, so Remove on a found desk leaves the row, the selection and every
// profile byte unchanged.
TEST_F(SelectDeskList, RemoveOnAFoundDeskChangesNothing) {
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
    Start();
    ASSERT_TRUE(BroadcastLocate(LocatePort(), LocateDatagram("Studio", 8811, 0)));
    ASSERT_TRUE(offscreen::WaitFor([this] { return List().topLevelItemCount() == 2; }));
    const std::string before = ProfileText();

    SelectRow(1);
    Page().m_btnRemove->click();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Desk A", "Studio"}));
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_EQ(ProfileText(), before);
}

// Add Desk answered through the runner: the fields typed, a password choice, then OK.
TEST_F(SelectDeskList, AddDeskStoresTheNewDeskWithTheNormalPort) {
    // The two cases give the password choice as the flag stored in the profile and as the cell
    // shown in the list.
    struct Case {
        const char* passwordChoice;  // null: leave the preselected choice
        const char* flag;
        const char* cell;
    };
    for (const Case c : {Case{nullptr, "0", "No"}, Case{"Yes", "1", "Yes"}}) {
        SCOPED_TRACE(c.flag);
        StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
        Start();
        int runs = 0;
        // The runner stands in for showing the dialog modally. It fills the fields, presses OK,
        // and hands back the dialog's result as the outcome.
        app::SetDialogRunner([&](QDialog& dialog) {
            ++runs;
            auto* add = qobject_cast<CAddDeskDlg*>(&dialog);
            EXPECT_NE(add, nullptr);
            if (add == nullptr)
                return int(QDialog::Rejected);
            add->m_editName->setText(QStringLiteral("FOH"));
            add->m_editAddress->setText(QStringLiteral("10.1.2.3"));
            if (c.passwordChoice)
                add->m_comboPassword->setCurrentText(QString::fromLatin1(c.passwordChoice));
            add->GetOkButton()->click();
            return dialog.result();
        });
        Page().OnAddDesk();

        EXPECT_EQ(runs, 1);
        // No port was typed, so the new desk gets 8811. It is appended after Desk A as row 1 and
        // stored in slot 1.
        EXPECT_EQ(Row(1), (std::vector<std::string>{"FOH", "10.1.2.3:8811", c.cell}));
        EXPECT_EQ(Stored("Count"), "2");
        EXPECT_EQ(Stored("1_Name"), "FOH");
        EXPECT_EQ(Stored("1_Address"), "10.1.2.3");
        EXPECT_EQ(Stored("1_Port"), "8811");
        EXPECT_EQ(Stored("1_Passworded"), c.flag);
        m_dlg.reset();
        m_qt.reset();
    }
}

// The stored list holds MAX_MANUAL_ENTRIES desks. Add Desk fills it to the bound and then says so instead
// of taking a desk that the next start would not list; found desks do not count.
TEST_F(SelectDeskList, AddDeskIsRefusedWithAMessageOnceTheStoredListIsFull) {
    // With one slot free the desk is added; with the list already full a message appears instead
    // and the profile stays byte-for-byte unchanged.
    struct Case {
        int storedBefore;
        bool added;
    };
    for (const Case c : {Case{MAX_MANUAL_ENTRIES - 1, true}, Case{MAX_MANUAL_ENTRIES, false}}) {
        SCOPED_TRACE(c.storedBefore);
        std::vector<StoredDesk> stored;
        for (int i = 0; i < c.storedBefore; ++i)
            stored.push_back({"Desk " + std::to_string(i), "10.0.0.1", 8811, 0});
        StoreDesks(stored);
        Start(Backend::Fake);
        // The found desk adds a list row beyond the stored count, which shows that found desks are
        // not counted against the bound.
        FakeLocate("10.0.1.1", 5000, "Found", 0, 8811);
        ASSERT_EQ(List().topLevelItemCount(), c.storedBefore + 1);

        std::vector<std::string> shown;
        app::SetDialogRunner([&](QDialog& dialog) {
            // The same runner answers both the message box and the Add Desk dialog, recording each
            // one shown, in order.
            if (auto* box = qobject_cast<QMessageBox*>(&dialog)) {
                shown.push_back("message: " + box->windowTitle().toStdString() + ": " +
                                box->text().toStdString());
                return int(QMessageBox::Ok);
            }
            auto* add = qobject_cast<CAddDeskDlg*>(&dialog);
            EXPECT_NE(add, nullptr);
            if (add == nullptr)
                return int(QDialog::Rejected);
            shown.push_back("Add Desk");
            add->m_editName->setText(QStringLiteral("One More"));
            add->m_editAddress->setText(QStringLiteral("10.1.2.3"));
            add->GetOkButton()->click();
            return dialog.result();
        });
        const std::string before = ProfileText();
        // The button is looked up by its control id, so the click goes through the button's own
        // connection to the page.
        QPushButton* addButton = qobject_cast<QPushButton*>(Page().GetDlgItem(CMainPageSelectDesk::IDC_ADD));
        ASSERT_NE(addButton, nullptr);
        addButton->click();

        if (c.added) {
            EXPECT_EQ(shown, (std::vector<std::string>{"Add Desk"}));
        } else {
            EXPECT_EQ(shown, (std::vector<std::string>{
                                 "message: Add Desk: The list of desks entered by hand is full: it holds 256 "
                                 "desks. Remove a desk before adding another."}));
            EXPECT_EQ(ProfileText(), before);
        }
        // In both cases the count ends at the bound. The last slot holds either the new desk or
        // the old last one, and the slot past the bound is never written.
        EXPECT_EQ(Stored("Count"), std::to_string(MAX_MANUAL_ENTRIES));
        EXPECT_EQ(Stored(std::to_string(MAX_MANUAL_ENTRIES - 1) + "_Name"),
                  c.added ? "One More" : "Desk " + std::to_string(MAX_MANUAL_ENTRIES - 1));
        EXPECT_EQ(Stored(std::to_string(MAX_MANUAL_ENTRIES) + "_Name"), "<none>");
        EXPECT_EQ(CountManualDesks(m_dlg->GetListener()), MAX_MANUAL_ENTRIES);
        // The list has the bound's worth of manual rows plus the one found desk.
        EXPECT_EQ(List().topLevelItemCount(), MAX_MANUAL_ENTRIES + 1);
        // Clearing the runner stops the lambda, which holds references to this iteration's locals,
        // from being used after they are gone.
        app::SetDialogRunner({});
        m_dlg.reset();
        m_fake.reset();
    }
}

// OK on an untouched dialog still adds a desk: its name is empty, and its address cell is just ":"
// followed by the normal port.
TEST_F(SelectDeskList, AddDeskWithEmptyFieldsAddsARowThatShowsOnlyThePort) {
    Start();
    app::SetDialogRunner([](QDialog& dialog) {
        qobject_cast<CAddDeskDlg*>(&dialog)->GetOkButton()->click();
        return dialog.result();
    });
    Page().OnAddDesk();
    EXPECT_EQ(Row(0), (std::vector<std::string>{"", ":8811", "No"}));
    EXPECT_EQ(Stored("0_Name"), "");
    EXPECT_EQ(Stored("Count"), "1");
}

// Cancel adds no desk, but the stored count "01" comes back as "1", so the section was written
// again.
TEST_F(SelectDeskList, CancellingAddDeskStillRewritesTheSection) {
    StoreDesks({{"Desk A", "10.0.0.5", 8811, 0}});
    // A count written with a leading zero reads as 1; only a rewrite turns it into "1".
    ASSERT_TRUE(m_profile->WriteString(MANUAL_ENTRIES_SECTION, "Count", "01"));
    Start();
    app::SetDialogRunner([](QDialog& dialog) {
        auto* add = qobject_cast<CAddDeskDlg*>(&dialog);
        add->m_editName->setText(QStringLiteral("Never"));
        add->GetCancelButton()->click();
        return dialog.result();
    });
    Page().OnAddDesk();

    EXPECT_EQ(Names(), (std::vector<std::string>{"Desk A"}));
    EXPECT_EQ(Stored("Count"), "1");
    EXPECT_EQ(Stored("0_Name"), "Desk A");
    // The listener also still holds just the one desk.
    EXPECT_EQ(m_dlg->GetListener().GetDeskCount(), 1);
}

// The found desk is selected while it is the only row. Once 9000 passes with no new locate it
// expires, which leaves no selection and turns Connect off.
TEST_F(SelectDeskList, ADeskThatExpiresLeavesTheListAndTheLastRowGoingDisablesConnect) {
    Start(Backend::Fake);
    FakeLocate("10.0.0.9", 5000, "Studio", 0, 8811);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Studio"}));
    EXPECT_TRUE(Page().m_btnConnect->isEnabled());

    m_fake->Advance(9000);
    EXPECT_EQ(List().topLevelItemCount(), 0);
    EXPECT_FALSE(Page().m_btnConnect->isEnabled());
    EXPECT_EQ(Page().GetSelectedDesk(), nullptr);
}

}  // namespace
}  // namespace apptest
