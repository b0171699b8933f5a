/*
 * Wraps each socket driver the fake platform makes in a recorder whose record outlives the socket.
 * CreateSocketDriver pairs the inner fake driver with a fresh shared Stream appended to streams,
 * and the recorder forwards every call to the inner driver. Send does two things on the way: it
 * caps each send by the stream's sendBudget, refusing with would-block at zero, and it appends
 * what the inner driver accepted to the stream's text. Close marks the stream closed the first
 * time an open socket closes and notes how much had been sent by then.
 */
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "FakePlatform.h"

namespace fake {

// Everything the monitor's sockets send, kept beyond the sockets' lives (a socket is deleted when its
// connection ends), with the moment each socket was closed.
class RecordingPlatform : public fake::FakePlatform {
  public:
    struct Stream {
        std::string sent;
        bool closed = false;
        // Length of sent at the first close of an open socket; it stays 0 until then, so it
        // separates bytes sent before the close from any after.
        size_t sentBeforeClose = 0;
        // Bytes the socket still takes before it refuses with would-block; -1: no limit.
        int64_t sendBudget = -1;
    };
    // Shared with the drivers so a record stays readable after its driver is deleted; there is one
    // entry per socket made, in order of creation.
    std::vector<std::shared_ptr<Stream>> streams;

    // The stream of the newest socket (an empty one before any socket was made).
    Stream& Last() {
        // The placeholder added here stays in streams; a socket made later gets its own new entry
        // after it.
        if (streams.empty())
            streams.push_back(std::make_shared<Stream>());
        return *streams.back();
    }

    std::unique_ptr<platform::SocketDriver> CreateSocketDriver(platform::SocketEvents& events) override {
        auto stream = std::make_shared<Stream>();
        streams.push_back(stream);
        // The inner socket is made through the fake platform, so it appears in Sockets and passes
        // through onSocketCreated as usual; the program holds only the recorder.
        return std::make_unique<RecordingDriver>(FakePlatform::CreateSocketDriver(events), stream);
    }

  private:
    class RecordingDriver : public platform::SocketDriver {
      public:
        RecordingDriver(std::unique_ptr<platform::SocketDriver> inner, std::shared_ptr<Stream> stream)
            : m_inner(std::move(inner)), m_stream(std::move(stream)) {}
        bool Open(platform::SocketType type) override { return m_inner->Open(type); }
        bool SetReuseAddress() override { return m_inner->SetReuseAddress(); }
        bool SetBroadcast() override { return m_inner->SetBroadcast(); }
        bool Bind(uint16_t port, const std::string& address) override { return m_inner->Bind(port, address); }
        bool Connect(const std::string& host, uint16_t port) override { return m_inner->Connect(host, port); }
        int Send(const void* data, int count) override {
            // A budget of 0 refuses any nonempty send before the inner driver sees it, and the
            // error is set on the inner driver so LastError reports it; a zero-byte send still
            // passes through.
            if (m_stream->sendBudget == 0 && count > 0) {
                m_inner->SetLastError(platform::kSocketWouldBlock);
                return -1;
            }
            // A positive budget caps the count. With 10 left and 25 asked, 10 go to the inner
            // driver, and the budget falls by what the driver actually took; at 0 the next send is
            // refused.
            if (m_stream->sendBudget > 0)
                count = static_cast<int>(std::min<int64_t>(count, m_stream->sendBudget));
            const int sent = m_inner->Send(data, count);
            if (sent > 0 && m_stream->sendBudget > 0)
                m_stream->sendBudget -= sent;
            // Only accepted bytes are recorded, so sent holds exactly what the inner driver took.
            if (sent > 0)
                m_stream->sent.append(static_cast<const char*>(data), static_cast<size_t>(sent));
            return sent;
        }
        int SendTo(const void* data, int count, const std::string& address, uint16_t port) override {
            return m_inner->SendTo(data, count, address, port);
        }
        int Receive(void* buffer, int capacity) override { return m_inner->Receive(buffer, capacity); }
        int ReceiveFrom(void* buffer, int capacity, std::string& address, uint16_t& port) override {
            return m_inner->ReceiveFrom(buffer, capacity, address, port);
        }
        void Close() override {
            // The record is made once, and only while the socket is open: a second Close, or a
            // Close on a socket never opened, leaves sentBeforeClose alone. IsOpen is read before
            // the inner Close runs.
            if (!m_stream->closed && m_inner->IsOpen()) {
                m_stream->closed = true;
                m_stream->sentBeforeClose = m_stream->sent.size();
            }
            m_inner->Close();
        }
        int LastError() const override { return m_inner->LastError(); }
        void SetLastError(int error) override { m_inner->SetLastError(error); }
        uint16_t LocalPort() const override { return m_inner->LocalPort(); }
        bool IsOpen() const override { return m_inner->IsOpen(); }

      private:
        std::unique_ptr<platform::SocketDriver> m_inner;
        std::shared_ptr<Stream> m_stream;
    };
};

}  // namespace fake
