// orvan-remote discover against real locate datagrams on loopback. Desks speak from their own loopback
// addresses to the loopback broadcast address, which every listener on the port hears.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "LocateDatagram.h"
#include "ProgramRun.h"

namespace {

// Every test runs this one binary, with the subcommand given as the first argument.
const std::string kProgram = ORVAN_REMOTE_PATH;

// A desk on loopback: a UDP socket bound to its own address, broadcasting locates.
class LoopbackDesk {
  public:
    LoopbackDesk(const char* address, const std::string& name, uint16_t port, uint8_t passworded)
        : m_address(address) {
        // SO_BROADCAST is needed for sending to 127.255.255.255. The bind uses port 0, so the
        // kernel picks the source port.
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, address, &local.sin_addr);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t size = sizeof local;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size);
        // The kernel-chosen source port is kept because the JSON output reports it as
        // "source_port" and the expectations must match it.
        m_sourcePort = ntohs(local.sin_port);
        m_datagram = LocateDatagram(name, port, passworded);
    }
    ~LoopbackDesk() { ::close(m_fd); }

    // Each call sends one locate datagram to the loopback broadcast address, which reaches every
    // listener on `toPort`.
    void Announce(uint16_t toPort) const {
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(toPort);
        ::inet_pton(AF_INET, "127.255.255.255", &target.sin_addr);
        ::sendto(m_fd, m_datagram.data(), m_datagram.size(), 0, reinterpret_cast<sockaddr*>(&target),
                 sizeof target);
    }
    uint16_t SourcePort() const { return m_sourcePort; }
    const std::string& Address() const { return m_address; }

  private:
    std::string m_address;
    std::string m_datagram;
    int m_fd = -1;
    uint16_t m_sourcePort = 0;
};

// getline yields a final line even without a trailing newline. Empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Lines that mention one of our desks' addresses (anything else on the machine may speak too).
std::vector<std::string> LinesAbout(const std::string& text, const std::vector<const LoopbackDesk*>& desks) {
    std::vector<std::string> ours;
    for (const std::string& line : Lines(text))
        for (const LoopbackDesk* desk : desks)
            if (line.find(desk->Address() + "\"") != std::string::npos ||
                line.find(desk->Address() + ":") != std::string::npos)
                ours.push_back(line);
    return ours;
}

// Runs the program while the desks announce every 100 ms for `announceMs`.
void RunWhileAnnouncing(ProgramRun& run, const std::vector<const LoopbackDesk*>& desks, uint16_t port,
                        int announceMs, int timeoutMs) {
    // The loop runs in 100 ms rounds and announces only while less than `announceMs` has passed.
    // With 500, that gives about five rounds at 0 to 400 ms. After `timeoutMs` the loop stops, and
    // Finish gets one more second.
    const auto start = std::chrono::steady_clock::now();
    while (run.Running()) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (elapsed < std::chrono::milliseconds(announceMs))
            for (const LoopbackDesk* desk : desks)
                desk->Announce(port);
        if (elapsed > std::chrono::milliseconds(timeoutMs))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    run.Finish(1000);
}

// Milliseconds since `started`: taken before a program started and after it ended, at least its run.
long long MillisecondsSince(std::chrono::steady_clock::time_point started) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
        .count();
}

// Binds port 0 on any address, reads back the port the kernel gave, and closes the socket. Another
// process could take that port before the test uses it.
uint16_t FreeUdpPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    socklen_t size = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
    ::close(fd);
    return ntohs(local.sin_port);
}

// No --port is given, so the desks announce to 8810, where the program is expected to listen by
// default. Three seconds of announcing outlast the two-second listen.
TEST(DiscoverCommand, JsonListsTheDesksHeardOnTheLocatePort) {
    const LoopbackDesk plain("127.0.0.52", "Stage Left", 8811, 0);
    // Windows-1252 name with an e acute (0xE9), a quote, a backslash and a tab.
    const LoopbackDesk odd("127.0.0.53", "Caf\xE9 \"B\\2\"\t", 9000, 1);
    const auto started = std::chrono::steady_clock::now();
    ProgramRun run({kProgram, "discover", "--json", "--seconds", "2"});
    RunWhileAnnouncing(run, {&plain, &odd}, 8810, 3000, 6000);
    // `started` was taken before the program started, so 2000 ms here is a lower bound on its run.
    EXPECT_GE(MillisecondsSince(started), 2000) << "the listening time is promised";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto sourcePort = [](const LoopbackDesk& d) { return std::to_string(d.SourcePort()); };
    // The Windows-1252 byte 0xE9 must come out as UTF-8 C3 A9, and the quote, backslash and tab
    // must come out as JSON escapes.
    EXPECT_EQ(LinesAbout(run.out, {&plain, &odd}),
              (std::vector<std::string>{
                  "{\"name\":\"Stage Left\",\"address\":\"127.0.0.52\",\"port\":8811,\"source_port\":" +
                      sourcePort(plain) + ",\"password\":false}",
                  "{\"name\":\"Caf\xC3\xA9 \\\"B\\\\2\\\"\\t\",\"address\":\"127.0.0.53\",\"port\":9000,"
                  "\"source_port\":" +
                      sourcePort(odd) + ",\"password\":true}"}))
        << run.out;
}

