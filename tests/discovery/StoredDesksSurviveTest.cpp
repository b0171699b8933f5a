// The stored manual desks survive a save that dies at any point, and a profile that was damaged
// elsewhere: what can be read is read, the program keeps working, and the next save stores the list
// whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "discovery/ManualEntries.h"
#include "discovery/RemoteListener.h"

namespace {

using platform::ReplaceStep;
using namespace std::string_literals;

struct Desk {
    std::string name, address;
    uint16_t port;
    int32_t passworded;
    bool operator==(const Desk&) const = default;
};
using DeskList = std::vector<Desk>;

std::ostream& operator<<(std::ostream& out, const Desk& desk) {
    return out << "{'" << desk.name << "', '" << desk.address << "', " << desk.port << ", " << desk.passworded
               << "}";
}

const DeskList kTwo = {{"FOH", "127.0.0.2", 8811, 0}, {"Stage Left", "stage-left.local", 9000, 1}};
const DeskList kFour = {{"Dimmer City", "127.0.0.4", 8811, 0},
                        {"FOH", "127.0.0.2", 8811, 0},
                        {"Spare = backup", "127.0.0.9", 1, 1},
                        {"Tour [B]", "10.1.2.3", 65535, 0}};
const DeskList kOne = {{"Only", "127.0.0.7", 8812, 1}};

class StoredDesks : public ::testing::Test {
  protected:
    StoredDesks() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvan-stored-desks-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot make a temporary folder";
        m_folder = pattern;
        m_path = (m_folder / "Monitor.INI").string();
    }
    ~StoredDesks() override { std::filesystem::remove_all(m_folder); }

