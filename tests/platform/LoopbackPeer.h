#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "EventLoopWait.h"

namespace testing_support {

// The far end of a test connection: plain kernel sockets on 127.0.0.1, driven by the test itself.
class PeerSocket {
  public:
    PeerSocket() = default;
    explicit PeerSocket(int fd) : m_fd(fd) {}
    PeerSocket(PeerSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    PeerSocket& operator=(PeerSocket&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~PeerSocket() { Close(); }

    int Fd() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    void Close() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    bool SendAll(const std::string& bytes) const {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    // Whatever is waiting now; `ended` turns true at the end of the stream, `error` holds a failure's errno.
    std::string ReadAvailable(bool* ended = nullptr, int* error = nullptr) const {
        std::string out;
        char block[65536];
        for (;;) {
            const ssize_t n = ::recv(m_fd, block, sizeof block, MSG_DONTWAIT);
            if (n > 0) {
                out.append(block, static_cast<size_t>(n));
                continue;
            }
            if (n == 0 && ended)
                *ended = true;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && error)
                *error = errno;
            return out;
        }
    }
    void SetReceiveBuffer(int bytes) const {
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
    }

  private:
    int m_fd = -1;
};

inline sockaddr_in Loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline uint16_t PortOf(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return ntohs(address.sin_port);
}

// A listening stream socket on 127.0.0.1 and a port of the kernel's choosing.
class LoopbackListener {
  public:
    // A small receive buffer (inherited by accepted sockets) makes a peer that stops reading fill up soon.
    explicit LoopbackListener(int receiveBuffer = 0)
        : m_socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {
        if (receiveBuffer > 0)
            m_socket.SetReceiveBuffer(receiveBuffer);
        const sockaddr_in address = Loopback(0);
        ::bind(m_socket.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(m_socket.Fd(), 8);
        m_port = PortOf(m_socket.Fd());
    }
    uint16_t Port() const { return m_port; }
    PeerSocket Accept() const {
        int fd = -1;
        WaitUntil([&] {
            fd = ::accept4(m_socket.Fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            return fd >= 0;
        });
        return PeerSocket(fd);
    }

  private:
    PeerSocket m_socket;
    uint16_t m_port = 0;
};

// A port nobody listens on: taken from the kernel, then given back.
inline uint16_t ClosedPort(int type) {
    PeerSocket probe(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    const sockaddr_in address = Loopback(0);
    ::bind(probe.Fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    return PortOf(probe.Fd());
}

}  // namespace testing_support
