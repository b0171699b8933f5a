/*
 * Gives each snapshot test a fresh temporary folder made by mkdtemp. The folder is deleted when
 * the test passes and kept, with its path printed, when it fails. Snapshot runs are started
 * asynchronously, or run to completion within a given patience. ButtonCentre finds a button's
 * centre from the simulator's own demo layout at the given screen size.
 */
#include "SnapshotFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoLayout.h"

void SnapshotFixture::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvan-snapshot-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
}

void SnapshotFixture::TearDown() {
    // m_folder stays empty when SetUp's mkdtemp assertion failed, and then neither branch runs.
    if (!m_folder.empty() && !HasFailure())
        std::filesystem::remove_all(m_folder);
    else if (!m_folder.empty())
        std::printf("files of the failed test kept in %s\n", m_folder.c_str());
}

std::unique_ptr<ProgramRun> SnapshotFixture::StartSnapshot(const std::vector<std::string>& arguments) {
    std::vector<std::string> commandLine{ORVAN_REMOTE_PATH, "snapshot"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    // The caller owns the run and must call Finish, or otherwise wait, on it.
    return std::make_unique<ProgramRun>(commandLine);
}

std::unique_ptr<ProgramRun> SnapshotFixture::Snapshot(const std::vector<std::string>& arguments,
                                                      int patienceMs) {
    std::unique_ptr<ProgramRun> run = StartSnapshot(arguments);
    run->Finish(patienceMs);
    return run;
}

bool SnapshotFixture::Exists(const std::string& name) const {
    return std::filesystem::exists(PathOf(name));
}

std::string SnapshotFixture::ReadText(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Point ButtonCentre(int width, int height, int button) {
    const desksim::DemoLayout layout = desksim::LayOutDemoScreen(width, height);
    // at() throws std::out_of_range when `button` is not a valid index in the layout.
    const desksim::Rect& rect = layout.buttons.at(static_cast<size_t>(button));
    // Integer division rounds down, so left 10 and right 31 give an x of 20.
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}
