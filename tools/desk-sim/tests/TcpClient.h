#pragma once

// A plain TCP client in the monitor's place, for talking to the simulator over loopback.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loopback {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kPatience{10000};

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

    std::vector<uint8_t>& Buffer() { return m_buffer; }

  private:
    // One receive, appended to the buffer: what it returned (0 when the peer closed), or none when nothing
    // came before the deadline.
    std::optional<ssize_t> ReceiveBefore(Clock::time_point deadline);

    int m_fd = -1;
    std::vector<uint8_t> m_buffer;
};

struct Packet {
    std::string type;
    uint32_t version = 0;
    std::vector<uint8_t> bytes;
};

// Takes the next packet from the client's buffer, reading more as needed; bytes before a magic are
// skipped and counted in `skipped`.
std::optional<Packet> NextPacket(TcpClient& client, size_t* skipped = nullptr);

}  // namespace loopback
