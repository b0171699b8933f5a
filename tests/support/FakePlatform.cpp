/*
 * Replaces the platform backend with in-memory sockets and a virtual clock, so tests decide
 * exactly when data, errors and timer ticks arrive. The program under test calls the driver
 * methods (Open, Send, Receive and so on) on each FakeSocket. The test plays the remote side
 * through the Peer methods, which raise the program's SocketEvents callbacks, and collects output
 * with TakeSent and TakeSentDatagrams. Each socket registers itself in its FakePlatform's list, so
 * `IsAlive` can tell whether a callback deleted it. Advance moves the clock and fires due timers
 * in order; with m_deferredPasses set, receive notifications are repeated there instead of inside
 * PeerSend.
 */
#include "FakePlatform.h"

#include <algorithm>
#include <cstring>

namespace fake {

using platform::kSocketWouldBlock;

FakeSocket::FakeSocket(FakePlatform& platform, platform::SocketEvents& events)
    : m_platform(platform), m_events(events) {
    m_platform.m_sockets.push_back(this);
}

FakeSocket::~FakeSocket() {
    auto& list = m_platform.m_sockets;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool FakeSocket::Open(platform::SocketType type) {
    m_type = type;
    m_open = true;
    m_closed = false;
    return true;
}

bool FakeSocket::SetReuseAddress() {
    if (!m_open) return false;
    m_reuse = true;
    return true;
}

bool FakeSocket::SetBroadcast() {
    if (!m_open) return false;
    m_broadcast = true;
    return true;
}

bool FakeSocket::Bind(uint16_t port, const std::string&) {
    if (!m_open) return false;
    if (m_bindError != 0) {
        m_lastError = m_bindError;
        return false;
    }
    m_bound = true;
    // Port 0 stands for a port of the system's choosing, which here is always 40000.
    m_boundPort = port != 0 ? port : 40000;
    return true;
}

bool FakeSocket::Connect(const std::string& host, uint16_t port) {
    if (!m_open) {
        m_lastError = platform::kSocketNotSocket;
        return false;
    }
    m_connectHost = host;
    m_connectPort = port;
    // Succeeds at once only when set up to; otherwise it fails with m_connectError as the last
    // error, and a test may later report the outcome through PeerCompleteConnect.
    if (m_connectImmediate && m_connectError == 0) return true;
    m_lastError = m_connectError;
    return false;
}

void FakeSocket::PeerCompleteConnect(int error) {
    if (m_open) m_events.OnConnect(error);
}

int FakeSocket::Send(const void* data, int count) {
    ++m_sendCalls;
    if (!m_open || count < 0) {
        m_lastError = platform::kSocketNotConnected;
        return -1;
    }
    int accepted = count;
    // A negative limit means no limit; the limit is not used up by a send, so with a limit of 3
    // every send of 10 bytes accepts 3.
    if (m_sendLimit >= 0) accepted = std::min(count, m_sendLimit);
    // Only a limit of 0 with data to send blocks; a send of zero bytes returns 0.
    if (accepted == 0 && count > 0) {
        m_lastError = kSocketWouldBlock;
        return -1;
    }
    m_sent.append(static_cast<const char*>(data), static_cast<size_t>(accepted));
    return accepted;
}

int FakeSocket::SendTo(const void* data, int count, const std::string& address, uint16_t port) {
    if (!m_open || count < 0) {
        m_lastError = platform::kSocketNotSocket;
        return -1;
    }
    m_sentDatagrams.push_back({address, port, std::string(static_cast<const char*>(data), count)});
    return count;
}

int FakeSocket::Receive(void* buffer, int capacity) {
    // Queued errors are reported one per call before anything else, even on a closed socket.
    if (!m_receiveErrors.empty()) {
        m_lastError = m_receiveErrors.front();
        m_receiveErrors.pop_front();
        return -1;
    }
    if (!m_open || capacity < 0) {
        m_lastError = platform::kSocketNotConnected;
        return -1;
    }
    if (m_inbound.empty()) {
        // Once the peer has closed and everything has been read, 0 reports the end of the stream.
        if (m_peerClosed) return 0;
        m_lastError = kSocketWouldBlock;
        return -1;
    }
    size_t n = std::min(m_inbound.size(), static_cast<size_t>(capacity));
    std::memcpy(buffer, m_inbound.data(), n);
    m_inbound.erase(0, n);
    return static_cast<int>(n);
}

int FakeSocket::ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) {
    if (!m_receiveErrors.empty()) {
        m_lastError = m_receiveErrors.front();
        m_receiveErrors.pop_front();
        return -1;
    }
    if (!m_open || m_inboundDatagrams.empty()) {
        m_lastError = kSocketWouldBlock;
        return -1;
    }
    // The datagram is taken off the queue before the size check, so a cut datagram is lost, as on
    // a real socket.
    Datagram d = std::move(m_inboundDatagrams.front());
    m_inboundDatagrams.pop_front();
    // Like a datagram socket: what does not fit is cut off, and a cut datagram is a failed receive.
    size_t n = std::min(d.bytes.size(), static_cast<size_t>(std::max(capacity, 0)));
    std::memcpy(buffer, d.bytes.data(), n);
    address = d.address;
    port = d.port;
    if (n < d.bytes.size()) {
        m_lastError = platform::kSocketMessageTooLong;
        return -1;
    }
    return static_cast<int>(n);
}

void FakeSocket::Close() {
    if (!m_open) return;
    m_open = false;
    m_closed = true;
}

void FakeSocket::PeerSend(const std::string& bytes) {
    // Bytes sent while closed are still queued, and a later Receive can read them once the socket
    // is open again.
    m_inbound += bytes;
    if (!m_open) return;
    // Kept in a local because the OnReceive handler may delete this socket, after which its
    // members must not be read.
    FakePlatform& platform = m_platform;
    const size_t waiting = m_inbound.size();
    m_events.OnReceive(0);
    if (platform.m_deferredPasses || !platform.IsAlive(this)) return;
    // A program that read nothing would be notified without end by a level-triggered notifier; here
    // the notifications stop once one of them reads nothing.
    if (m_inbound.size() == waiting) return;
    // Repeats the notification while the program keeps reading and the socket survives; see
    // ReceivePass.
    while (ReceivePass()) {
    }
}

bool FakeSocket::ReceivePass() {
    if (!m_open || m_type != platform::SocketType::Stream || m_inbound.empty()) return false;
    FakePlatform& platform = m_platform;
    const size_t waiting = m_inbound.size();
    m_events.OnReceive(0);
    // True only when the socket still exists and the handler read something, which guarantees the
    // loop in PeerSend ends.
    return platform.IsAlive(this) && m_inbound.size() < waiting;
}

void FakeSocket::PeerSend(const std::vector<uint8_t>& bytes) {
    PeerSend(std::string(bytes.begin(), bytes.end()));
}

void FakeSocket::PeerClose(int error) {
    // Set even on a closed socket, so reads after reopening see the end of the stream.
    m_peerClosed = true;
    if (m_open) m_events.OnClose(error);
}

void FakeSocket::PeerSendDatagram(const std::string& address, uint16_t port, const std::string& bytes) {
    m_inboundDatagrams.push_back({address, port, bytes});
    if (m_open) m_events.OnReceive(0);
}

void FakeSocket::PeerReadyToSend(int limit) {
    // The limit stays in force for later sends; -1 lifts it.
    m_sendLimit = limit;
    if (m_open) m_events.OnSend(0);
}

std::string FakeSocket::TakeSent() {
    std::string out;
    // Swapping hands over everything sent so far and leaves the buffer empty for the next check.
    out.swap(m_sent);
    return out;
}

std::vector<FakeSocket::Datagram> FakeSocket::TakeSentDatagrams() {
    std::vector<Datagram> out;
    out.swap(m_sentDatagrams);
    return out;
}

FakePlatform::FakePlatform() {
    // Remembers the backend this one replaces; the destructor puts it back, or none if there was
    // none, so nested fakes must end in reverse order.
    m_previous = platform::HasBackend() ? &platform::Backend() : nullptr;
    platform::InstallBackend(this);
}

FakePlatform::~FakePlatform() { platform::InstallBackend(m_previous); }

platform::TimerId FakePlatform::StartTimer(uint32_t periodMs, std::function<void()> callback,
                                           platform::TimerPrecision precision) {
    platform::TimerId id = m_nextTimerId++;
    // At least 1 ms, so Advance always moves forward and cannot fire the same timer forever at one
    // instant.
    uint32_t period = std::max<uint32_t>(periodMs, 1);
    if (m_coarseTimersEarly && precision == platform::TimerPrecision::Coarse)
        period = std::max<uint32_t>(period - period / 20, 1);
    m_timers.emplace(id, Timer{period, m_nowMs + period, std::move(callback)});
    return id;
}

void FakePlatform::StopTimer(platform::TimerId id) { m_timers.erase(id); }

std::unique_ptr<platform::SocketDriver> FakePlatform::CreateSocketDriver(platform::SocketEvents& events) {
    auto socket = std::make_unique<FakeSocket>(*this, events);
    if (onSocketCreated) onSocketCreated(*socket);
    return socket;
}

bool FakePlatform::IsAlive(const FakeSocket* socket) const {
    return std::find(m_sockets.begin(), m_sockets.end(), socket) != m_sockets.end();
}

void FakePlatform::RunPass() {
    // Copy: a notification may make or delete sockets.
    const std::vector<FakeSocket*> sockets = m_sockets;
    for (FakeSocket* socket : sockets) {
        if (IsAlive(socket)) socket->ReceivePass();
    }
}

void FakePlatform::Advance(uint64_t ms) {
    const uint64_t target = m_nowMs + ms;
    for (;;) {
        if (m_deferredPasses) RunPass();
        auto next = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // Only timers due by `target` qualify; among them the earliest comes first, and a
            // strict comparison keeps the first found on a tie.
            if (it->second.dueMs <= target && (next == m_timers.end() || it->second.dueMs < next->second.dueMs))
                next = it;
        }
        if (next == m_timers.end()) break;
        // The clock is set to the due time before the callback so the callback sees it, and the
        // next due time is set first so that a callback stopping its own timer simply erases it.
        // With a 100 ms timer at time 0, Advance(250) fires it at 100 and 200 and leaves the clock
        // at 250 with the timer next due at 300.
        m_nowMs = next->second.dueMs;
        next->second.dueMs += next->second.periodMs;
        // Copy: the callback may stop its own timer (erasing the entry) or start others.
        std::function<void()> callback = next->second.callback;
        callback();
    }
    m_nowMs = target;
}

}  // namespace fake
