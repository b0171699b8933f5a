/*
 * Tests saving and loading the listener's manually entered desks through a profile file's Manual
 * Entries section, keyed as Count plus <index>_Name, _Address, _Port and _Passworded. Each test
 * builds a CRemoteListener, saves or loads it with SaveManualEntries and LoadManualEntries, then
 * checks either raw keys through Value or the whole desk list through Desks, whose defaulted
 * equality compares every field. The fixture gives each test a fresh folder and profile and
 * deletes the folder afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "LocateDatagram.h"
#include "discovery/ManualEntries.h"
#include "discovery/RemoteListener.h"

namespace {

// Each test gets its own profile file in its own folder.
class ManualEntriesTest : public ::testing::Test {
  protected:
    ManualEntriesTest() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name joins the test name and the process id, so a second process running the
        // same test does not share the file.
        m_folder = std::filesystem::path(::testing::TempDir()) /
                   ("manual-entries-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        // Clears anything a previous run left behind before the profile is created.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_profile = std::make_unique<platform::Profile>((m_folder / "orvan-test.INI").string());
    }
    ~ManualEntriesTest() override { std::filesystem::remove_all(m_folder); }

    // The temporary stream truncates the file, writes and closes within this statement, so the
    // text is on disk before the next line runs.
    void WriteProfile(const std::string& text) { std::ofstream(m_profile->Path()) << text; }
    std::string Value(const std::string& key) const {
        // A default of <missing> tells an absent key apart from one stored as an empty string.
        return m_profile->GetString(MANUAL_ENTRIES_SECTION, key, "<missing>");
    }
    std::string FileText() const {
        std::ifstream in(m_profile->Path());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    struct Desk {
        std::string name, address;
        uint16_t port;
        uint32_t sourcePort;
        int32_t passworded, expires;
        bool operator==(const Desk&) const = default;
    };
    // Walks the listener's desk list from its head, so the vector keeps list order.
    static std::vector<Desk> Desks(const CRemoteListener& listener) {
        std::vector<Desk> desks;
        for (auto* d = listener.GetFirstDesk(); d != nullptr; d = d->GetNextDesk())
            desks.push_back({d->m_strName, d->m_strAddress, d->m_nPort, d->m_nSourcePort, d->m_bPassworded,
                             d->m_bExpires});
        return desks;
    }

    fake::FakePlatform m_platform;
    std::filesystem::path m_folder;
    std::unique_ptr<platform::Profile> m_profile;
};

TEST_F(ManualEntriesTest, SavedDesksLoadBackInOrder) {
    CRemoteListener saved;
    saved.AddManualDesk("Stage Left", "192.168.0.10", 8811, 8811, 1);
    saved.AddManualDesk("Booth", "10.0.0.5", 9000, 9000, 0);
    ASSERT_TRUE(SaveManualEntries(*m_profile, saved));
    EXPECT_EQ(Value("Count"), "2");
    EXPECT_EQ(Value("0_Name"), "Stage Left");
    EXPECT_EQ(Value("0_Address"), "192.168.0.10");
    EXPECT_EQ(Value("0_Port"), "8811");
    EXPECT_EQ(Value("0_Passworded"), "1");
    EXPECT_EQ(Value("1_Port"), "9000");

    CRemoteListener loaded;
    LoadManualEntries(*m_profile, loaded);
    // Loaded desks come back with expires 0, as manual desks, and a source port equal to the
    // stored port.
    EXPECT_EQ(Desks(loaded), (std::vector<Desk>{{"Stage Left", "192.168.0.10", 8811, 8811, 1, 0},
                                                {"Booth", "10.0.0.5", 9000, 9000, 0, 0}}));
}

TEST_F(ManualEntriesTest, RemovingTheMiddleOfThreeRenumbersAndBlanksTheLast) {
    CRemoteListener listener;
    listener.AddManualDesk("A", "10.0.0.1", 1, 1, 0);
    CRemoteListenerDesk* middle = listener.AddManualDesk("B", "10.0.0.2", 2, 2, 1);
    listener.AddManualDesk("C", "10.0.0.3", 3, 3, 1);
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    listener.RemoveManualDesk(middle);
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    EXPECT_EQ(Value("Count"), "2");
    EXPECT_EQ(Value("0_Name"), "A");
    EXPECT_EQ(Value("1_Name"), "C");
    EXPECT_EQ(Value("1_Address"), "10.0.0.3");
    EXPECT_EQ(Value("1_Port"), "3");
    EXPECT_EQ(Value("1_Passworded"), "1");
    // The slot left over at index 2 keeps its keys with empty or zero values rather than losing
    // them, while Count says 2.
    EXPECT_EQ(Value("2_Name"), "") << "blanked, not deleted";
    EXPECT_EQ(Value("2_Address"), "");
    EXPECT_EQ(Value("2_Port"), "0");
    EXPECT_EQ(Value("2_Passworded"), "0");
}

TEST_F(ManualEntriesTest, FoundDesksAreNotStoredAndUseNoNumber) {
    CRemoteListener listener(18810);
    // Start opens the locate socket so the datagram below can add a found desk alongside the
    // manual one.
    listener.Start();
    m_platform.LastSocket()->PeerSendDatagram("127.0.0.2", 5000, LocateDatagram("Found"));
    listener.AddManualDesk("Manual", "10.0.0.1", 8811, 8811, 0);
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    // Only the manual desk is stored, at index 0; the found one takes no slot.
    EXPECT_EQ(Value("Count"), "1");
    EXPECT_EQ(Value("0_Name"), "Manual");
    EXPECT_EQ(Value("1_Name"), "<missing>");
}

TEST_F(ManualEntriesTest, ManualDeskStoresTheValuesItsDeskAnnounced) {
    CRemoteListener listener(18810);
    listener.Start();
    listener.AddManualDesk("Typed", "127.0.0.5", 8811, 8811, 0);
    // The locate comes from the manual desk's address, so it overwrites that record's name, port
    // and flag, and the save stores those.
    m_platform.LastSocket()->PeerSendDatagram("127.0.0.5", 7000, LocateDatagram("Announced", 9999, 1));
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    EXPECT_EQ(Value("0_Name"), "Announced");
    EXPECT_EQ(Value("0_Port"), "9999");
    EXPECT_EQ(Value("0_Passworded"), "1");
}

TEST_F(ManualEntriesTest, SavingAnUnchangedListRewritesTheSameContent) {
    CRemoteListener listener;
    listener.AddManualDesk("A", "10.0.0.1", 8811, 8811, 0);
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    const std::string first = FileText();
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    // A second save of the same list leaves the file byte for byte unchanged.
    EXPECT_EQ(FileText(), first);
}

TEST_F(ManualEntriesTest, OtherSectionsSurviveASave) {
    WriteProfile("[XLMData]\nMainWindow=1,2,3,4\n");
    CRemoteListener listener;
    listener.AddManualDesk("A", "10.0.0.1", 8811, 8811, 0);
    ASSERT_TRUE(SaveManualEntries(*m_profile, listener));
    EXPECT_EQ(m_profile->GetString("XLMData", "MainWindow", ""), "1,2,3,4");
}

TEST_F(ManualEntriesTest, MissingKeysLoadAsDefaultsAndNothingIsValidated) {
    WriteProfile(
        "[Manual Entries]\nCount=3\n0_Name=First\n0_Address=10.0.0.1\n0_Port=8811\n"
        "1_Address=10.0.0.2\n1_Port=0\n2_Name=Odd\n2_Port=70000\n2_Passworded=5\n");
    CRemoteListener listener;
    LoadManualEntries(*m_profile, listener);
    // Desk 1 has no name key and loads blank; desk 2 has no address, its port 70000 loads as 0,
    // and its flag 5 is kept as is.
    EXPECT_EQ(Desks(listener), (std::vector<Desk>{{"First", "10.0.0.1", 8811, 8811, 0, 0},
                                                  {"", "10.0.0.2", 0, 0, 0, 0},
                                                  {"Odd", "", 0, 0, 5, 0}}))
        << "a port outside 0..65535 loads as 0 rather than wrapping to another port";
}

TEST_F(ManualEntriesTest, DamagedCountsLoadNothingOrABoundedNumber) {
    struct Case {
        const char* count;
        int32_t desks;
    };
    for (const Case& c :
         {Case{"-1", 0}, Case{"abc", 0}, Case{"", 0}, Case{"2147483647", MAX_MANUAL_ENTRIES}}) {
        SCOPED_TRACE(c.count);
        WriteProfile(std::string("[Manual Entries]\nCount=") + c.count + "\n");
        CRemoteListener listener;
        LoadManualEntries(*m_profile, listener);
        EXPECT_EQ(listener.GetDeskCount(), c.desks);
    }
}

// The stored list holds at most MAX_MANUAL_ENTRIES desks, and what a save stores is what the next start
// loads: a full list comes back whole, and a save never stores a desk that loading would leave out.
TEST_F(ManualEntriesTest, WhatIsSavedLoadsBackWholeUpToTheBound) {
    // One below, at and one above the bound, so the save's cut-off is seen on both sides.
    for (const int desks : {MAX_MANUAL_ENTRIES - 1, MAX_MANUAL_ENTRIES, MAX_MANUAL_ENTRIES + 1}) {
        SCOPED_TRACE(desks);
        std::filesystem::remove(m_profile->Path());
        CRemoteListener saved;
        for (int i = 0; i < desks; ++i)
            saved.AddManualDesk("Desk " + std::to_string(i),
                                "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1),
                                static_cast<uint16_t>(8811 + i), static_cast<uint16_t>(8811 + i), i % 2);
        ASSERT_TRUE(SaveManualEntries(*m_profile, saved));
        const int stored = std::min(desks, MAX_MANUAL_ENTRIES);
        EXPECT_EQ(Value("Count"), std::to_string(stored));
        // Nothing is written at index stored: the desk past the bound is left out of the file, not
        // saved and then ignored.
        EXPECT_EQ(Value(std::to_string(stored) + "_Name"), "<missing>");

        CRemoteListener loaded;
        LoadManualEntries(*m_profile, loaded);
        std::vector<Desk> expected = Desks(saved);
        // Expect the first stored desks of what was saved, in the same order.
        expected.resize(static_cast<size_t>(stored));
        EXPECT_EQ(Desks(loaded), expected);
        EXPECT_EQ(CountManualDesks(loaded), stored);
    }
}

TEST_F(ManualEntriesTest, NoProfileFileLoadsNoDesks) {
    CRemoteListener listener;
    LoadManualEntries(*m_profile, listener);
    EXPECT_EQ(listener.GetDeskCount(), 0);
}

}  // namespace
