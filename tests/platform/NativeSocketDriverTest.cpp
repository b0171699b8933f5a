/*
 * Checks NativeSocketDriver, which drives a nonblocking kernel socket and reports readiness
 * through a SocketEvents object, against real loopback peers. RecordedEvents turns each
 * notification into a "name error" string, so a test can compare the whole sequence or count
 * entries, and its `then` hook lets a test act from inside a notification. The fixture installs a
 * host table that resolves only desk.test. Tests cover stream connect, send, receive and close;
 * flow control when the send buffer is full; look-ups that end after their socket is closed or
 * gone; datagram broadcast, oversize datagrams and address reuse; and sockets that delete or close
 * themselves inside a callback.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EventLoopWait.h"
#include "LoopbackPeer.h"
#include "platform/AsyncSocket.h"
#include "platform/qt/NativeSocketDriver.h"
#include "platform/qt/QtEventBackend.h"

namespace {

using platform::NativeSocketDriver;
using platform::SocketType;
using testing_support::LoopbackListener;
using testing_support::PeerSocket;
using testing_support::WaitUntil;

// Each entry is the notification's name, a space and its error, so "connect 10061" is a connect
// notification that carried 10061.
class RecordedEvents : public platform::SocketEvents {
  public:
    std::vector<std::string> log;
    // Runs after each notification is recorded, inside it.
    std::function<void(const std::string&)> then;

    void OnReceive(int error) override { Add("receive", error); }
    void OnSend(int error) override { Add("send", error); }
    void OnConnect(int error) override { Add("connect", error); }
    void OnClose(int error) override { Add("close", error); }

    // Matches whole entries, so "receive 0" does not count a receive that carried an error.
    size_t Count(const std::string& entry) const { return std::count(log.begin(), log.end(), entry); }
    bool Saw(const std::string& entry) const { return Count(entry) > 0; }

  private:
    // The entry is logged before `then` runs, so a hook that looks at the log already sees its own
    // notification.
    void Add(const char* name, int error) {
        const std::string entry = std::string(name) + " " + std::to_string(error);
        log.push_back(entry);
        if (then)
            then(entry);
    }
};

// Bytes that depend on their stream position, so a lost, repeated or shifted byte changes the
// content: offset 3 starts 21, 28, 35, and position 39 wraps to 273 % 251 = 22.
std::string Pattern(size_t offset, size_t count) {
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((offset + i) * 7 % 251);
    return bytes;
}

class NativeSocketTest : public ::testing::Test {
  protected:
    // Names are answered by a table of our own, so no query ever leaves the machine.
    void SetUp() override {
        NativeSocketDriver::SetHostTable([](const std::string& host) -> std::optional<in_addr> {
            if (host != "desk.test")
                return std::nullopt;
            in_addr address{};
            address.s_addr = htonl(INADDR_LOOPBACK);
            return address;
        });
    }
    // An empty table function is handed back so the table set in SetUp ends with each test.
    void TearDown() override { NativeSocketDriver::SetHostTable({}); }

    // Opens a stream and connects it to `listener`, returning the accepted far end.
    PeerSocket ConnectStream(NativeSocketDriver& driver, RecordedEvents& events,
                             const LoopbackListener& listener) {
        // Connect on the nonblocking socket must return false with kSocketWouldBlock; completion
        // comes later as "connect 0", which is awaited only after the listener has accepted.
        EXPECT_TRUE(driver.Open(SocketType::Stream));
        EXPECT_FALSE(driver.Connect("127.0.0.1", listener.Port()));
        EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
        PeerSocket peer = listener.Accept();
        EXPECT_TRUE(WaitUntil([&] { return events.Saw("connect 0"); }));
        return peer;
    }
};

TEST_F(NativeSocketTest, ConnectsSendsReceivesAndHearsThePeerClose) {
    LoopbackListener listener;
    RecordedEvents events;
    NativeSocketDriver driver(events);
    PeerSocket peer = ConnectStream(driver, events, listener);
    ASSERT_TRUE(peer.IsValid());
    // A fresh connection can take bytes: the platform says so right after the connect.
    EXPECT_EQ(events.log, (std::vector<std::string>{"connect 0", "send 0"}));
    // Small packets (touches, keys) leave at once rather than waiting behind the previous one.
    int noDelay = 0;
    socklen_t noDelaySize = sizeof noDelay;
    // TCP_NODELAY is read straight off the native handle, not through the driver.
    ASSERT_EQ(::getsockopt(driver.NativeHandle(), IPPROTO_TCP, TCP_NODELAY, &noDelay, &noDelaySize), 0);
    EXPECT_NE(noDelay, 0);

    EXPECT_EQ(driver.Send("hello", 5), 5);
    std::string arrived;
    ASSERT_TRUE(WaitUntil([&] { return (arrived += peer.ReadAvailable()) == "hello"; }));

    char buffer[64];
    // With no data yet Receive returns -1 with would-block, not 0, which is kept for the end of
    // the stream.
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
    ASSERT_TRUE(peer.SendAll("world"));
    ASSERT_TRUE(WaitUntil([&] { return events.Saw("receive 0"); }));
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "world");

    // Bytes and the end of the stream arrive together: the bytes are reported first, the end once read.
    ASSERT_TRUE(peer.SendAll("last"));
    peer.Close();
    // Waiting for the second receive before checking for close shows the bytes were reported
    // before the end of the stream.
    ASSERT_TRUE(WaitUntil([&] { return events.Count("receive 0") == 2; }));
    EXPECT_FALSE(events.Saw("close 0"));
    // The first Receive gets the 4 bytes of "last", the next gets 0 for the end of the stream, and
    // only then is close reported.
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), 4);
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), 0);
    ASSERT_TRUE(WaitUntil([&] { return events.Saw("close 0"); }));
    // After the end of the stream Receive keeps returning 0.
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), 0);
    // Flushes anything still queued so the counts below are final: close is reported once and no
    // extra receive follows the end.
    testing_support::DeliverQueuedEvents();
    EXPECT_EQ(events.Count("close 0"), 1u);
    EXPECT_EQ(events.Count("receive 0"), 2u);
}

// After one receive notification, unread data brings no second one, even once queued events are
// delivered; a read that leaves data behind brings another.
TEST_F(NativeSocketTest, AnUnreadSocketIsNotToldAgainUntilItReads) {
    LoopbackListener listener;
    RecordedEvents events;
    NativeSocketDriver driver(events);
    PeerSocket peer = ConnectStream(driver, events, listener);
    ASSERT_TRUE(peer.SendAll("abc"));
    ASSERT_TRUE(WaitUntil([&] { return events.Saw("receive 0"); }));
    testing_support::DeliverQueuedEvents();
    EXPECT_EQ(events.Count("receive 0"), 1u);
    char buffer[2];
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), 2);  // one byte left: told again
    ASSERT_TRUE(WaitUntil([&] { return events.Count("receive 0") == 2; }));
}

TEST_F(NativeSocketTest, AConnectToAClosedPortIsRefused) {
    RecordedEvents events;
    NativeSocketDriver driver(events);
    ASSERT_TRUE(driver.Open(SocketType::Stream));
    // ClosedPort hands back a port its probe socket has just released, so nothing listens there.
    EXPECT_FALSE(driver.Connect("127.0.0.1", testing_support::ClosedPort(SOCK_STREAM)));
    EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
    ASSERT_TRUE(WaitUntil([&] { return !events.log.empty(); }));
    // The refusal is the only notification, and it carries 10061 instead of 0.
    EXPECT_EQ(events.log, (std::vector<std::string>{"connect 10061"}));
    char buffer[4];
    // After the failed connect, both Send and Receive fail.
    EXPECT_EQ(driver.Send("x", 1), -1);
    EXPECT_EQ(driver.Receive(buffer, sizeof buffer), -1);
}

// The socket takes what the kernel has room for; the rest waits in the caller's hands for OnSend.
TEST_F(NativeSocketTest, APartialOrRefusedSendIsFollowedByOnSendOnceThePeerReads) {
    // With this 4096-byte receive buffer on the peer and the 4096-byte send buffer set on the
    // driver below, the kernel cannot hold the 1 MiB stream at once.
    LoopbackListener listener(4096);
    RecordedEvents events;
    NativeSocketDriver driver(events);
    PeerSocket peer = ConnectStream(driver, events, listener);
    const int sendBuffer = 4096;
    ::setsockopt(driver.NativeHandle(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    // Clearing drops the "send 0" from the connect, so any later "send 0" must come from the peer
    // making room.
    events.log.clear();

    const size_t total = 1024 * 1024;
    const std::string stream = Pattern(0, total);
    size_t accepted = 0;
    int result = 0;
    const int chunk = 65536;
    // Sixteen 64 KiB chunks make up the 1 MiB total; the loop stops at the first chunk not taken
    // whole, either a short count or -1.
    while (accepted < total) {
        result = driver.Send(stream.data() + accepted, chunk);
        if (result < chunk)
            break;
        accepted += static_cast<size_t>(result);
    }
    // Fails if the whole stream went through, since flow control would then never have been
    // tested.
    ASSERT_LT(accepted + static_cast<size_t>(std::max(result, 0)), total) << "the peer never filled up";
    // -1 means nothing was taken and must be would-block; a short positive count is kept, and the
    // rest is sent from OnSend.
    if (result < 0) {
        EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
    } else {
        accepted += static_cast<size_t>(result);
    }
    // No send notification may come while the peer has not read.
    EXPECT_FALSE(events.Saw("send 0"));

    // Each OnSend hands over more, as the connection's send queue does; the peer must get every byte once,
    // in order.
    events.then = [&](const std::string& entry) {
        // Only a successful send notification hands over more bytes.
        if (entry != "send 0")
            return;
        // Sends until the socket stops taking bytes, trimming the last chunk to what is left; a
        // return of 0 or -1 leaves the rest for the next OnSend.
        while (accepted < total) {
            const int n = driver.Send(stream.data() + accepted,
                                      static_cast<int>(std::min<size_t>(chunk, total - accepted)));
            if (n <= 0)
                break;
            accepted += static_cast<size_t>(n);
        }
    };
    std::string received;
    // ReadAvailable does not block, so each pass drains whatever has arrived while WaitUntil lets
    // the driver's events run.
    ASSERT_TRUE(WaitUntil([&] {
        received += peer.ReadAvailable();
        return received.size() == total;
    }));
    // At least one send notification restarted the flow once the peer read.
    EXPECT_GE(events.Count("send 0"), 1u);
    EXPECT_TRUE(received == stream) << "bytes lost, repeated or out of order";
}

// Bytes handed to Send just before Close still reach the peer, followed by an orderly end of stream,
// even when the peer's own bytes were left unread.
TEST_F(NativeSocketTest, APacketSentJustBeforeCloseArrivesWhole) {
    LoopbackListener listener;
    RecordedEvents events;
    NativeSocketDriver driver(events);
    PeerSocket peer = ConnectStream(driver, events, listener);
    // 5000 bytes the driver never reads, so Close happens with input still unread.
    ASSERT_TRUE(peer.SendAll(Pattern(0, 5000)));
    ASSERT_TRUE(WaitUntil([&] { return events.Saw("receive 0"); }));

    // 30000 pattern bytes plus a 4-byte tail, 30004 in all, handed over in one Send that must take
    // all of it.
    const std::string packet = Pattern(3, 30000) + "DCon";
    ASSERT_EQ(driver.Send(packet.data(), static_cast<int>(packet.size())), static_cast<int>(packet.size()));
    // Close follows the Send at once; the peer must still get every byte.
    driver.Close();
    EXPECT_FALSE(driver.IsOpen());

    std::string received;
    bool ended = false;
    int error = 0;
    // Stops at the end of the stream or at a read error; an end with error 0 is an orderly close,
    // not a reset.
    ASSERT_TRUE(WaitUntil([&] {
        received += peer.ReadAvailable(&ended, &error);
        return ended || error != 0;
    }));
    EXPECT_EQ(error, 0) << "the connection was reset";
    EXPECT_TRUE(received == packet) << received.size() << " of " << packet.size() << " bytes arrived";
    testing_support::DeliverQueuedEvents();
    // Nothing is reported after Close: the log holds only what came before it.
    EXPECT_EQ(events.log, (std::vector<std::string>{"connect 0", "send 0", "receive 0"}));
}

TEST_F(NativeSocketTest, HostNamesAreLookedUpWithoutWaiting) {
    LoopbackListener listener;
    RecordedEvents events;
    NativeSocketDriver driver(events);
    ASSERT_TRUE(driver.Open(SocketType::Stream));
    EXPECT_FALSE(driver.Connect("desk.test", listener.Port()));
    EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
    // The log is still empty right after Connect, so the look-up did not finish inside the call.
    EXPECT_TRUE(events.log.empty());
    PeerSocket peer = listener.Accept();
    ASSERT_TRUE(WaitUntil([&] { return events.Saw("connect 0"); }));
    EXPECT_EQ(driver.Send("ok", 2), 2);
}

TEST_F(NativeSocketTest, AnUnknownHostNameIsReportedAsHostNotFound) {
    // Two drivers whose look-ups of an unresolvable name are abandoned, one by Close and one by
    // destruction, before the third is checked.
    RecordedEvents closedEvents;
    NativeSocketDriver closedFirst(closedEvents);
    ASSERT_TRUE(closedFirst.Open(SocketType::Stream));
    EXPECT_FALSE(closedFirst.Connect("no-such-host.invalid", 8811));
    closedFirst.Close();

    RecordedEvents goneEvents;
    auto destroyedFirst = std::make_unique<NativeSocketDriver>(goneEvents);
    ASSERT_TRUE(destroyedFirst->Open(SocketType::Stream));
    EXPECT_FALSE(destroyedFirst->Connect("no-such-host.invalid", 8811));
    destroyedFirst.reset();

    RecordedEvents events;
    NativeSocketDriver driver(events);
    ASSERT_TRUE(driver.Open(SocketType::Stream));
    EXPECT_FALSE(driver.Connect("no-such-host.invalid", 8811));
    EXPECT_EQ(driver.LastError(), platform::kSocketWouldBlock);
    // A wait limit of 60000 is passed to WaitUntil instead of its default.
    ASSERT_TRUE(WaitUntil([&] { return !events.log.empty(); }, 60000));
    // The failed look-up arrives as a single connect notification carrying 11001.
    EXPECT_EQ(events.log, (std::vector<std::string>{"connect 11001"}));
    // Sockets closed or gone before their look-up ended never hear its answer.
    testing_support::DeliverQueuedEvents();
    EXPECT_TRUE(closedEvents.log.empty());
    EXPECT_TRUE(goneEvents.log.empty());
}

TEST_F(NativeSocketTest, TwoAddressReusingDatagramSocketsBothHearALoopbackBroadcast) {
    // A free datagram port, which both listeners bind.
    const uint16_t port = testing_support::ClosedPort(SOCK_DGRAM);
    RecordedEvents firstEvents, secondEvents, senderEvents;
    NativeSocketDriver first(firstEvents), second(secondEvents), sender(senderEvents);
    for (NativeSocketDriver* listener : {&first, &second}) {
        ASSERT_TRUE(listener->Open(SocketType::Datagram));
        // Address reuse is set before Bind so the second listener can bind the same port; the bind
        // test further down shows it fails without this.
        ASSERT_TRUE(listener->SetReuseAddress());
        ASSERT_TRUE(listener->Bind(port, "")) << listener->LastError();
    }
    ASSERT_TRUE(sender.Open(SocketType::Datagram));
    ASSERT_TRUE(sender.SetBroadcast());
    ASSERT_TRUE(sender.Bind(0, "127.0.0.1"));
    const std::string datagram = "KQ7R locate";
    ASSERT_EQ(sender.SendTo(datagram.data(), static_cast<int>(datagram.size()), "127.255.255.255", port),
              static_cast<int>(datagram.size()));

    // Each listener must get its own copy with the sender's address and port, then nothing more.
    for (auto [driver, events] : {std::pair{&first, &firstEvents}, std::pair{&second, &secondEvents}}) {
        ASSERT_TRUE(WaitUntil([&] { return events->Saw("receive 0"); }));
        char buffer[64];
        std::string address;
        uint16_t fromPort = 0;
        const int count = driver->ReceiveFrom(buffer, sizeof buffer, address, fromPort);
        ASSERT_EQ(count, static_cast<int>(datagram.size()));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), datagram);
        EXPECT_EQ(address, "127.0.0.1");
        EXPECT_EQ(fromPort, sender.LocalPort());
        // Only one datagram was sent, so a second ReceiveFrom finds nothing.
        EXPECT_EQ(driver->ReceiveFrom(buffer, sizeof buffer, address, fromPort), -1);
        EXPECT_EQ(driver->LastError(), platform::kSocketWouldBlock);
    }
}

// A datagram longer than the buffer is taken off the socket as a failed receive: cut, it would read as
// another datagram. One that fills the buffer exactly is whole.
TEST_F(NativeSocketTest, ADatagramLongerThanTheBufferFailsWithMessageTooLong) {
    RecordedEvents listenerEvents, senderEvents;
    NativeSocketDriver listener(listenerEvents), sender(senderEvents);
    ASSERT_TRUE(listener.Open(SocketType::Datagram));
    ASSERT_TRUE(listener.Bind(0, "127.0.0.1"));
    ASSERT_TRUE(sender.Open(SocketType::Datagram));
    ASSERT_TRUE(sender.Bind(0, "127.0.0.1"));
    char buffer[64];
    // 65 bytes, one more than the buffer, then exactly 64, then "next".
    const std::string sent[] = {std::string(sizeof buffer + 1, 'L'), std::string(sizeof buffer, 'F'), "next"};
    for (const std::string& datagram : sent) {
        ASSERT_EQ(sender.SendTo(datagram.data(), static_cast<int>(datagram.size()), "127.0.0.1",
                                listener.LocalPort()),
                  static_cast<int>(datagram.size()));
    }
    ASSERT_TRUE(WaitUntil([&] { return listenerEvents.Saw("receive 0"); }));
    std::string address;
    uint16_t fromPort = 0;
    // The oversize datagram fails with kSocketMessageTooLong and is consumed, so the next call
    // gets the 64-byte datagram, not the rest of the 65.
    EXPECT_EQ(listener.ReceiveFrom(buffer, sizeof buffer, address, fromPort), -1);
    EXPECT_EQ(listener.LastError(), platform::kSocketMessageTooLong);
    // Both later datagrams arrive whole and in the order sent.
    for (const std::string& whole : {sent[1], sent[2]}) {
        const int count = listener.ReceiveFrom(buffer, sizeof buffer, address, fromPort);
        ASSERT_EQ(count, static_cast<int>(whole.size()));
        EXPECT_EQ(std::string(buffer, static_cast<size_t>(count)), whole);
        EXPECT_EQ(fromPort, sender.LocalPort());
    }
    // Three datagrams were sent and three taken, so the socket is empty.
    EXPECT_EQ(listener.ReceiveFrom(buffer, sizeof buffer, address, fromPort), -1);
    EXPECT_EQ(listener.LastError(), platform::kSocketWouldBlock);
}

TEST_F(NativeSocketTest, ASecondBindWithoutAddressReuseFails) {
    const uint16_t port = testing_support::ClosedPort(SOCK_DGRAM);
    RecordedEvents events;
    // Both drivers share one RecordedEvents object; only the Bind results are checked.
    NativeSocketDriver first(events), second(events);
    ASSERT_TRUE(first.Open(SocketType::Datagram));
    ASSERT_TRUE(first.Bind(port, ""));
    ASSERT_TRUE(second.Open(SocketType::Datagram));
    // Neither socket set address reuse, so the second Bind is refused.
    EXPECT_FALSE(second.Bind(port, ""));
    EXPECT_EQ(second.LastError(), platform::kSocketAddressInUse);
}

// The owner may delete its socket from inside a notification, or close it there: nothing more arrives.
class SelfDeletingSocket : public platform::AsyncSocket {
  public:
    // Run inside each OnReceive after the count is raised; it may close or destroy the socket.
    std::function<void(SelfDeletingSocket&)> onReceive;
    int receives = 0;
    // The count is raised before the callback, since the callback may destroy this object and
    // nothing may touch it afterward.
    void OnReceive(int) override {
        ++receives;
        if (onReceive)
            onReceive(*this);
    }
};

TEST_F(NativeSocketTest, TheOwnerMayDeleteOrCloseItsSocketInsideANotification) {
    // Declared first, so it is destroyed after every socket in the test.
    platform::QtEventBackend backend;
    LoopbackListener listener;
    auto deleted = std::make_unique<SelfDeletingSocket>();
    SelfDeletingSocket closed;
    SelfDeletingSocket sentinel;
    // One at a time, so each far end is known for sure.
    auto connect = [&](SelfDeletingSocket& socket) {
        // Create, then a nonblocking Connect, then Accept before the next socket connects, so each
        // accepted peer belongs to the socket just connected.
        EXPECT_TRUE(socket.Create());
        EXPECT_FALSE(socket.Connect("127.0.0.1", listener.Port()));
        return listener.Accept();
    };
    PeerSocket deletedPeer = connect(*deleted);
    PeerSocket closedPeer = connect(closed);
    PeerSocket sentinelPeer = connect(sentinel);
    int deletedReceives = 0;
    // The count is copied out before reset, because `self` is the object that reset destroys.
    deleted->onReceive = [&](SelfDeletingSocket& self) {
        deletedReceives = self.receives;
        deleted.reset();
    };
    // This socket closes itself from inside its own notification.
    closed.onReceive = [](SelfDeletingSocket& self) { self.Close(); };
    ASSERT_TRUE(deletedPeer.SendAll("data"));
    ASSERT_TRUE(closedPeer.SendAll("data"));
    // Waits until the first socket is gone and the second has heard exactly once.
    ASSERT_TRUE(WaitUntil([&] { return deleted == nullptr && closed.receives == 1; }));
    EXPECT_EQ(deletedReceives, 1);
    EXPECT_FALSE(closed.IsOpen());
    // More bytes go to the closed socket's peer; waiting for the sentinel's "later" gives any
    // stray notification for the closed socket a chance to be dispatched first.
    ASSERT_TRUE(closedPeer.SendAll("more"));
    ASSERT_TRUE(sentinelPeer.SendAll("later"));
    ASSERT_TRUE(WaitUntil([&] { return sentinel.receives == 1; }));
    testing_support::DeliverQueuedEvents();
    // The closed socket heard nothing after its own Close.
    EXPECT_EQ(closed.receives, 1);
}

}  // namespace
