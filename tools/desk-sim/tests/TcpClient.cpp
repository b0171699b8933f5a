/*
 * A loopback TCP client for tests that buffers every received byte in m_buffer and cuts that
 * buffer into packets. ReceiveBefore is the single poll-then-recv step behind both ReadAtLeast and
 * WaitForClose, and each wait gets one deadline of kPatience. NextPacket works only on the buffer
 * these calls fill.
 */
#include "TcpClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "WireCheck.h"

namespace loopback {

namespace {

int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

TcpClient::~TcpClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

bool TcpClient::Connect(int port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

bool TcpClient::Send(const std::vector<uint8_t>& bytes) {
    return ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Returns nullopt if poll times out or fails. Otherwise it returns recv's result: a positive count
// of bytes appended, 0 when the peer closed, or negative on error.
std::optional<ssize_t> TcpClient::ReceiveBefore(Clock::time_point deadline) {
    pollfd p = {m_fd, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) <= 0)
        return std::nullopt;
    uint8_t chunk[65536];
    const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (got > 0)
        m_buffer.insert(m_buffer.end(), chunk, chunk + got);
    return got;
}

bool TcpClient::ReadAtLeast(size_t count) {
    const auto deadline = Clock::now() + kPatience;
    while (m_buffer.size() < count) {
        const std::optional<ssize_t> got = ReceiveBefore(deadline);
        // Both a timeout and a close or error end the wait with false.
        if (!got || *got <= 0)
            return false;
    }
    return true;
}

bool TcpClient::WaitForClose() {
    const auto deadline = Clock::now() + kPatience;
    while (true) {
        // Timeout (nullopt) gives false and a close or error gives true. Any data received
        // meanwhile is kept and the wait continues.
        const std::optional<ssize_t> got = ReceiveBefore(deadline);
        if (!got)
            return false;
        if (*got <= 0)
            return true;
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
        // A missing magic or an implausible length drops just the first byte and counts it as
        // skipped. This resynchronizes one byte at a time until a plausible header starts the
        // buffer.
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
        // Only the packet's own bytes are removed; anything received after it stays for the next
        // call.
        buffer.erase(buffer.begin(), buffer.begin() + length);
        return packet;
    }
}

}  // namespace loopback
