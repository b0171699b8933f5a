#pragma once
#include <netinet/in.h>

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "platform/AsyncSocket.h"

class QHostInfo;
class QSocketNotifier;

namespace platform {

// One asynchronous socket on a native non-blocking IPv4 socket, its readiness watched by the event loop.
//
// What is watched follows the notifications owed, as the platform the system was made for reports them:
// readability is watched again only once the owner has called Receive (so an owner that does not read is
// not told over and over), writability only while a connect is under way or a send was refused in whole
// or in part (it is level-triggered and would otherwise fire on every pass of the loop).
//
// The owner may delete the socket from inside any of its notifications; a closed socket reports nothing
// more, whatever the loop still had queued for it.
class NativeSocketDriver final : public QObject, public SocketDriver {
  public:
    // Answers host-name look-ups in place of the system's resolver: the IPv4 address of a name, or none
    // when it is unknown. The answer still arrives later, from the event loop, as a real one would. Tests
    // use it so that no name query leaves the machine; an empty function restores the resolver.
    using HostTable = std::function<std::optional<in_addr>(const std::string& host)>;
    static void SetHostTable(HostTable table);

    explicit NativeSocketDriver(SocketEvents& events);
    ~NativeSocketDriver() override;
    NativeSocketDriver(const NativeSocketDriver&) = delete;
    NativeSocketDriver& operator=(const NativeSocketDriver&) = delete;

    bool Open(SocketType type) override;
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
    uint16_t LocalPort() const override;
    bool IsOpen() const override { return m_fd >= 0; }

    // The kernel's socket, for tests that tune buffer sizes; -1 when closed.
    int NativeHandle() const { return m_fd; }

  private:
    bool Fail(int error);
    int Refuse(int error);
    bool SetFlag(int option);
    bool StartConnect(const in_addr& address, uint16_t port);
    void OnLookedUp(const QHostInfo& info);
    void WatchReading(bool on);
    void WatchWriting(bool on);
    void OnReadable();
    void OnWritable();
    void ReleaseNotifiers();
    void DiscardUnread();

    SocketEvents& m_events;
    int m_fd = -1;
    SocketType m_type = SocketType::Stream;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    bool m_connecting = false;
    bool m_connected = false;
    bool m_sendRefused = false;
    bool m_closeReported = false;
    int m_lookupId = -1;
    uint16_t m_lookupPort = 0;
    int m_lastError = 0;
    // Notifications of this socket being delivered right now: its notifiers are then still emitting.
    int m_delivering = 0;
};

}  // namespace platform
