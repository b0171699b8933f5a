#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/AsyncSocket.h"
#include "platform/EventBackend.h"

namespace fake {

class FakePlatform;

// One socket as a test sees it: an in-memory peer that the test scripts. Everything the program
// sends is kept in `sent`; the test feeds bytes and events in with the Peer* calls, which deliver the
// notification at once (as the event loop would on its next pass).
class FakeSocket : public platform::SocketDriver {
public:
    struct Datagram {
        std::string address;
        uint16_t port = 0;
        std::string bytes;
    };

    FakeSocket(FakePlatform& platform, platform::SocketEvents& events);
    ~FakeSocket() override;

    // --- the program's side
    bool Open(platform::SocketType type) override;
    bool SetReuseAddress() override;
    bool SetBroadcast() override;
    bool Bind(uint16_t port, const std::string& address) override;
    bool Connect(const std::string& host, uint16_t port) override;
    int Send(const void* data, int count) override;
    int SendTo(const void* data, int count, const std::string& address, uint16_t port) override;
    int Receive(void* buffer, int capacity) override;
    int ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) override;
    void Close() override;
    int LastError() const override { return m_lastError; }
    void SetLastError(int error) override { m_lastError = error; }
    uint16_t LocalPort() const override { return m_boundPort; }
    bool IsOpen() const override { return m_open; }

    // --- the test's side
    // Finishes a connect that was under way: 0 for success, or an error number.
    void PeerCompleteConnect(int error = 0);
    // Bytes from the peer; OnReceive follows when the socket is open, and again, like the platform's
    // level-triggered notifier, on each pass of the event loop while bytes wait (see
    // FakePlatform::SetDeferredPasses).
    void PeerSend(const std::string& bytes);
    void PeerSend(const std::vector<uint8_t>& bytes);
    // The peer closed the stream: Receive returns 0 once the bytes are read, and OnClose follows.
    void PeerClose(int error = 0);
    // A datagram arriving from address:port.
    void PeerSendDatagram(const std::string& address, uint16_t port, const std::string& bytes);
    // The next Receive/ReceiveFrom calls fail with these errors, in order (before any data).
    void QueueReceiveError(int error) { m_receiveErrors.push_back(error); }
    // The most bytes one Send accepts (-1: no limit; 0: every send would block).
    void SetSendLimit(int limit) { m_sendLimit = limit; }
    // Lets the socket take bytes again after sends were refused, and reports OnSend.
    void PeerReadyToSend(int limit = -1);
    // Connect behaviour: by default a connect is under way until PeerCompleteConnect; these make the
    // next Connect succeed or fail at once.
    void SetConnectResult(bool immediate, int error) {
        m_connectImmediate = immediate;
        m_connectError = error;
    }
    void SetBindError(int error) { m_bindError = error; }

    std::string TakeSent();
    const std::string& Sent() const { return m_sent; }
    std::vector<Datagram> TakeSentDatagrams();

    platform::SocketType Type() const { return m_type; }
    const std::string& ConnectHost() const { return m_connectHost; }
    uint16_t ConnectPort() const { return m_connectPort; }
    bool IsBound() const { return m_bound; }
    bool ReuseAddress() const { return m_reuse; }
    bool Broadcast() const { return m_broadcast; }
    bool WasClosed() const { return m_closed; }
    int SendCalls() const { return m_sendCalls; }
    size_t PendingReceiveBytes() const { return m_inbound.size(); }

private:
    friend class FakePlatform;
    // One pass of the event loop for this socket: OnReceive when bytes wait on an open stream. False
    // when the socket went during the notification, or nothing was read.
    bool ReceivePass();

    FakePlatform& m_platform;
    platform::SocketEvents& m_events;
    platform::SocketType m_type = platform::SocketType::Stream;
    bool m_open = false;
    bool m_closed = false;
    bool m_bound = false;
    bool m_reuse = false;
    bool m_broadcast = false;
    bool m_peerClosed = false;
    uint16_t m_boundPort = 0;
    std::string m_connectHost;
    uint16_t m_connectPort = 0;
    bool m_connectImmediate = false;
    int m_connectError = platform::kSocketWouldBlock;
    int m_bindError = 0;
    int m_lastError = 0;
    int m_sendLimit = -1;
    int m_sendCalls = 0;
    std::string m_sent;
    std::string m_inbound;
    std::deque<Datagram> m_inboundDatagrams;
    std::vector<Datagram> m_sentDatagrams;
    std::deque<int> m_receiveErrors;
};

// The test backend: a virtual clock that moves only when the test advances it, timers that fire as it
// passes their expiries, and in-memory sockets. Installs itself on construction, uninstalls on destruction.
class FakePlatform : public platform::EventBackend {
public:
    FakePlatform();
    ~FakePlatform() override;

    uint64_t NowMs() override { return m_nowMs; }
    std::time_t WallClockNow() override { return m_wallClock + static_cast<std::time_t>(m_nowMs / 1000); }
    platform::TimerId StartTimer(uint32_t periodMs, std::function<void()> callback,
                                 platform::TimerPrecision precision) override;
    void StopTimer(platform::TimerId id) override;
    std::unique_ptr<platform::SocketDriver> CreateSocketDriver(platform::SocketEvents& events) override;

    // Moves the clock forward, firing every timer expiry on the way in time order. With deferred passes,
    // each expiry comes after one pass of the event loop (RunPass).
    void Advance(uint64_t ms);
    // By default the loop is idle but for what a test does: a socket that leaves bytes waiting after a
    // notification is notified again at once, until it has read them all or stops reading. Deferred, it
    // is notified again only on the next RunPass (or timer expiry in Advance), so a test sees what one
    // notification did and that the rest of the loop still gets its turn.
    void SetDeferredPasses(bool deferred) { m_deferredPasses = deferred; }
    // One pass of the event loop: every open stream socket with bytes waiting is notified once.
    void RunPass();
    // The wall-clock time at virtual time 0 (seconds since the epoch; tests run with TZ=UTC).
    void SetWallClock(std::time_t secondsAtStart) { m_wallClock = secondsAtStart; }
    size_t ActiveTimerCount() const { return m_timers.size(); }
    // Lets coarse timers fire as early as a real platform may: 5 % of their period (timers started
    // from now on). Precise timers keep their periods.
    void SetCoarseTimersEarly(bool early) { m_coarseTimersEarly = early; }

    // Sockets the program made and has not destroyed, oldest first.
    const std::vector<FakeSocket*>& Sockets() const { return m_sockets; }
    FakeSocket* LastSocket() const { return m_sockets.empty() ? nullptr : m_sockets.back(); }
    // Called for every socket as it is made, before the program uses it (to script connect results).
    std::function<void(FakeSocket&)> onSocketCreated;

private:
    friend class FakeSocket;
    struct Timer {
        uint32_t periodMs;
        uint64_t dueMs;
        std::function<void()> callback;
    };
    uint64_t m_nowMs = 0;
    std::time_t m_wallClock = 0;
    platform::TimerId m_nextTimerId = 1;
    bool m_coarseTimersEarly = false;
    std::map<platform::TimerId, Timer> m_timers;
    bool IsAlive(const FakeSocket* socket) const;

    std::vector<FakeSocket*> m_sockets;
    platform::EventBackend* m_previous = nullptr;
    bool m_deferredPasses = false;
};

}  // namespace fake
