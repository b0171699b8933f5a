#pragma once

// The simulator as a child process, and a plain TCP client for talking to it over loopback.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace simprocess {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPatience{10000};

class SimProcess {
  public:
    SimProcess() = default;
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;
    ~SimProcess();

    // Starts the program with the arguments; stdout and stderr are captured.
    bool Start(const std::vector<std::string>& arguments);
    // The first line of standard output, waiting for it at most `kPatience`.
    std::optional<std::string> FirstLine();
    // The port from "listening on port N".
    int Port();
    // Sends SIGTERM and waits; the exit status, or -1 when it did not exit normally in time.
    int Stop();
    // Waits for the program to end by itself; the exit status, or -1.
    int Wait();
    std::string Stderr();

  private:
    int pid_ = -1;
    int stdout_ = -1;
    int stderr_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
};

class TcpClient {
  public:
    TcpClient() = default;
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;
    ~TcpClient();

    bool Connect(int port);
    bool Send(const std::vector<uint8_t>& bytes);
    // Reads until at least `count` bytes are buffered (false on close or when patience runs out).
    bool ReadAtLeast(size_t count);
    // Whether the peer closed (or reset) the connection within the patience.
    bool WaitForClose();

    std::vector<uint8_t>& Buffer() { return buffer_; }

  private:
    int fd_ = -1;
    std::vector<uint8_t> buffer_;
};

struct Packet {
    std::string type;
    uint32_t version = 0;
    std::vector<uint8_t> bytes;
};

// Takes the next packet from the client's buffer, reading more as needed; bytes before a magic are
// skipped and counted in `skipped`.
std::optional<Packet> NextPacket(TcpClient& client, size_t* skipped = nullptr);

}  // namespace simprocess
