// The display window on the real platform: Qt's event loop and native sockets, a widget host on the
// offscreen platform, and a small scripted desk on a plain listening socket on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>
#include <poll.h>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "DeskSidePackets.h"
#include "connection/DisplayWnd.h"
#include "platform/qt/NativeSocketDriver.h"
#include "platform/qt/QtEventBackend.h"
#include "platform/qt/QtWindowHost.h"
#include "protocol/Log.h"
#include "render/OffscreenMemDC.h"

namespace {

// Runs the event loop until the condition holds; the deadline only bounds a test that already failed.
// The condition may act (read, accept): it is not asked again once it has held.
bool WaitUntil(const std::function<bool()>& condition, int deadlineMs = 20000) {
    if (condition())
        return true;
    bool met = false;
    QEventLoop loop;
    QTimer poll, deadline;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!met && condition()) {
            met = true;
            loop.quit();
        }
    });
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(deadlineMs);
    loop.exec();
    return met;
}

// A socket that is closed when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

// The desk's side: a listening socket on 127.0.0.1 and the one connection it accepts, read without
// blocking so the monitor's event loop keeps running.
class ScriptedDesk {
  public:
    // `listen` false leaves the port bound but refusing connections.
    explicit ScriptedDesk(bool listen = true) : m_listener(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(m_listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (listen) {
            EXPECT_EQ(::listen(m_listener.Get(), 1), 0);
            ::fcntl(m_listener.Get(), F_SETFL, O_NONBLOCK);
        }
    }
    uint16_t Port() const { return m_port; }

    bool Accept() {
        return WaitUntil([&] {
            const int fd = ::accept(m_listener.Get(), nullptr, nullptr);
            if (fd < 0)
                return false;
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
            m_stream.Reset(fd);
            return true;
        });
    }
    void Send(const std::string& bytes) {
        EXPECT_EQ(::send(m_stream.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    // The next whole packet the monitor sent, waiting for it.
    std::optional<desk::SentPacket> NextPacket() {
        std::optional<desk::SentPacket> packet;
        WaitUntil([&] {
            ReadAvailable();
            std::string rest;
            auto packets = desk::SplitPackets(m_received, &rest);
            if (packets.empty())
                return false;
            packet = packets.front();
            m_received.erase(0, packet->length);
            return true;
        });
        return packet;
    }
    // The next packet of `type`, skipping pings.
    std::optional<desk::SentPacket> Next(const std::string& type) {
        for (;;) {
            auto packet = NextPacket();
            if (!packet || packet->type == type)
                return packet;
            if (packet->type != "DPng")
                return std::nullopt;
        }
    }
    // True once the monitor closed the stream, after everything it sent was read.
    bool WaitForClose() {
        return WaitUntil([&] { return ReadAvailable() == 0; });
    }
    const std::string& Unread() const { return m_received; }
    int StreamFd() const { return m_stream.Get(); }

  private:
    // Bytes read now; 0 when the peer closed, -1 when nothing is waiting.
    ssize_t ReadAvailable() {
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::recv(m_stream.Get(), chunk, sizeof chunk, 0);
            if (n <= 0)
                return n;
            m_received.append(chunk, static_cast<size_t>(n));
        }
    }

    Fd m_listener;
    Fd m_stream;
    uint16_t m_port = 0;
    std::string m_received;
};

class QtLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        display.SetLog(&log);
        host = std::make_unique<platform::QtWindowHost>(display);
        host->setFixedSize(320, 240);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(WaitUntil([&] { return host->windowHandle() && host->windowHandle()->isExposed(); }));
        display.SetRemoteSize(320, 240, false);
    }
    void TearDown() override {
        host.reset();
        platform::NativeSocketDriver::SetHostTable({});
    }

    void SendKey(QEvent::Type type, int key, const QString& text) {
        QKeyEvent event(type, key, Qt::NoModifier, text);
        QApplication::sendEvent(host.get(), &event);
    }

    platform::QtEventBackend backend;
    CLog log;
    CDisplayWnd display;
    std::unique_ptr<platform::QtWindowHost> host;
};

TEST_F(QtLoopback, ReachesTheDisplayDrawsAFrameTakesInputAndDisconnectsCleanly) {
    ScriptedDesk desk;
    display.Connect("127.0.0.1", desk.Port(), "", false);
    ASSERT_TRUE(desk.Accept());

    auto request = desk.NextPacket();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type, "DIRq");
    desk.Send(desk::PacketWriter("DIRs").U16(1).U32(0).Str("loopback desk").Bytes());
    auto connect = desk.NextPacket();
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->type, "Conn");
    EXPECT_EQ(connect->U32(4), 320u);
    EXPECT_EQ(connect->U32(8), 240u);
    desk.Send(desk::PacketWriter("CRsp").U32(0).U32(1).U16(0).Bytes());
    ASSERT_TRUE(WaitUntil([&] { return display.GetState() == CRemoteDisplay::STATE_CONNECTED; }));

    desk::GfxWriter batch;
    batch.Begin().FillRgb(0, 0, 319, 239, 0, 128, 255).FillRgb(10, 10, 19, 19, 255, 0, 0).End().Stop();
    desk.Send(desk::PacketWriter("DGfx")
                  .U32(0)
                  .U8(5)
                  .U32(static_cast<uint32_t>(batch.Bytes().size()))
                  .Raw(batch.Bytes())
                  .Bytes());
    auto ack = desk.Next("DGCp");
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->U8(4), 5);
    EXPECT_EQ(display.GetFramesShown(), 1u);
    EXPECT_EQ(display.GetSurface()->GetBitmap().PixelAt(0, 0), 0xFF0080FFu);
    ASSERT_TRUE(WaitUntil([&] { return host->grab().toImage().pixel(15, 15) == 0xFFFF0000u; }));
    EXPECT_EQ(host->grab().toImage().pixel(100, 100), 0xFF0080FFu);

    // A tap and a typed letter through the widget's own events.
    host->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return host->hasFocus(); }));
    // Through the window system, so that the release outside the widget reaches it as Qt's implicit
    // grab delivers it.
    QTest::mousePress(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 16));
    QTest::mouseRelease(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(400, 17));
    SendKey(QEvent::KeyPress, Qt::Key_A, "a");
    SendKey(QEvent::KeyRelease, Qt::Key_A, "a");
    auto press = desk.Next("DTch");
    auto release = desk.Next("DTch");
    ASSERT_TRUE(press && release);
    EXPECT_EQ((std::vector<int32_t>{press->U8(4), press->S32(5), press->S32(9)}),
              (std::vector<int32_t>{0, 15, 16}));
    EXPECT_EQ((std::vector<int32_t>{release->U8(4), release->S32(5), release->S32(9)}),
              (std::vector<int32_t>{1, 319, 17}));
    std::vector<std::pair<int, uint32_t>> keys;
    for (int i = 0; i < 3; ++i) {
        auto key = desk.Next("DKey");
        ASSERT_TRUE(key);
        keys.push_back({key->U8(4), key->U32(5)});
    }
    EXPECT_EQ(keys, (std::vector<std::pair<int, uint32_t>>{{0, 10}, {3, 'a'}, {1, 10}}));

    display.Disconnect(false, "User Disconnected");
    auto goodbye = desk.Next("DCon");
    ASSERT_TRUE(goodbye);
    EXPECT_EQ(goodbye->length, 20u);
    EXPECT_TRUE(desk.WaitForClose());
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED);
    EXPECT_EQ(backend.ActiveTimerCount(), 0u);
}

