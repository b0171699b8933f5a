/*
 * Runs the simulator at DESK_SIM_PATH as a child process whose standard output and error go to
 * pipes. It also gives tests a loopback TCP client that gathers received bytes and cuts them into
 * packets. Each wait is bounded by kPatience from the moment it starts, using poll with the
 * milliseconds left. Start comes before FirstLine, Port, Wait or Stop. The destructor kills and
 * reaps any child still running and closes the pipes.
 */
#include "SimProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "WireCheck.h"

extern char** environ;

namespace simprocess {

namespace {

// Clamped at 0 so that poll returns at once once time is up, instead of waiting without limit as a
// negative timeout would.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Reads what is there into the buffer; false on end of file or error.
bool Drain(int fd, std::string& buffer) {
    // A single read of up to 4096 bytes. On the nonblocking stderr pipe, an empty pipe returns -1
    // and so gives false.
    char chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0)
        return false;
    buffer.append(chunk, static_cast<size_t>(got));
    return true;
}

}  // namespace

SimProcess::~SimProcess() {
    // SIGKILL followed by waitpid leaves no zombie. Wait sets pid_ to -1 once it has reaped the
    // child, so nothing is signalled twice.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (stdout_ >= 0)
        ::close(stdout_);
    if (stderr_ >= 0)
        ::close(stderr_);
}

bool SimProcess::Start(const std::vector<std::string>& arguments) {
    int out[2];
    int err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the pipes' write ends and closes their read ends. The parent closes the
    // write ends below, so reads see end of file once the child exits.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // argv[0] is the program path, and the pointers point into all, which lives until posix_spawn
    // returns.
    std::vector<std::string> all = {DESK_SIM_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int result = ::posix_spawn(&pid_, DESK_SIM_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    stdout_ = out[0];
    stderr_ = err[0];
    ::fcntl(stderr_, F_SETFL, O_NONBLOCK);
    if (result != 0)
        pid_ = -1;
    return result == 0;
}

// Text after the first newline stays buffered and nothing is consumed, so repeated calls return
// the same line. Returns nullopt on timeout, end of file or a read error.
std::optional<std::string> SimProcess::FirstLine() {
    const auto deadline = Clock::now() + kPatience;
    while (outBuffer_.find('\n') == std::string::npos) {
        pollfd p = {stdout_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0 || !Drain(stdout_, outBuffer_))
            return std::nullopt;
    }
    return outBuffer_.substr(0, outBuffer_.find('\n'));
}

int SimProcess::Port() {
    const auto line = FirstLine();
    const std::string prefix = "listening on port ";
    // For example, "listening on port 40123" gives 40123.
    if (!line || line->rfind(prefix, 0) != 0)
        return -1;
    return std::stoi(line->substr(prefix.size()));
}

// Checks with WNOHANG every 5 ms. Only a normal exit gives its code; death by a signal gives -1.
// On timeout pid_ is kept, so the destructor still kills the child.
int SimProcess::Wait() {
    const auto deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline) {
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // The program may write a lot to a pipe nobody reads otherwise.
        Drain(stderr_, errBuffer_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

int SimProcess::Stop() {
    if (pid_ <= 0)
        return -1;
    ::kill(pid_, SIGTERM);
    return Wait();
}

std::string SimProcess::Stderr() {
    // Reads until the nonblocking pipe is empty or closed. The result includes whatever Wait
    // drained earlier.
    while (Drain(stderr_, errBuffer_)) {
    }
    return errBuffer_;
}

TcpClient::~TcpClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

bool TcpClient::Connect(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    // Always the loopback address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool TcpClient::Send(const std::vector<uint8_t>& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE. Success means
    // the whole vector went out in one call.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool TcpClient::ReadAtLeast(size_t count) {
    // A single deadline covers the whole wait, not each read.
    const auto deadline = Clock::now() + kPatience;
    while (buffer_.size() < count) {
        pollfd p = {fd_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
            return false;
        uint8_t chunk[65536];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        buffer_.insert(buffer_.end(), chunk, chunk + got);
    }
    return true;
}

// recv returning 0 or an error counts as closed. Data that arrives meanwhile is appended. Returns
// false only when patience runs out with the connection still open.
bool TcpClient::WaitForClose() {
    const auto deadline = Clock::now() + kPatience;
    while (true) {
        pollfd p = {fd_, POLLIN, 0};
        if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
            return false;
        uint8_t chunk[65536];
        const ssize_t got = ::recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return true;
        buffer_.insert(buffer_.end(), chunk, chunk + got);
    }
}

std::optional<Packet> NextPacket(TcpClient& client, size_t* skipped) {
    std::vector<uint8_t>& buffer = client.Buffer();
    while (true) {
        if (!client.ReadAtLeast(16))
            return std::nullopt;
        if (std::memcmp(buffer.data(), "KQ7R", 4) != 0) {
            buffer.erase(buffer.begin());
            if (skipped)
                ++*skipped;
            continue;
        }
        const uint32_t length = wirecheck::U32(buffer, 8);
        // A window that does not start with the magic, or whose length at offset 8 is under the
        // 16-byte header or over 64 MiB, loses only its first byte. That byte counts as skipped,
        // and the search resumes one byte later. For example, a length of 15 skips one byte and
        // retries.
        if (length < 16 || length > (64u << 20)) {
            buffer.erase(buffer.begin());
            if (skipped)
                ++*skipped;
            continue;
        }
        if (!client.ReadAtLeast(length))
            return std::nullopt;
        Packet packet;
        packet.type = wirecheck::Code(buffer, 12);
        packet.version = wirecheck::U32(buffer, 4);
        packet.bytes.assign(buffer.begin(), buffer.begin() + length);
        // The packet is removed from the buffer, so the next call starts right after it.
        buffer.erase(buffer.begin(), buffer.begin() + length);
        return packet;
    }
}

}  // namespace simprocess
