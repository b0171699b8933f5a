/*
 * Checks Profile, which reads and writes a settings file of bracketed sections and key=value
 * lines. Reads are checked for names matched without case, trimming, the first match winning,
 * number parsing and damaged input. Writes are checked for editing one line in place, appending
 * new keys and sections, refusing names that could not be read back, and flattening line breaks in
 * values. A Batch collects writes and replaces the file once through the WriteTemporary,
 * FlushTemporary and Rename steps, and a step hook records or stops the save. The last test checks
 * DefaultPath against XDG_CONFIG_HOME and HOME, using ScopedEnvironment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "TemporaryFolder.h"
#include "platform/Profile.h"

namespace {

using platform::Profile;
using platform::ReplaceStep;

// Binary mode keeps CR bytes, so tests see line ends exactly as written.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Truncates, so each call leaves exactly `bytes`, embedded NULs included.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Members initialise in declaration order: the folder, then the path inside it, then the Profile
// on that path; reordering them would make `profile` read `path` before it is built.
class ProfileTest : public ::testing::Test {
  protected:
    testing_support::TemporaryFolder folder;
    std::string path = folder.File("Monitor.INI");
    Profile profile{path};
};

TEST_F(ProfileTest, AMissingFileGivesTheDefaults) {
    EXPECT_EQ(profile.GetInt("Manual Entries", "Count", 7), 7);
    EXPECT_EQ(profile.GetString("Manual Entries", "0_Name", "none"), "none");
    // Reading a missing file does not create it.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfileTest, ReadsNamesWithoutCaseAndValuesWithoutSurroundingBlanks) {
    // Mixed CRLF and LF line ends, a line before any section, duplicate keys and sections, and a
    // header with no closing bracket.
    WriteFile(path,
              "stray=before any section\r\n"
              "  [ Manual Entries ]  \r\n"
              "0_Name =  Front of house \r\n"
              "0_NAME=second entry of the same key\r\n"
              "not an entry\r\n"
              "empty=\r\n"
              "[Other]\n"
              "0_Name=other section\n"
              "[manual entries]\n"
              "1_Name=second section of the same name\n"
              "[Unclosed\n"
              "key=in unclosed\n");
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    // Names match without case, and values and the name between brackets lose surrounding blanks;
    // the first line for a key beats a later one; lines without '=' and lines before any section
    // are ignored; an empty value reads as the empty string; a header missing its ']' still opens
    // a section.
    const std::vector<Case> cases = {
        {"Manual Entries", "0_Name", "Front of house"},
        {"MANUAL ENTRIES", "0_name", "Front of house"},
        {"Other", "0_Name", "other section"},
        {"Manual Entries", "empty", ""},
        {"Manual Entries", "1_Name", "default"},  // only the first section of a name is read
        {"Manual Entries", "not an entry", "default"},
        {"Manual Entries", "stray", "default"},
        {"Unclosed", "key", "in unclosed"},
        {"Missing", "0_Name", "default"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(profile.GetString(c.section, c.key, "default"), c.expected) << c.section << " / " << c.key;
    }
}

TEST_F(ProfileTest, GetIntReadsTheLeadingNumber) {
    struct Case {
        const char* value;
        int expected;
    };
    // The leading signed decimal is read after blanks and up to the first other character; no
    // digits gives 0, "0x10" stops at 'x' giving 0, and out-of-range values clamp to INT_MAX or
    // INT_MIN.
    const std::vector<Case> cases = {
        {"12", 12},
        {"-32760", -32760},
        {"+5", 5},
        {"  42  ", 42},
        {"12abc", 12},
        {"abc", 0},
        {"-", 0},
        {"0x10", 0},
        {"99999999999999", INT_MAX},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999", INT_MIN},
        {"", 99},  // an empty value counts as missing
    };
    for (const Case& c : cases) {
        // Each case rewrites the file and reads through the same Profile, so each read must
        // reflect the file as it is now.
        WriteFile(path, std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(profile.GetInt("S", "k", 99), c.expected) << "value '" << c.value << "'";
    }
}

TEST_F(ProfileTest, AWriteChangesItsOwnLineAndKeepsEveryOtherLine) {
    WriteFile(path,
              "; kept comment\r\n"
              "[XLMData]\r\n"
              "XLMDLG_Orvan Remote Monitor_Left=10\r\n"
              "\r\n"
              "[Manual Entries]\r\n"
              "Count=1\r\n"
              "0_Name=Desk\r\n"
              "\r\n");
    // A section and key written in lower case still match the existing line, whose own spelling is
    // kept; only its value changes.
    ASSERT_TRUE(profile.WriteString("xlmdata", "xlmdlg_orvan remote monitor_left", "-20"));
    // A new key in an existing section goes after that section's last entry, ahead of the blank
    // line.
    ASSERT_TRUE(profile.WriteString("XLMData", "XLMDLG_Orvan Remote Monitor_Top", "30"));
    // A section not in the file is appended at the end.
    ASSERT_TRUE(profile.WriteString("Added", "Key", "value"));
    // Each CRLF comes back as LF, and the comment and blank lines survive.
    EXPECT_EQ(ReadFile(path),
              "; kept comment\n"
              "[XLMData]\n"
              "XLMDLG_Orvan Remote Monitor_Left=-20\n"
              "XLMDLG_Orvan Remote Monitor_Top=30\n"
              "\n"
              "[Manual Entries]\n"
              "Count=1\n"
              "0_Name=Desk\n"
              "\n"
              "[Added]\n"
              "Key=value\n");
    EXPECT_EQ(profile.GetInt("XLMData", "XLMDLG_Orvan Remote Monitor_Left", 0), -20);
}

TEST_F(ProfileTest, AFirstWriteMakesTheFolderAndTheFile) {
    // Two missing folder levels under the temporary folder.
    Profile nested(folder.File("config/deeper/Monitor.INI"));
    ASSERT_TRUE(nested.WriteString("Manual Entries", "Count", "0"));
    EXPECT_EQ(ReadFile(nested.Path()), "[Manual Entries]\nCount=0\n");
    EXPECT_EQ(nested.GetInt("Manual Entries", "Count", 5), 0);
}

TEST_F(ProfileTest, ABatchReplacesTheFileOnceWithEveryWrite) {
    WriteFile(path, "[Manual Entries]\nCount=3\n");
    std::vector<ReplaceStep> steps;
    // Returning true lets each step go ahead while recording it.
    profile.SetReplaceStepHook([&](ReplaceStep step) {
        steps.push_back(step);
        return true;
    });
    Profile::Batch batch = profile.BeginBatch();
    batch.WriteString("Manual Entries", "0_Name", "A");
    batch.WriteString("Manual Entries", "0_Address", "10.0.0.1");
    batch.WriteString("Manual Entries", "Count", "1");
    batch.WriteString("Manual Entries", "0_Name", "B");  // the later write of a key wins
    // Nothing reaches the file before Commit.
    EXPECT_EQ(profile.GetString("Manual Entries", "0_Name", "unwritten"), "unwritten");
    ASSERT_TRUE(batch.Commit());
    // One set of steps for four writes, so the file is replaced once.
    EXPECT_EQ(steps, (std::vector<ReplaceStep>{ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary,
                                               ReplaceStep::Rename}));
    // Count keeps its place with its new value; new keys follow in the order they were first
    // written, with 0_Name holding its last value, B.
    EXPECT_EQ(ReadFile(path), "[Manual Entries]\nCount=1\n0_Name=B\n0_Address=10.0.0.1\n");
}

// A save stopped after any step, as by a crash, leaves the old file whole or the new one whole.
TEST_F(ProfileTest, ASaveStoppedAfterAnyStepLeavesOneWholeFile) {
    const std::string oldText = "[Manual Entries]\nCount=1\n0_Name=Old desk\n0_Address=10.0.0.1\n";
    const std::string newText = "[Manual Entries]\nCount=1\n0_Name=New desk\n0_Address=10.0.0.2\n";
    for (ReplaceStep stopAfter :
         {ReplaceStep::WriteTemporary, ReplaceStep::FlushTemporary, ReplaceStep::Rename}) {
        WriteFile(path, oldText);
        // A false return for the chosen step stops the save right after it and makes Commit fail.
        profile.SetReplaceStepHook([&](ReplaceStep step) { return step != stopAfter; });
        Profile::Batch batch = profile.BeginBatch();
        batch.WriteString("Manual Entries", "0_Name", "New desk");
        batch.WriteString("Manual Entries", "0_Address", "10.0.0.2");
        EXPECT_FALSE(batch.Commit());
        // Up to the flush the old file is untouched; once Rename has run the new file is in place,
        // even though Commit reported failure.
        EXPECT_EQ(ReadFile(path), stopAfter == ReplaceStep::Rename ? newText : oldText)
            << "stopped after step " << static_cast<int>(stopAfter);
    }
    // The temporary files a stopped save leaves behind disturb neither reading nor the next save.
    profile.SetReplaceStepHook({});
    // Reads the text from the last round, which stopped after Rename.
    EXPECT_EQ(profile.GetString("Manual Entries", "0_Name", ""), "New desk");
    ASSERT_TRUE(profile.WriteString("Manual Entries", "0_Name", "Third"));
    EXPECT_EQ(profile.GetString("Manual Entries", "0_Name", ""), "Third");
}

TEST_F(ProfileTest, NamesThatCouldNotBeReadBackAreRefusedAndNothingIsWritten) {
    const std::string oldText = "[S]\nk=1\n";
    WriteFile(path, oldText);
    struct Case {
        std::string section, key;
    };
    // Sections holding ']' or a line break, empty or blank sections, and keys that are empty or
    // hold '=', brackets, LF or CR.
    const std::vector<Case> cases = {
        {"S]x", "k"}, {"", "k"},    {"  ", "k"},   {"S\n[T", "k"}, {"S", ""},
        {"S", "a=b"}, {"S", "[T]"}, {"S", "k\nx"}, {"S", "k\r"},
    };
    for (const Case& c : cases) {
        Profile::Batch batch = profile.BeginBatch();
        batch.WriteString("S", "fine", "1");
        batch.WriteString(c.section, c.key, "2");
        // The valid write in the same batch is refused along with the bad one, and the file stays
        // as it was.
        EXPECT_FALSE(batch.Commit()) << "section '" << c.section << "' key '" << c.key << "'";
        EXPECT_EQ(ReadFile(path), oldText);
    }
}

TEST_F(ProfileTest, ALineBreakInAValueCannotAddLinesToTheFile) {
    ASSERT_TRUE(profile.WriteString("Manual Entries", "0_Name", "Desk\r\n[Manual Entries]\nCount=99"));
    // Each CR and LF becomes one space: "\r\n" gives two spaces and the lone "\n" one, so no new
    // header or Count line appears.
    EXPECT_EQ(profile.GetString("Manual Entries", "0_Name", ""), "Desk  [Manual Entries] Count=99");
    // Count was never written as a line of its own, so the default 0 comes back.
    EXPECT_EQ(profile.GetInt("Manual Entries", "Count", 0), 0);
}

TEST_F(ProfileTest, ADamagedFileIsReadAsFarAsItsLinesMakeSense) {
    std::string damaged = "[S]\nfirst=1\n";
    // An 8-byte line of control and high bytes, built with an explicit length so its leading NUL
    // is kept, followed by a 100000-character line.
    damaged += std::string("\0\xff\xfe[\x01=\n", 8);
    damaged += std::string(100000, 'x') + "\n";
    damaged += "binary=\x80\x81";
    damaged += '\0';
    damaged += "tail\n[T]\ncut=val";  // cut short: no line end
    WriteFile(path, damaged);
    EXPECT_EQ(profile.GetInt("S", "first", 0), 1);
    // The value keeps its high bytes and the NUL, 7 bytes in all, so a NUL does not end a line.
    EXPECT_EQ(profile.GetString("S", "binary", ""), std::string("\x80\x81\0tail", 7));
    // The last line has no line end and is still read.
    EXPECT_EQ(profile.GetString("T", "cut", ""), "val");
    // Writing into a damaged file keeps the readable lines around it.
    ASSERT_TRUE(profile.WriteString("T", "added", "2"));
    EXPECT_EQ(profile.GetString("T", "cut", ""), "val");
    EXPECT_EQ(profile.GetInt("T", "added", 0), 2);
    EXPECT_EQ(profile.GetInt("S", "first", 0), 1);
}

TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverReplaced) {
    // A folder where the file should be: it opens but cannot be read.
    std::filesystem::create_directory(path);
    EXPECT_EQ(profile.GetInt("S", "k", 4), 4);
    // The write is refused and the folder is left in place.
    EXPECT_FALSE(profile.WriteString("S", "k", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST_F(ProfileTest, AReplaceKeepsTheFilePermissionsAndALink) {
    const std::string target = folder.File("real.INI");
    WriteFile(target, "[S]\nk=1\n");
    ::chmod(target.c_str(), 0640);
    // `path` becomes a link to `target`.
    std::filesystem::create_symlink(target, path);
    ASSERT_TRUE(profile.WriteString("S", "k", "2"));
    // The link stays a link, the new text lands in its target, and the target keeps its 0640 mode.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadFile(target), "[S]\nk=2\n");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// Sets or removes an environment variable for one scope and puts back the earlier state on
// destruction.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name) {
        // Copied into a string, since the pointer from getenv may not survive the setenv below.
        if (const char* old = std::getenv(name))
            m_old = old;
        // A null value removes the variable instead of setting it.
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (m_old) {
            ::setenv(m_name, m_old->c_str(), 1);
        } else {
            ::unsetenv(m_name);
        }
    }

  private:
    // The pointer is kept as given, so the name must outlive the object; the callers pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(ProfilePath, IsTheBaseNameWithIniInTheUserConfigFolder) {
    // HOME is set for all three cases; each inner scope puts XDG_CONFIG_HOME back before the next
    // begins.
    ScopedEnvironment home("HOME", "/home/someone");
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "/tmp/cfg");
        // The base name gets ".INI" added and is placed in the absolute XDG_CONFIG_HOME folder.
        EXPECT_EQ(Profile::DefaultPath("orvan-remote-monitor"), "/tmp/cfg/orvan-remote-monitor.INI");
    }
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", nullptr);
        // With XDG_CONFIG_HOME unset, the folder is HOME plus /.config.
        EXPECT_EQ(Profile::DefaultPath("orvan-remote-monitor"),
                  "/home/someone/.config/orvan-remote-monitor.INI");
    }
    {
        ScopedEnvironment config("XDG_CONFIG_HOME", "relative/cfg");  // not absolute: ignored
        EXPECT_EQ(Profile::DefaultPath("x"), "/home/someone/.config/x.INI");
    }
}

}  // namespace
