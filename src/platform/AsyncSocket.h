#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/SocketErrors.h"

namespace platform {

enum class SocketType { Stream, Datagram };

// Readiness notifications of one socket, delivered on the event-loop thread. `error` is 0 or one of
// the SocketError numbers.
class SocketEvents {
public:
    virtual ~SocketEvents() = default;
    virtual void OnReceive(int error) = 0;
    virtual void OnSend(int error) = 0;
    virtual void OnConnect(int error) = 0;
    virtual void OnClose(int error) = 0;
};

// What a backend implements for one socket. Every call returns at once.
class SocketDriver {
public:
    virtual ~SocketDriver() = default;
    virtual bool Open(SocketType type) = 0;
    virtual bool SetReuseAddress() = 0;
    virtual bool SetBroadcast() = 0;
    // An empty address binds every local IPv4 address.
    virtual bool Bind(uint16_t port, const std::string& address) = 0;
    // True when connected at once; false with kSocketWouldBlock while under way (OnConnect follows).
    virtual bool Connect(const std::string& host, uint16_t port) = 0;
    // Bytes accepted (possibly fewer than offered), or -1 with the last error set (kSocketWouldBlock
    // when the socket cannot take anything now; OnSend follows when it can).
    virtual int Send(const void* data, int count) = 0;
    virtual int SendTo(const void* data, int count, const std::string& address, uint16_t port) = 0;
    // Bytes read, 0 when the peer closed the stream, -1 with the last error set.
    virtual int Receive(void* buffer, int capacity) = 0;
    // One datagram. One longer than `capacity` is taken off the socket but fails, -1 with
    // kSocketMessageTooLong (what is in the buffer then is not to be used): cut, it would read as a
    // different datagram.
    virtual int ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) = 0;
    // Stops notifications at once; bytes already handed to Send still leave.
    virtual void Close() = 0;
    virtual int LastError() const = 0;
    virtual void SetLastError(int error) = 0;
    virtual uint16_t LocalPort() const = 0;
    virtual bool IsOpen() const = 0;
};

// An asynchronous TCP or UDP socket: operations return at once and readiness is reported later through
// the virtual notifications, which derived classes override. Created closed; Create or Socket opens it.
class AsyncSocket : public SocketEvents {
public:
    AsyncSocket();
    ~AsyncSocket() override;
    AsyncSocket(const AsyncSocket&) = delete;
    AsyncSocket& operator=(const AsyncSocket&) = delete;

    // Opens and binds in one step (port 0: any; empty address: every local address).
    bool Create(uint16_t port = 0, SocketType type = SocketType::Stream, const std::string& address = {});
    // The single steps, for callers that set options between opening and binding.
    bool Socket(SocketType type);
    bool SetReuseAddress();
    bool SetBroadcast();
    bool Bind(uint16_t port, const std::string& address = {});

    bool Connect(const std::string& host, uint16_t port);
    int Send(const void* data, int count);
    int SendTo(const void* data, int count, const std::string& address, uint16_t port);
    int Receive(void* buffer, int capacity);
    int ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port);
    void Close();

    int GetLastError() const;
    void SetLastError(int error);
    uint16_t GetLocalPort() const;
    bool IsOpen() const;

    void OnReceive(int error) override;
    void OnSend(int error) override;
    void OnConnect(int error) override;
    void OnClose(int error) override;

private:
    std::unique_ptr<SocketDriver> m_driver;
};

}  // namespace platform
