// The real programs over loopback against the simulator's hostile desks and locates: orvan-remote snapshot
// (the monitor's display window on a headless host) and orvan-remote discover (its locate listener) keep
// running, end as their options say with the state text on the error output, and their memory peak stays
// near what a well-behaved desk costs them.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DeskSimProcess.h"
#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// A program run to its end with its output in files and its peak resident memory from the kernel.
struct MeasuredRun {
    int exitCode = -1;
    std::string out, err;
    long peakKb = 0;
    double seconds = 0;
};

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

MeasuredRun RunMeasured(const std::vector<std::string>& commandLine, const fs::path& folder, int patienceMs) {
    const fs::path outPath = folder / "out.txt", errPath = folder / "err.txt";
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ExecInChild(commandLine, out, err);
    }
    MeasuredRun run;
    int status = 0;
    rusage usage{};
    const auto deadline = start + std::chrono::milliseconds(patienceMs);
    while (::wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKb = usage.ru_maxrss;
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    return run;
}

uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    ::close(fd);
    return ntohs(local.sin_port);
}

class HostileLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "orvan-hostile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(folder);
        else
            std::printf("files of the failed test kept in %s\n", folder.c_str());
    }

    // orvan-remote snapshot against a simulator playing `scenario`, at a small size so that frames cost
    // little and memory is the program's own.
    MeasuredRun Snapshot(const std::string& scenario, std::vector<std::string> options, int patienceMs) {
        DeskSimProcess desk({"--scenario", scenario});
        EXPECT_NE(desk.Port(), 0) << desk.Notes();
        std::vector<std::string> commandLine{
            ORVAN_REMOTE_PATH, "snapshot", desk.Address(), "--out", (folder / "screen.png").string(),
            "--size",          "64x64"};
        commandLine.insert(commandLine.end(), options.begin(), options.end());
        MeasuredRun run = RunMeasured(commandLine, folder, patienceMs);
        deskNotes = desk.Notes();
        return run;
    }
    MeasuredRun Discover(const std::string& scenario, uint16_t locatePort) {
        DeskSimProcess desk({"--scenario", scenario, "--locate-port", std::to_string(locatePort),
                             "--locate-to", "127.0.0.1", "--locate-interval-ms", "1000"},
                            true);
        EXPECT_NE(desk.Port(), 0) << desk.Notes();
        return RunMeasured(
            {ORVAN_REMOTE_PATH, "discover", "--seconds", "3", "--json", "--port", std::to_string(locatePort)},
            folder, 20000);
    }

    fs::path folder;
    std::string deskNotes;
};

// 12000 frames naming 64 missing images each, from a desk that stopped reading: 768000 requests meet a
// full socket and a full send queue, 19 MB of frames arrive faster than they can be drawn. The snapshot
// sees every frame it waits for and writes its picture; its memory peak is that of a normal desk's run.
TEST_F(HostileLoopback, AFloodOfMissingIdRequestsLeavesTheMonitorAsSmallAsANormalRun) {
    const MeasuredRun normal = Snapshot("normal", {"--timeout", "10"}, 20000);
    ASSERT_EQ(normal.exitCode, 0) << normal.err;

    const MeasuredRun flood =
        Snapshot("missing-id-flood:12000",
                 {"--timeout", "60", "--frames", "11000", "--log", (folder / "log.txt").string()}, 90000);
    EXPECT_EQ(flood.exitCode, 0) << flood.err;
    EXPECT_NE(flood.err.find("Wrote "), std::string::npos) << flood.err;
    EXPECT_NE(deskNotes.find("no longer reading"), std::string::npos) << deskNotes;
    EXPECT_NE(ReadAll(folder / "log.txt").find("Image Not Found 10"), std::string::npos);
    EXPECT_LT(flood.peakKb, normal.peakKb + 10 * 1024)
        << "normal run " << normal.peakKb << " KiB, flood " << flood.peakKb << " KiB";
}

// Uploads dribbling in 64 bytes every quarter second take over half a minute, longer than the receive
// time-out: the connection stays up all the while and the screen arrives.
TEST_F(HostileLoopback, AnUploadTrickledOverHalfAMinuteKeepsTheSnapshotConnected) {
    const MeasuredRun run =
        Snapshot("trickled-upload:250", {"--timeout", "90", "--log", (folder / "log.txt").string()}, 120000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Wrote "), std::string::npos) << run.err;
    EXPECT_GT(run.seconds, 30.0) << "the trickle was shorter than the receive time-out";
    const std::string log = ReadAll(folder / "log.txt");
    EXPECT_EQ(log.find("No ping"), std::string::npos) << log;
}

// 1000 locates a second, each with another name, and names of 16000 bytes and without an end: discover
// lists the one simulator once, with a name it announced, and its memory peak is that of a quiet network's
// run.
TEST_F(HostileLoopback, LocateFloodsAndEndlessNamesLeaveDiscoverListingOneDesk) {
    const uint16_t port = FreeUdpPort();
    const MeasuredRun quiet = RunMeasured(
        {ORVAN_REMOTE_PATH, "discover", "--seconds", "3", "--json", "--port", std::to_string(port)}, folder,
        20000);
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");

    const MeasuredRun flood = Discover("locate-flood:1000", port);
    EXPECT_EQ(flood.exitCode, 0) << flood.err;
    EXPECT_EQ(std::count(flood.out.begin(), flood.out.end(), '\n'), 1) << flood.out;
    // Which of an interval's names was heard last depends on what the loopback dropped of the burst.
    EXPECT_EQ(flood.out.rfind("{\"name\":\"Desk Simulator ", 0), 0u) << flood.out;
    EXPECT_NE(flood.out.find("\"address\":\"127.0.0.1\""), std::string::npos) << flood.out;
    EXPECT_LT(flood.peakKb, quiet.peakKb + 8 * 1024)
        << "quiet " << quiet.peakKb << " KiB, flood " << flood.peakKb;

    const MeasuredRun longName = Discover("long-locate-name", port);
    EXPECT_EQ(longName.exitCode, 0) << longName.err;
    EXPECT_EQ(std::count(longName.out.begin(), longName.out.end(), '\n'), 1) << longName.out.substr(0, 300);
    std::string name;
    while (name.size() < 16000)
        name += "LONG NAME ";
    name.resize(16000);
    EXPECT_NE(longName.out.find("\"" + name + "\""), std::string::npos) << longName.out.substr(0, 300);
}

}  // namespace
