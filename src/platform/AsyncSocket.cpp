/*
 * Forwards every socket operation to a driver that the event backend creates for this object,
 * handing the socket itself as the events sink so the backend can call the OnReceive, OnSend,
 * OnConnect and OnClose handlers. The handlers here do nothing; derived classes override the ones
 * they need.
 */
#include "platform/AsyncSocket.h"

#include "platform/EventBackend.h"

namespace platform {

// The driver is given *this as its SocketEvents target while the socket is still being
// constructed.
AsyncSocket::AsyncSocket() : m_driver(Backend().CreateSocketDriver(*this)) {}

// Close runs in the destructor's body, before the unique_ptr member destroys the driver.
AsyncSocket::~AsyncSocket() { Close(); }

bool AsyncSocket::Create(uint16_t port, SocketType type, const std::string& address) {
    // Bind runs only when opening succeeded; a failed bind leaves the opened socket open.
    return Socket(type) && Bind(port, address);
}

bool AsyncSocket::Socket(SocketType type) { return m_driver->Open(type); }
bool AsyncSocket::SetReuseAddress() { return m_driver->SetReuseAddress(); }
bool AsyncSocket::SetBroadcast() { return m_driver->SetBroadcast(); }
bool AsyncSocket::Bind(uint16_t port, const std::string& address) { return m_driver->Bind(port, address); }
bool AsyncSocket::Connect(const std::string& host, uint16_t port) { return m_driver->Connect(host, port); }
int AsyncSocket::Send(const void* data, int count) { return m_driver->Send(data, count); }
int AsyncSocket::SendTo(const void* data, int count, const std::string& address, uint16_t port) {
    return m_driver->SendTo(data, count, address, port);
}
int AsyncSocket::Receive(void* buffer, int capacity) { return m_driver->Receive(buffer, capacity); }
int AsyncSocket::ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) {
    return m_driver->ReceiveFrom(buffer, capacity, address, port);
}
void AsyncSocket::Close() {
    // Only Close checks for a null driver; the other forwarding methods dereference it directly.
    if (m_driver) m_driver->Close();
}
int AsyncSocket::GetLastError() const { return m_driver->LastError(); }
void AsyncSocket::SetLastError(int error) { m_driver->SetLastError(error); }
uint16_t AsyncSocket::GetLocalPort() const { return m_driver->LocalPort(); }
bool AsyncSocket::IsOpen() const { return m_driver->IsOpen(); }

// The default handlers ignore the event and its error number.
void AsyncSocket::OnReceive(int) {}
void AsyncSocket::OnSend(int) {}
void AsyncSocket::OnConnect(int) {}
void AsyncSocket::OnClose(int) {}

}  // namespace platform
