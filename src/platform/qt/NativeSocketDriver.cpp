#include "platform/qt/NativeSocketDriver.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>

#include "platform/CodePage1252.h"

namespace platform {

namespace {

bool ParseDottedAddress(const std::string& text, in_addr& address) {
    return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

sockaddr_in SocketAddress(const in_addr& address, uint16_t port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_port = htons(port);
    socketAddress.sin_addr = address;
    return socketAddress;
}

// Host text is in the system code page like every other text of the program.
QString HostText(const std::string& host) {
    QString text;
    for (unsigned char byte : host)
        text.append(QChar(static_cast<char16_t>(UnicodeFromCp1252(byte))));
    return text;
}

NativeSocketDriver::HostTable& HostTableOverride() {
    static NativeSocketDriver::HostTable table;
    return table;
}

}  // namespace

void NativeSocketDriver::SetHostTable(HostTable table) {
    HostTableOverride() = std::move(table);
}

NativeSocketDriver::NativeSocketDriver(SocketEvents& events) : m_events(events) {}

NativeSocketDriver::~NativeSocketDriver() {
    Close();
}

bool NativeSocketDriver::Fail(int error) {
    m_lastError = error;
    return false;
}

int NativeSocketDriver::Refuse(int error) {
    m_lastError = error;
    return -1;
}

bool NativeSocketDriver::Open(SocketType type) {
    Close();
    const int kind = type == SocketType::Stream ? SOCK_STREAM : SOCK_DGRAM;
    const int fd = ::socket(AF_INET, kind | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return Fail(SocketErrorFromErrno(errno));
    m_fd = fd;
    m_type = type;
    if (type == SocketType::Stream) {
        // Touches and keys are small packets that must reach the desk at once, not wait for the
        // acknowledgement of the previous one.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    }
    m_readNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    m_readNotifier->setEnabled(false);
    QObject::connect(m_readNotifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    m_writeNotifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
    m_writeNotifier->setEnabled(false);
    QObject::connect(m_writeNotifier.get(), &QSocketNotifier::activated, this, [this] { OnWritable(); });
    // A stream is read once connected; a fresh unconnected stream would read as hung up.
    if (type == SocketType::Datagram)
        WatchReading(true);
    return true;
}

bool NativeSocketDriver::SetFlag(int option) {
    if (m_fd < 0)
        return Fail(kSocketNotSocket);
    const int on = 1;
    if (::setsockopt(m_fd, SOL_SOCKET, option, &on, sizeof on) != 0)
        return Fail(SocketErrorFromErrno(errno));
    return true;
}

bool NativeSocketDriver::SetReuseAddress() {
    return SetFlag(SO_REUSEADDR);
}

bool NativeSocketDriver::SetBroadcast() {
    return SetFlag(SO_BROADCAST);
}

bool NativeSocketDriver::Bind(uint16_t port, const std::string& address) {
    if (m_fd < 0)
        return Fail(kSocketNotSocket);
    in_addr local{};
    local.s_addr = htonl(INADDR_ANY);
    if (!address.empty() && !ParseDottedAddress(address, local))
        return Fail(kSocketAddressNotAvailable);
    const sockaddr_in socketAddress = SocketAddress(local, port);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress) != 0) {
        return Fail(SocketErrorFromErrno(errno));
    }
    return true;
}

bool NativeSocketDriver::Connect(const std::string& host, uint16_t port) {
    if (m_fd < 0)
        return Fail(kSocketNotSocket);
    if (m_connecting || m_lookupId != -1)
        return Fail(kSocketAlreadyInProgress);
    if (m_connected)
        return Fail(kSocketAlreadyConnected);
    in_addr address{};
    if (ParseDottedAddress(host, address))
        return StartConnect(address, port);
    if (host.empty())
        return Fail(kSocketHostNotFound);
    // The event loop never waits for a name: the answer comes back as a connect notification.
    m_lookupPort = port;
    // No context object: Qt 6.4 loses the callback's memory when a context goes before the answer comes.
    QPointer<NativeSocketDriver> self(this);
    if (const HostTable& table = HostTableOverride()) {
        static int nextTableLookupId = 1 << 30;
        m_lookupId = nextTableLookupId++;
        QHostInfo info(m_lookupId);
        if (const std::optional<in_addr> found = table(host)) {
            info.setAddresses({QHostAddress(ntohl(found->s_addr))});
        } else {
            info.setError(QHostInfo::HostNotFound);
        }
        QTimer::singleShot(0, [self, info] {
            if (self)
                self->OnLookedUp(info);
        });
        return Fail(kSocketWouldBlock);
    }
    m_lookupId = QHostInfo::lookupHost(HostText(host), [self](const QHostInfo& info) {
        if (self)
            self->OnLookedUp(info);
    });
    return Fail(kSocketWouldBlock);
}

bool NativeSocketDriver::StartConnect(const in_addr& address, uint16_t port) {
    const sockaddr_in socketAddress = SocketAddress(address, port);
    const int result =
        ::connect(m_fd, reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    const int error = result == 0 ? 0 : errno;
    if (m_type == SocketType::Datagram) {
        if (error != 0)
            return Fail(SocketErrorFromErrno(error));
        return true;
    }
    if (error != 0 && error != EINPROGRESS && error != EINTR)
        return Fail(SocketErrorFromErrno(error));
    // Even a stream connected at once reports through OnConnect, as a connect under way would, so the
    // owner has a single way to learn of it.
    m_connecting = true;
    WatchWriting(true);
    return Fail(kSocketWouldBlock);
}

void NativeSocketDriver::OnLookedUp(const QHostInfo& info) {
    if (info.lookupId() != m_lookupId || m_fd < 0)
        return;
    m_lookupId = -1;
    int error = kSocketHostNotFound;
    if (info.error() == QHostInfo::NoError) {
        for (const QHostAddress& found : info.addresses()) {
            bool isIpv4 = false;
            const quint32 ipv4 = found.toIPv4Address(&isIpv4);
            if (!isIpv4)
                continue;
            in_addr address{};
            address.s_addr = htonl(ipv4);
            if (StartConnect(address, m_lookupPort)) {
                error = 0;
            } else if (m_lastError == kSocketWouldBlock) {
                return;  // OnConnect follows when the connect ends
            } else {
                error = m_lastError;
            }
            break;
        }
    }
    m_events.OnConnect(error);
}

int NativeSocketDriver::Send(const void* data, int count) {
    if (m_fd < 0)
        return Refuse(kSocketNotSocket);
    if (count < 0 || (data == nullptr && count > 0))
        return Refuse(kSocketInvalidArgument);
    if (m_type == SocketType::Stream && !m_connected)
        return Refuse(kSocketNotConnected);
    if (count == 0)
        return 0;
    const ssize_t sent = ::send(m_fd, data, static_cast<size_t>(count), MSG_NOSIGNAL);
    if (sent < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            m_sendRefused = true;
            WatchWriting(true);
        }
        return Refuse(SocketErrorFromErrno(error));
    }
    // The rest of a partial send waits for OnSend as a refused one does; nothing else would come to say
    // when the socket can take it.
    if (sent < count) {
        m_sendRefused = true;
        WatchWriting(true);
    }
    return static_cast<int>(sent);
}

int NativeSocketDriver::SendTo(const void* data, int count, const std::string& address, uint16_t port) {
    if (m_fd < 0)
        return Refuse(kSocketNotSocket);
    if (count < 0 || (data == nullptr && count > 0))
        return Refuse(kSocketInvalidArgument);
    in_addr remote{};
    if (!ParseDottedAddress(address, remote))
        return Refuse(kSocketAddressNotAvailable);
    const sockaddr_in socketAddress = SocketAddress(remote, port);
    const ssize_t sent = ::sendto(m_fd, data, static_cast<size_t>(count), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&socketAddress), sizeof socketAddress);
    if (sent < 0) {
        const int error = errno;
        if (error == EAGAIN || error == EWOULDBLOCK) {
            m_sendRefused = true;
            WatchWriting(true);
        }
        return Refuse(SocketErrorFromErrno(error));
    }
    return static_cast<int>(sent);
}

int NativeSocketDriver::Receive(void* buffer, int capacity) {
    if (m_fd < 0)
        return Refuse(kSocketNotSocket);
    if (capacity < 0 || (buffer == nullptr && capacity > 0))
        return Refuse(kSocketInvalidArgument);
    if (m_type == SocketType::Stream && !m_connected)
        return Refuse(kSocketNotConnected);
    const ssize_t received = ::recv(m_fd, buffer, static_cast<size_t>(capacity), 0);
    const int error = errno;
    if (!m_closeReported)
        WatchReading(true);
    if (received < 0)
        return Refuse(SocketErrorFromErrno(error));
    return static_cast<int>(received);
}

int NativeSocketDriver::ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) {
    if (m_fd < 0)
        return Refuse(kSocketNotSocket);
    if (capacity < 0 || (buffer == nullptr && capacity > 0))
        return Refuse(kSocketInvalidArgument);
    sockaddr_in from{};
    iovec part{buffer, static_cast<size_t>(capacity)};
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    const ssize_t received = ::recvmsg(m_fd, &message, 0);
    const int error = errno;
    if (!m_closeReported)
        WatchReading(true);
    if (received < 0)
        return Refuse(SocketErrorFromErrno(error));
    // The kernel cuts a datagram longer than the buffer and says so; the cut one is dropped.
    if (message.msg_flags & MSG_TRUNC)
        return Refuse(kSocketMessageTooLong);
    char text[INET_ADDRSTRLEN] = {};
    address =
        (from.sin_family == AF_INET && ::inet_ntop(AF_INET, &from.sin_addr, text, sizeof text)) ? text : "";
    port = ntohs(from.sin_port);
    return static_cast<int>(received);
}

void NativeSocketDriver::Close() {
    // A look-up under way is let run out rather than aborted (Qt then loses its callback's memory); its
    // answer finds the id changed, or this object gone, and is dropped.
    m_lookupId = -1;
    ReleaseNotifiers();
    if (m_fd >= 0) {
        if (m_type == SocketType::Stream && m_connected)
            DiscardUnread();
        // A plain close: what Send handed to the kernel still leaves, followed by an orderly end.
        ::close(m_fd);
        m_fd = -1;
    }
    m_connecting = false;
    m_connected = false;
    m_sendRefused = false;
    m_closeReported = false;
}

// Bytes left unread when a stream closes make the kernel reset the connection and drop what it still had
// to send: the last packets handed to Send would never reach the peer.
void NativeSocketDriver::DiscardUnread() {
    char sink[16384];
    for (int round = 0; round < 1024; ++round) {
        if (::recv(m_fd, sink, sizeof sink, MSG_DONTWAIT) <= 0)
            return;
    }
}

uint16_t NativeSocketDriver::LocalPort() const {
    if (m_fd < 0)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

void NativeSocketDriver::WatchReading(bool on) {
    if (m_readNotifier && m_readNotifier->isEnabled() != on)
        m_readNotifier->setEnabled(on);
}

void NativeSocketDriver::WatchWriting(bool on) {
    if (m_writeNotifier && m_writeNotifier->isEnabled() != on)
        m_writeNotifier->setEnabled(on);
}

void NativeSocketDriver::OnReadable() {
    // The loop may still deliver a readiness it queued before watching stopped.
    if (!m_readNotifier || !m_readNotifier->isEnabled())
        return;
    WatchReading(false);
    int closeError = -1;
    if (m_type == SocketType::Stream) {
        // A look without taking tells bytes waiting (OnReceive) from the peer's end of the stream (OnClose).
        char probe = 0;
        const ssize_t peeked = ::recv(m_fd, &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (peeked == 0) {
            closeError = 0;
        } else if (peeked < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                WatchReading(true);
                return;
            }
            closeError = SocketErrorFromErrno(errno);
        }
    }
    QPointer<NativeSocketDriver> alive(this);
    ++m_delivering;
    if (closeError >= 0) {
        m_closeReported = true;
        m_events.OnClose(closeError);
    } else {
        m_events.OnReceive(0);
    }
    if (alive)
        --m_delivering;
}

void NativeSocketDriver::OnWritable() {
    if (!m_writeNotifier || !m_writeNotifier->isEnabled())
        return;
    WatchWriting(false);
    QPointer<NativeSocketDriver> alive(this);
    ++m_delivering;
    if (m_connecting) {
        m_connecting = false;
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error == 0) {
            m_connected = true;
            WatchReading(true);
        }
        m_events.OnConnect(SocketErrorFromErrno(error));
        // A connected stream can take bytes at once; the platform says so after the connect.
        if (alive && error == 0 && m_connected)
            m_events.OnSend(0);
    } else if (m_sendRefused) {
        m_sendRefused = false;
        m_events.OnSend(0);
    }
    if (alive)
        --m_delivering;
}

void NativeSocketDriver::ReleaseNotifiers() {
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_readNotifier, &m_writeNotifier}) {
        if (!*notifier)
            continue;
        (*notifier)->setEnabled(false);
        QObject::disconnect(notifier->get(), nullptr, this, nullptr);
        // A notifier whose signal is on the stack right now may only go once control is back in the loop.
        if (m_delivering > 0) {
            notifier->release()->deleteLater();
        } else {
            notifier->reset();
        }
    }
}

}  // namespace platform