// Writes `bytes` over and over on its own thread, never pausing, until told to stop, the stream fails
// (the monitor closed it) or a limit that only a starved monitor reaches.
class StreamingDesk {
  public:
    StreamingDesk(int fd, std::string bytes) : m_fd(fd), m_bytes(std::move(bytes)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~StreamingDesk() {
        m_stop = true;
        m_thread.join();
    }
    bool Streaming() const { return m_streaming; }

  private:
    void Run() {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        size_t at = 0;
        while (!m_stop && std::chrono::steady_clock::now() < limit) {
            pollfd ready{m_fd, POLLOUT, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            const ssize_t sent = ::send(m_fd, m_bytes.data() + at, m_bytes.size() - at, MSG_NOSIGNAL);
            if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                break;
            if (sent > 0)
                at = (at + static_cast<size_t>(sent)) % m_bytes.size();
        }
        m_streaming = false;
    }

    int m_fd;
    std::string m_bytes;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_streaming{true};
    std::thread m_thread;
};

// The desk sends drawing batches as fast as the socket takes them; the monitor draws slower than that,
// yet its event loop keeps turning: the tick pings each second and Disconnect acts at once.
TEST_F(QtLoopback, ADeskThatNeverPausesIsStillPingedAndDisconnectEndsTheConnectionAtOnce) {
    ScriptedDesk desk;
    display.Connect("127.0.0.1", desk.Port(), "", false);
    ASSERT_TRUE(desk.Accept());
    ASSERT_TRUE(desk.Next("DIRq"));
    desk.Send(desk::PacketWriter("DIRs").U16(1).U32(0).Str("busy desk").Bytes());
    ASSERT_TRUE(desk.Next("Conn"));
    desk.Send(desk::PacketWriter("CRsp").U32(0).U32(1).U16(0).Bytes());
    ASSERT_TRUE(WaitUntil([&] { return display.GetState() == CRemoteDisplay::STATE_CONNECTED; }));

    desk::GfxWriter batch;
    batch.Begin();
    for (int i = 0; i < 5000; ++i)
        batch.FillRgb(static_cast<uint16_t>(i % 288), static_cast<uint16_t>(i % 208),
                      static_cast<uint16_t>(i % 288 + 31), static_cast<uint16_t>(i % 208 + 31), 0, 0, 255);
    batch.End().Stop();
    const std::string frame = desk::PacketWriter("DGfx")
                                  .U32(0)
                                  .U8(0)
                                  .U32(static_cast<uint32_t>(batch.Bytes().size()))
                                  .Raw(batch.Bytes())
                                  .Bytes();
    StreamingDesk stream(desk.StreamFd(), frame);
    for (uint32_t sequence = 0; sequence < 3; ++sequence) {
        auto ping = desk.Next("DPng");
        ASSERT_TRUE(ping) << "ping " << sequence;
        EXPECT_EQ(ping->U32(4), sequence);
        ASSERT_TRUE(stream.Streaming()) << "the desk had stopped before ping " << sequence;
    }
    EXPECT_GT(display.GetFramesShown(), 0u);

    display.Disconnect(false, "User Disconnected");
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_DISCONNECTED);
    EXPECT_TRUE(WaitUntil([&] { return !stream.Streaming(); }, 5000)) << "the stream stayed open";
}

TEST_F(QtLoopback, ARefusedPortEndsInDisconnectedWithTheErrorNumber) {
    ScriptedDesk closedDesk(false);
    display.Connect("127.0.0.1", closedDesk.Port(), "", false);
    ASSERT_TRUE(WaitUntil([&] { return display.GetState() == CRemoteDisplay::STATE_DISCONNECTED; }));
    EXPECT_EQ(display.GetReason(), "OnConnect Error 10061");
}

TEST_F(QtLoopback, AHostNameThatCannotBeResolvedEndsInDisconnected) {
    platform::NativeSocketDriver::SetHostTable([](const std::string&) { return std::optional<in_addr>(); });
    display.Connect("no-such-desk.invalid", 8811, "", false);
    EXPECT_EQ(display.GetState(), CRemoteDisplay::STATE_CONNECTING_SOCKET);
    ASSERT_TRUE(WaitUntil([&] { return display.GetState() == CRemoteDisplay::STATE_DISCONNECTED; }));
    EXPECT_EQ(display.GetReason(), "OnConnect Error 11001");
}

TEST_F(QtLoopback, AResolvedHostNameConnects) {
    ScriptedDesk desk;
    platform::NativeSocketDriver::SetHostTable([](const std::string& host) -> std::optional<in_addr> {
        if (host != "desk.example")
            return std::nullopt;
        in_addr address{};
        address.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    });
    display.Connect("desk.example", desk.Port(), "", false);
    ASSERT_TRUE(desk.Accept());
    auto request = desk.NextPacket();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->type, "DIRq");
}

}  // namespace