    const std::string& Path() const { return m_path; }
    void WriteText(const std::string& bytes) const {
        std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string Text() const {
        std::ifstream in(m_path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // What a monitor starting now would list: a profile of its own, no hook.
    DeskList Load() const {
        platform::Profile profile(m_path);
        CRemoteListener listener(0);
        LoadManualEntries(profile, listener);
        DeskList desks;
        for (const CRemoteListenerDesk* d = listener.GetFirstDesk(); d != nullptr; d = d->GetNextDesk())
            desks.push_back({d->m_strName, d->m_strAddress, d->m_nPort, d->m_bPassworded});
        return desks;
    }
    static bool Save(platform::Profile& profile, const DeskList& desks) {
        CRemoteListener listener(0);
        for (const Desk& desk : desks)
            listener.AddManualDesk(desk.name, desk.address, desk.port, desk.port, desk.passworded);
        return SaveManualEntries(profile, listener);
    }
    bool Save(const DeskList& desks) const {
        platform::Profile profile(m_path);
        return Save(profile, desks);
    }

    fake::FakePlatform m_platform;
    std::filesystem::path m_folder;
    std::string m_path;
};

// A run of saves that dies after its k-th file step, for every k: the profile then holds the list of the
// last save whose rename was done (the rename is the moment a save takes effect), never a mixture, and the
// other section of the file is whole throughout.
TEST_F(StoredDesks, ASaveDyingAfterAnyStepLeavesTheLastFinishedListWhole) {
    const std::vector<DeskList> saves = {kTwo, kFour, kOne, {}, kTwo};
    constexpr int kStepsPerSave = 3;
    const std::string placement = "[XLMData]\nXLMDLG_Main_Left=10\nXLMDLG_Main_Top=20\n";
    for (int dieAfter = 1; dieAfter <= kStepsPerSave * static_cast<int>(saves.size()); ++dieAfter) {
        SCOPED_TRACE("dies after step " + std::to_string(dieAfter));
        WriteText(placement);
        int steps = 0;
        bool dead = false;
        DeskList expected;
        platform::Profile profile(Path());
        profile.SetReplaceStepHook([&](ReplaceStep step) {
            dead = ++steps == dieAfter;
            if (step == ReplaceStep::Rename && steps <= dieAfter)
                expected = saves[static_cast<size_t>((steps - 1) / kStepsPerSave)];
            return !dead;
        });
        for (const DeskList& desks : saves) {
            const bool saved = Save(profile, desks);
            if (dead)
                break;  // the process is gone: nothing after this runs
            ASSERT_TRUE(saved);
        }
        ASSERT_TRUE(dead);
        EXPECT_EQ(Load(), expected);
        EXPECT_EQ(Text().find(placement), 0u) << Text();
    }
    // The leftovers of dead saves disturb neither loading nor the next save.
    ASSERT_TRUE(Save(kFour));
    EXPECT_EQ(Load(), kFour);
}

// The same with real deaths: a child process saves two lists in turn without pause and is killed at a
// moment of the parent's choosing. Whatever the moment, the file holds one of the two lists whole.
TEST_F(StoredDesks, ASaveKilledByASignalLeavesOneWholeList) {
    ASSERT_TRUE(Save(kTwo));
    int sawTwo = 0, sawFour = 0;
    for (int round = 0; round < 40; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            fake::FakePlatform platform;
            for (int i = 0;; ++i)
                Save(i % 2 == 0 ? kFour : kTwo);
        }
        // From a tenth of a millisecond to a few milliseconds: a save takes about one.
        ::usleep(static_cast<useconds_t>(100 + round * 97 % 4000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const DeskList loaded = Load();
        ASSERT_TRUE(loaded == kTwo || loaded == kFour) << "round " << round << ":\n" << Text();
        (loaded == kTwo ? sawTwo : sawFour)++;
    }
    // Temporary files of killed saves may stay behind; the profile itself is always one of the lists.
    EXPECT_GT(sawTwo + sawFour, 0);
}

// A profile cut short at any byte (a copy that stopped, a disk that filled under another program) loads
// what its whole lines say: never more desks than were saved, each field the saved one or the part of it
// before the cut, and the program saves over it whole afterwards.
TEST_F(StoredDesks, AProfileCutAtAnyByteLoadsWhatItsLinesSay) {
    ASSERT_TRUE(Save(kTwo));
    ASSERT_TRUE(Save(kFour));  // entries 2 and 3 come after the count line of the first save
    const std::string whole = Text();
    for (size_t cut = 0; cut <= whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut) + ": " + whole.substr(0, cut));
        WriteText(whole.substr(0, cut));
        const DeskList loaded = Load();
        ASSERT_LE(loaded.size(), kFour.size());
        for (size_t i = 0; i < loaded.size(); ++i) {
            const Desk& saved = kFour[i];
            EXPECT_EQ(saved.name.rfind(loaded[i].name, 0), 0u) << loaded[i];
            EXPECT_EQ(saved.address.rfind(loaded[i].address, 0), 0u) << loaded[i];
            const std::string port = std::to_string(saved.port);
            EXPECT_TRUE(loaded[i].port == 0 || port.rfind(std::to_string(loaded[i].port), 0) == 0)
                << loaded[i];
            EXPECT_TRUE(loaded[i].passworded == 0 || loaded[i].passworded == saved.passworded) << loaded[i];
        }
        if (cut == whole.size()) {
            EXPECT_EQ(loaded, kFour);
        }
    }
    WriteText(whole.substr(0, whole.size() / 2));
    ASSERT_TRUE(Save(kOne));
    EXPECT_EQ(Load(), kOne);
}

struct DamagedCase {
    const char* what;
    std::string text;
    DeskList loads;
};

// Damage of other kinds: whatever lines make sense are read, the rest is passed over, and a save then
// stores the list so that it loads back exactly, keeping the lines it does not own.
TEST_F(StoredDesks, DamagedProfilesLoadWhatCanBeReadAndSaveWhole) {
    const std::vector<DamagedCase> cases = {
        {"garbage bytes between the lines",
         "\x7f"
         "ELF\x02\x01\x01\0\0\0\n[Manual Entries]\n\xff\xfe\xfd\nCount=1\n\0\0\0\0\n0_Name=FOH\n"
         "\x80\x81\x82=\x83\n0_Address=127.0.0.2\n0_Port=8811\n"s,
         {{"FOH", "127.0.0.2", 8811, 0}}},
        {"a file of zero bytes, as a crash of another writer leaves", std::string(300, '\0'), {}},
        {"no section header", "Count=2\n0_Name=FOH\n0_Address=127.0.0.2\n", {}},
        {"the section twice: only the first counts",
         "[Manual Entries]\nCount=1\n0_Name=First\n[Manual Entries]\nCount=2\n0_Name=Second\n1_Name=Third\n",
         {{"First", "", 0, 0}}},
        {"keys missing: their defaults",
         "[Manual Entries]\nCount=3\n0_Name=FOH\n1_Address=127.0.0.3\n1_Port=8811\n2_Passworded=1\n",
         {{"FOH", "", 0, 0}, {"", "127.0.0.3", 8811, 0}, {"", "", 0, 1}}},
        {"numbers that are not numbers",
         "[Manual Entries]\nCount=2 desks\n0_Name=A\n0_Port=eight\n0_Passworded=yes\n1_Name=B\n1_Port=-5\n"
         "1_Passworded=-1\n",
         {{"A", "", 0, 0}, {"B", "", 0, -1}}},
        {"a count above what int holds", "[Manual Entries]\nCount=-99999999999999999999\n0_Name=A\n", {}},
        {"line ends of every kind",
         "[Manual Entries]\r\nCount=2\r\n0_Name=A\r\r\n0_Address=127.0.0.2\n1_Name=B\r\n",
         {{"A", "127.0.0.2", 0, 0}, {"B", "", 0, 0}}},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(c.text);
        EXPECT_EQ(Load(), c.loads);
        ASSERT_TRUE(Save(kTwo));
        EXPECT_EQ(Load(), kTwo);
        ASSERT_TRUE(Save(kOne));
        EXPECT_EQ(Load(), kOne) << "numbers the list no longer uses were blanked";
    }
    // Lines that are none of ours stay as they were.
    WriteText(cases[0].text);
    ASSERT_TRUE(Save(kTwo));
    EXPECT_NE(Text().find("\x7f"
                          "ELF\x02\x01\x01\0\0\0\n"s),
              std::string::npos);
    EXPECT_NE(Text().find("\x80\x81\x82=\x83\n"), std::string::npos);
}

// A damaged count is held to MAX_MANUAL_ENTRIES. Each of those entries is four keys, every key a read of
// the whole file, and a save writes the same keys back (blanked), so the bound must keep what one damaged
// number brings about small: the profile a save then writes stays small, and loading it and saving it again
// stay cheap. (With a bound of 4096 that profile was 16385 lines; loading it took minutes.)
TEST_F(StoredDesks, ADamagedCountBringsABoundedNumberOfDesksAndASmallProfile) {
    WriteText("[Manual Entries]\nCount=2147483647\n");
    const DeskList phantoms = Load();
    ASSERT_EQ(phantoms.size(), static_cast<size_t>(MAX_MANUAL_ENTRIES));
    EXPECT_EQ(phantoms.front(), (Desk{"", "", 0, 0}));
    ASSERT_TRUE(Save(phantoms));
    EXPECT_LT(Text().size(), 64u * 1024) << "the profile a damaged count leaves behind";
    EXPECT_EQ(Load(), phantoms);
    ASSERT_TRUE(Save(kTwo));
    EXPECT_EQ(Load(), kTwo);
}

}  // namespace
