/*
 * Tests how CRemoteListener builds its desk list from locate datagrams and manual entries.
 * Datagrams are pushed through the fake platform's socket, and advancing the fake clock fires the
 * listener's expiry timer, so each test drives the listener only from outside. RecordingListener
 * overrides the added, removed and changed hooks to snapshot the record at notice time, including
 * whether it is still in the list, so tests can check the order of notices and what each saw. The
 * fixture sets the wall clock to 0, attaches a log and starts listening on a test port.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakePlatform.h"
#include "LocateDatagram.h"
#include "discovery/RemoteListener.h"
#include "protocol/Log.h"

namespace {

constexpr uint16_t kTestLocatePort = 18810;

// What a notification saw: the record's values at that moment and whether it was still in the list.
struct Event {
    std::string kind;
    const CRemoteListenerDesk* desk;
    std::string name;
    uint16_t port;
    uint32_t sourcePort;
    int32_t passworded;
    // True when the record's list is the listener's own desk list at the moment of the notice.
    bool linked;
};

class RecordingListener : public CRemoteListener {
  public:
    using CRemoteListener::CRemoteListener;
    std::vector<Event> events;

  protected:
    void OnDeskAdded(CRemoteListenerDesk* desk) override { Record("added", desk); }
    void OnDeskRemoved(CRemoteListenerDesk* desk) override { Record("removed", desk); }
    void OnDeskChanged(CRemoteListenerDesk* desk) override { Record("changed", desk); }

  private:
    void Record(const char* kind, CRemoteListenerDesk* desk) {
        // Values are copied now, because the record may be changed or deleted after the hook
        // returns.
        events.push_back({kind, desk, desk->m_strName, desk->m_nPort, desk->m_nSourcePort,
                          desk->m_bPassworded, desk->GetList() == &GetDesks()});
    }
};

class ListenerTest : public ::testing::Test {
  protected:
    ListenerTest() {
        // With the wall clock at 0, every log line in these tests is stamped 00:00:00.
        m_platform.SetWallClock(0);
        m_listener.m_pLog = &m_log;
        m_listener.Start();
        m_socket = m_platform.LastSocket();
    }

    void Locate(const std::string& address, uint16_t sourcePort, const std::string& datagram) {
        m_socket->PeerSendDatagram(address, sourcePort, datagram);
    }
    std::vector<std::string> Kinds() const {
        std::vector<std::string> kinds;
        for (const Event& e : m_listener.events)
            kinds.push_back(e.kind);
        return kinds;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto* d = m_listener.GetFirstDesk(); d != nullptr; d = d->GetNextDesk())
            names.push_back(d->m_strName);
        return names;
    }

    fake::FakePlatform m_platform;
    CLog m_log;
    // Declared after m_platform, so the listener is built after the fake platform and destroyed
    // before it.
    RecordingListener m_listener{kTestLocatePort};
    fake::FakeSocket* m_socket = nullptr;
};

TEST_F(ListenerTest, StartBindsAReusableDatagramSocketOnItsPortAndStartsTheExpiryTimer) {
    ASSERT_NE(m_socket, nullptr);
    EXPECT_EQ(m_socket->Type(), platform::SocketType::Datagram);
    EXPECT_TRUE(m_socket->ReuseAddress());
    EXPECT_EQ(m_socket->LocalPort(), kTestLocatePort);
    EXPECT_TRUE(m_listener.IsRunning());
    EXPECT_TRUE(m_listener.IsListening());
    EXPECT_EQ(m_platform.ActiveTimerCount(), 1u);
    m_listener.Start();
    // Start on a running listener creates no second socket or timer; Stop then closes the socket
    // and cancels the timer.
    EXPECT_EQ(m_platform.Sockets().size(), 1u) << "a second Start does nothing";
    EXPECT_EQ(m_platform.ActiveTimerCount(), 1u);
    m_listener.Stop();
    EXPECT_FALSE(m_listener.IsRunning());
    EXPECT_TRUE(m_socket->WasClosed());
    EXPECT_EQ(m_platform.ActiveTimerCount(), 0u);
}

TEST(ListenerStart, SocketThatCannotBeBoundIsLoggedAndManualDesksStillWork) {
    fake::FakePlatform platform;
    platform.SetWallClock(3600);
    // Every socket this platform makes fails to bind.
    platform.onSocketCreated = [](fake::FakeSocket& s) { s.SetBindError(platform::kSocketAddressInUse); };
    CLog log;
    RecordingListener listener;
    listener.m_pLog = &log;
    // Start still reports success with the bind failed; only IsListening and GetSocketError show
    // the failure, and the port stays the default LOCATE_PORT.
    EXPECT_TRUE(listener.Start());
    EXPECT_FALSE(listener.IsListening());
    EXPECT_EQ(listener.GetSocketError(), platform::kSocketAddressInUse);
    EXPECT_EQ(listener.GetLocatePort(), LOCATE_PORT);
    // The wall clock of 3600 shows as 01:00:00 in the log line.
    EXPECT_EQ(log.GetText(), "01:00:00 - Locate socket failed (10048)\r\n");
    listener.AddManualDesk("Manual", "10.0.0.5", 8811, 8811, 0);
    platform.Advance(60000);
    // A minute later the manual desk is still there, since manual desks do not expire.
    EXPECT_EQ(listener.GetDeskCount(), 1);
}

TEST_F(ListenerTest, SameLocateTwiceRefreshesOneRecord) {
    Locate("127.0.0.2", 5000, LocateDatagram("Desk A", 8811, 1));
    m_platform.Advance(700);
    Locate("127.0.0.2", 5000, LocateDatagram("Desk A", 8811, 1));
    // The repeat only moves m_nLastSeen to 700; with the same values there is no changed notice,
    // though each datagram is logged.
    ASSERT_EQ(m_listener.GetDeskCount(), 1);
    EXPECT_EQ(Kinds(), std::vector<std::string>{"added"});
    const CRemoteListenerDesk* desk = m_listener.GetFirstDesk();
    EXPECT_EQ(desk->m_strName, "Desk A");
    EXPECT_EQ(desk->m_strAddress, "127.0.0.2");
    EXPECT_EQ(desk->m_nPort, 8811);
    EXPECT_EQ(desk->m_nSourcePort, 5000u);
    EXPECT_EQ(desk->m_bPassworded, 1);
    EXPECT_EQ(desk->m_bExpires, 1);
    EXPECT_EQ(desk->m_nLastSeen, 700u);
    EXPECT_EQ(m_log.GetText(),
              "00:00:00 - Locate Message Received from 127.0.0.2, pw 1, port 8811, name 'Desk A'\r\n"
              "00:00:00 - Locate Message Received from 127.0.0.2, pw 1, port 8811, name 'Desk A'\r\n");
}

TEST_F(ListenerTest, EachChangedFieldIsOneChangeWithTheNewValuesInPlace) {
    struct Case {
        const char* what;
        std::string name;
        uint16_t port;
        uint8_t passworded;
        uint16_t sourcePort;
    };
    const Case cases[] = {{"name", "Renamed", 8811, 0, 5000},
                          {"port", "Desk", 9000, 0, 5000},
                          {"password flag", "Desk", 8811, 7, 5000},
                          {"source port", "Desk", 8811, 0, 5001}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingListener listener(kTestLocatePort);
        listener.Start();
        fake::FakeSocket* socket = m_platform.LastSocket();
        socket->PeerSendDatagram("127.0.0.3", 5000, LocateDatagram("Desk", 8811, 0));
        // The second locate differs from the first in just the one field this case names.
        socket->PeerSendDatagram("127.0.0.3", c.sourcePort, LocateDatagram(c.name, c.port, c.passworded));
        ASSERT_EQ(listener.events.size(), 2u);
        const Event& changed = listener.events[1];
        // One change notice, seen after the new value was stored, on the same record.
        EXPECT_EQ(changed.kind, "changed");
        EXPECT_EQ(changed.desk, listener.GetFirstDesk());
        EXPECT_EQ(changed.name, c.name);
        EXPECT_EQ(changed.port, c.port);
        EXPECT_EQ(changed.passworded, c.passworded);
        EXPECT_EQ(changed.sourcePort, c.sourcePort);
        EXPECT_EQ(listener.GetDeskCount(), 1);
    }
}

TEST_F(ListenerTest, DatagramsThatAreNotLocatesLeaveNoTrace) {
    const std::string good = LocateDatagram("Desk");
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t i = 12; i < 16; ++i) {
        std::string bad = good;
        // Bytes 12 to 15 are the type; flipping the 0x20 bit of any one of them makes the datagram
        // not a locate.
        bad[i] = static_cast<char>(bad[i] ^ 0x20);  // letter case flipped: "lOct" and so on
        cases.push_back({"type byte " + std::to_string(i - 12), bad});
    }
    std::string badMagic = good;
    badMagic[3] = 'r';
    cases.push_back({"magic", badMagic});
    cases.push_back({"header cut short", good.substr(0, 15)});
    cases.push_back({"empty", ""});
    for (const auto& [what, datagram] : cases) {
        SCOPED_TRACE(what);
        Locate("127.0.0.2", 5000, datagram);
    }
    EXPECT_EQ(m_listener.GetDeskCount(), 0);
    EXPECT_TRUE(m_listener.events.empty());
    // Rejected headers are dropped before any logging, unlike a bad payload below.
    EXPECT_EQ(m_log.GetText(), "");
}

TEST_F(ListenerTest, VersionAndLengthWordsAreNotChecked) {
    std::string datagram = LocateDatagram("Desk");
    // These two header bytes may hold anything; the listener does not read them to decide
    // acceptance.
    datagram[4] = 9;    // version
    datagram[8] = 100;  // length
    Locate("127.0.0.2", 5000, datagram);
    EXPECT_EQ(m_listener.GetDeskCount(), 1);
}

TEST_F(ListenerTest, CutShortPayloadIsLoggedWithWhatItCarriedAndNotAdded) {
    const std::string full = LocateDatagram("Desk", 0x1234, 1);  // payload: 01 34 12 'D' 'e' 's' 'k' 00
    struct Case {
        size_t size;
        const char* logged;
    };
    // Each field is logged as read so far and 0 or empty when absent: 17 bytes carry the flag
    // only, 18 add just one port byte so the port stays 0, 19 complete it as 0x1234 = 4660, and 22
    // hold the name without its zero byte, which logs as empty.
    const Case cases[] = {{16, "pw 0, port 0, name ''"},
                          {17, "pw 1, port 0, name ''"},
                          {18, "pw 1, port 0, name ''"},
                          {19, "pw 1, port 4660, name ''"},
                          {22, "pw 1, port 4660, name ''"}};  // name without its zero byte
    std::string expected;
    for (const Case& c : cases) {
        Locate("127.0.0.9", 5000, full.substr(0, c.size));
        expected += std::string("00:00:00 - Locate Message Received from 127.0.0.9, ") + c.logged + "\r\n";
    }
    EXPECT_EQ(m_log.GetText(), expected);
    // A payload cut short is logged but never added.
    EXPECT_EQ(m_listener.GetDeskCount(), 0);
    EXPECT_TRUE(m_listener.events.empty());
}

// The receive buffer holds 16384 bytes. A longer datagram fails to arrive, whatever its first 16384 bytes
// say; one that fills the buffer exactly is read, its name search stopping at the buffer's end.
TEST_F(ListenerTest, ADatagramLongerThanTheReceiveBufferIsDroppedAndOneThatFillsItIsRead) {
    constexpr size_t kBuffer = CRemoteListenerSocket::RECEIVE_BUFFER_SIZE;
    std::string datagram = LocateDatagram("");
    datagram.pop_back();
    datagram.resize(kBuffer + 100, 'n');
    datagram[kBuffer - 1] = '\0';  // a whole locate in the first 16384 bytes
    // Both oversize lengths, 1 byte over and 100 over, arrive as nothing: no desk and no log line.
    for (size_t size : {kBuffer + 100, kBuffer + 1}) {
        Locate("127.0.0.2", 5000, datagram.substr(0, size));
        EXPECT_EQ(m_listener.GetDeskCount(), 0) << size;
        EXPECT_EQ(m_log.GetText(), "") << size;
    }
    std::string unended = datagram.substr(0, kBuffer);
    // Exactly 16384 bytes with no zero byte: the name search reaches the buffer's end, so it is
    // logged but not added.
    unended.back() = 'n';
    Locate("127.0.0.2", 5000, unended);
    EXPECT_EQ(m_listener.GetDeskCount(), 0);
    EXPECT_NE(m_log.GetText(), "");
    Locate("127.0.0.2", 5000, datagram.substr(0, kBuffer));
    ASSERT_EQ(m_listener.GetDeskCount(), 1);
    // 16384 minus 16 header bytes, 1 flag byte, 2 port bytes and the final zero leaves a
    // 16364-byte name.
    EXPECT_EQ(m_listener.GetFirstDesk()->m_strName.size(), kBuffer - 20);
}

TEST(ListenerExpiry, FoundDeskExpiresOnlyWhenMoreThan8000MsSilent) {
    // Ticks come every 1000 ms from the start; the desk speaks just before or exactly at a tick.
    struct Case {
        uint64_t spokeAt;
        uint64_t lastTickKept;
    };
    for (const Case& c : {Case{999, 8000}, Case{1000, 9000}}) {
        SCOPED_TRACE(c.spokeAt);
        fake::FakePlatform platform;
        RecordingListener listener(kTestLocatePort);
        listener.Start();
        platform.Advance(c.spokeAt);
        platform.LastSocket()->PeerSendDatagram("127.0.0.2", 5000, LocateDatagram("Desk"));
        // For a desk that spoke at 999 this lands at 8999, for one at 1000 at 9999, the last
        // instant before the tick that finds more than 8000 ms of silence.
        platform.Advance(c.lastTickKept + 1000 - 1 - c.spokeAt);
        EXPECT_EQ(listener.GetDeskCount(), 1)
            << "still there just before the tick that is more than 8000 ms on";
        platform.Advance(1);
        EXPECT_EQ(listener.GetDeskCount(), 0);
        // Added, then removed, and no other notice in between.
        ASSERT_EQ(listener.events.size(), 2u);
        EXPECT_EQ(listener.events[1].kind, "removed");
        EXPECT_EQ(listener.events[1].name, "Desk");
        EXPECT_TRUE(listener.events[1].linked) << "removal is notified before the record is deleted";
    }
}

TEST_F(ListenerTest, ExpiryPassAtExactly8000AndAt8001Ms) {
    Locate("127.0.0.2", 5000, LocateDatagram("Desk"));  // last seen at 0
    // Drive the pass directly at the two instants that matter, between the timer's own ticks.
    m_platform.Advance(7999);  // ticks at 1000..7000 keep it
    // Stop cancels the timer, so OnExpiryTimer runs only when called here, at 8000 and then 8001
    // ms after the locate.
    m_listener.Stop();         // no timer from here: the pass runs only when called
    m_platform.Advance(1);
    m_listener.OnExpiryTimer();
    EXPECT_EQ(m_listener.GetDeskCount(), 1);
    m_platform.Advance(1);
    m_listener.OnExpiryTimer();
    // Removal needs silence strictly over 8000 ms.
    EXPECT_EQ(m_listener.GetDeskCount(), 0);
}

TEST_F(ListenerTest, ManualDeskNeverExpiresAndTakesAnnouncedValues) {
    CRemoteListenerDesk* manual = m_listener.AddManualDesk("Typed", "127.0.0.5", 8811, 8811, 0);
    EXPECT_EQ(manual->m_bExpires, 0);
    Locate("127.0.0.5", 6000, LocateDatagram("Announced", 9999, 1));
    // The locate's address matches the manual record, so that record takes the announced name,
    // port, flag and source port and stays non-expiring.
    ASSERT_EQ(m_listener.GetDeskCount(), 1) << "the locate updates the manual record";
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"added", "changed"}));
    EXPECT_EQ(manual->m_strName, "Announced");
    EXPECT_EQ(manual->m_nPort, 9999);
    EXPECT_EQ(manual->m_nSourcePort, 6000u);
    EXPECT_EQ(manual->m_bPassworded, 1);
    EXPECT_EQ(manual->m_bExpires, 0);
    m_platform.Advance(60000);
    EXPECT_EQ(m_listener.GetDeskCount(), 1);
}

TEST_F(ListenerTest, AddressesMatchIgnoringLetterCaseAndTheSenderTextIsKept) {
    CRemoteListenerDesk* manual = m_listener.AddManualDesk("Typed", "Desk.Local", 8811, 8811, 0);
    Locate("desk.local", 8811, LocateDatagram("Typed", 8811, 0));
    ASSERT_EQ(m_listener.GetDeskCount(), 1);
    EXPECT_EQ(manual->m_strAddress, "desk.local");
    // Desk.Local matches desk.local, and the record then holds the sender's spelling.
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"added", "changed"})) << "the address text itself changed";
}

TEST_F(ListenerTest, TwoManualDesksWithOneAddressOnlyTheFirstIsUpdated) {
    m_listener.AddManualDesk("First", "127.0.0.5", 8811, 8811, 0);
    m_listener.AddManualDesk("Second", "127.0.0.5", 8811, 8811, 0);
    m_platform.Advance(500);
    Locate("127.0.0.5", 8811, LocateDatagram("Heard", 8811, 0));
    // Only the first record with the address takes the new name and the last-seen time 500; the
    // second keeps its values and a last-seen of 0.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Heard", "Second"}));
    EXPECT_EQ(m_listener.GetFirstDesk()->m_nLastSeen, 500u);
    EXPECT_EQ(m_listener.GetFirstDesk()->GetNextDesk()->m_nLastSeen, 0u);
}

TEST_F(ListenerTest, RemoveManualDeskRemovesOnlyManualDesks) {
    Locate("127.0.0.2", 5000, LocateDatagram("Found"));
    CRemoteListenerDesk* found = m_listener.GetFirstDesk();
    CRemoteListenerDesk* manual = m_listener.AddManualDesk("Manual", "10.0.0.5", 8811, 8811, 1);
    // A found desk and a null pointer are both ignored, with no notice.
    m_listener.RemoveManualDesk(found);
    m_listener.RemoveManualDesk(nullptr);
    EXPECT_EQ(m_listener.GetDeskCount(), 2);
    EXPECT_EQ(Kinds(), (std::vector<std::string>{"added", "added"}));
    // Removing the manual desk notifies removed and leaves the found desk in place.
    m_listener.RemoveManualDesk(manual);
    EXPECT_EQ(Names(), std::vector<std::string>{"Found"});
    ASSERT_EQ(m_listener.events.size(), 3u);
    EXPECT_EQ(m_listener.events[2].kind, "removed");
    EXPECT_EQ(m_listener.events[2].name, "Manual");
    EXPECT_TRUE(m_listener.events[2].linked);
}

TEST_F(ListenerTest, ReceiveLoopTakesEveryQueuedDatagramAndSurvivesAFewErrors) {
    for (int i = 0; i < 15; ++i)
        m_socket->QueueReceiveError(platform::kSocketConnectionReset);
    Locate("127.0.0.2", 5000, LocateDatagram("A"));
    EXPECT_EQ(Names(), std::vector<std::string>{"A"});
}

TEST_F(ListenerTest, ReceiveLoopGivesUpAfter16ErrorsInARow) {
    for (int i = 0; i < 16; ++i)
        m_socket->QueueReceiveError(platform::kSocketConnectionReset);
    Locate("127.0.0.2", 5000, LocateDatagram("A"));
    // The sixteenth error in a row ends the loop, so A waits until the next read notification.
    EXPECT_EQ(m_listener.GetDeskCount(), 0) << "the loop ended before the datagram";
    EXPECT_EQ(m_socket->PendingReceiveBytes(), 0u);
    Locate("127.0.0.3", 5000, LocateDatagram("B"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "B"})) << "the next notification takes both";
}

TEST(ListenerLifetime, DestructionDeletesRecordsSilentlyAndStopsTheTimer) {
    fake::FakePlatform platform;
    {
        RecordingListener listener(kTestLocatePort);
        listener.Start();
        listener.AddManualDesk("M", "10.0.0.1", 8811, 8811, 0);
        platform.LastSocket()->PeerSendDatagram("127.0.0.2", 5000, LocateDatagram("F"));
        EXPECT_EQ(listener.GetDeskCount(), 2);
    }
    // Destroying the listener stopped its timer, so advancing the clock after it fires nothing.
    EXPECT_EQ(platform.ActiveTimerCount(), 0u);
    platform.Advance(20000);  // a stray expiry would run on a dead listener (the sanitizer run sees it)
}

}  // namespace