TEST(DiscoverCommand, TextListsOneDeskALine) {
    const LoopbackDesk desk("127.0.0.54", "Booth", 8811, 1);
    // A port of the test's own keeps listeners from other tests from hearing these locates.
    const uint16_t port = FreeUdpPort();
    ProgramRun run({kProgram, "discover", "--seconds", "1", "--port", std::to_string(port)});
    RunWhileAnnouncing(run, {&desk}, port, 2000, 5000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The text form shows the port announced in the datagram (8811), not the socket's source port.
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"Booth\t127.0.0.54:8811\tpassword yes"});
}

TEST(DiscoverCommand, WatchShowsAddedAndRemovedAsTheyHappen) {
    const LoopbackDesk desk("127.0.0.55", "Brief", 8811, 0);
    const uint16_t port = FreeUdpPort();
    const auto started = std::chrono::steady_clock::now();
    // The last locate goes out at about 0.4 s, so the desk is dropped at roughly 8.4 to 9.4 s,
    // inside the 11 s run. Announcing and dropping happen as separate events.
    ProgramRun run({kProgram, "discover", "--watch", "--seconds", "11", "--port", std::to_string(port)});
    // Half a second of locates, then silence: the desk is dropped 8 to 9 s after its last one.
    RunWhileAnnouncing(run, {&desk}, port, 500, 15000);
    // Qt's coarse timers would end an 11 s run up to 550 ms early about every other time.
    EXPECT_GE(MillisecondsSince(started), 11000) << "the listening time is promised";
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"added\tBrief\t127.0.0.55:8811\tpassword no",
                                                        "removed\tBrief\t127.0.0.55:8811\tpassword no"}));
}

TEST(DiscoverCommand, WatchJsonCarriesTheEvent) {
    const LoopbackDesk desk("127.0.0.56", "Evented", 8811, 0);
    const uint16_t port = FreeUdpPort();
    ProgramRun run(
        {kProgram, "discover", "--watch", "--json", "--seconds", "1", "--port", std::to_string(port)});
    RunWhileAnnouncing(run, {&desk}, port, 2000, 5000);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string object =
        "\"name\":\"Evented\",\"address\":\"127.0.0.56\",\"port\":8811,\"source_port\":" +
        std::to_string(desk.SourcePort()) + ",\"password\":false}";
    // Watch mode emits an "added" event object first. When the one-second run ends, it prints the
    // list entry without an event field.
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"{\"event\":\"added\"," + object, "{" + object}));
}

TEST(DiscoverCommand, InterruptEndsAnEndlessRunWithTheList) {
    const LoopbackDesk desk("127.0.0.57", "Forever", 8811, 0);
    const uint16_t port = FreeUdpPort();
    // Ten announces, 100 ms apart, give the program about a second to hear the desk before the
    // interrupt.
    ProgramRun run({kProgram, "discover", "--seconds", "0", "--port", std::to_string(port)});
    for (int i = 0; i < 10; ++i) {
        desk.Announce(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(run.Running()) << "0 seconds means until interrupted";
    // An interrupt must end the run with exit code 0 and still print the desks it heard.
    run.Interrupt();
    run.Finish(3000);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out), std::vector<std::string>{"Forever\t127.0.0.57:8811\tpassword no"});
}

// Each case must exit with 1, print the usage text on the error output and print nothing on the
// standard output. The case list includes a negative or non-numeric --seconds, port 70000 (beyond
// 65535), an unknown command and no arguments at all.
TEST(DiscoverCommand, UsageErrorsExitWith1) {
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"discover", "--bogus"},
                                                      {"discover", "--seconds"},
                                                      {"discover", "--seconds", "-1"},
                                                      {"discover", "--seconds", "two"},
                                                      {"discover", "--port", "70000"},
                                                      {"nosuchcommand"},
                                                      {}}) {
        std::vector<std::string> commandLine{kProgram};
        commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
        ProgramRun run(commandLine);
        run.Finish(5000);
        // The size of the command line is printed to tell the failing case apart.
        EXPECT_EQ(run.exitCode, 1) << commandLine.size();
        EXPECT_NE(run.err.find("usage: orvan-remote"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}

TEST(DiscoverCommand, PortThatCannotBeBoundExitsWith2AndTheReason) {
    // A socket without address reuse holds the port exclusively.
    const int holder = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // The holder binds port 0 on any address and stays open until after Finish, so the program
    // meets a port that is already bound.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&local), sizeof local), 0);
    socklen_t size = sizeof local;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size);
    ProgramRun run({kProgram, "discover", "--seconds", "1", "--port", std::to_string(ntohs(local.sin_port))});
    run.Finish(5000);
    ::close(holder);
    // A port that cannot be bound must exit with 2 and name the system's reason on the error
    // output.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("Address already in use"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

}  // namespace
