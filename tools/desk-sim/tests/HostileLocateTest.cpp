// The simulator's hostile locate datagrams against the monitor's locate listener on the fake platform:
// a flood from many addresses and names far longer than any desk's. The listener keeps one record per
// address, lets them expire, keeps its log within bounds and stays inside the bytes it received.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DeskPackets.h"
#include "FakePlatform.h"
#include "Scenario.h"
#include "discovery/RemoteListener.h"
#include "protocol/Log.h"

namespace {

class CountingListener : public CRemoteListener {
  public:
    CountingListener() : CRemoteListener(0) {}
    int added = 0, removed = 0, changed = 0;

  protected:
    void OnDeskAdded(CRemoteListenerDesk*) override { ++added; }
    void OnDeskRemoved(CRemoteListenerDesk*) override { ++removed; }
    void OnDeskChanged(CRemoteListenerDesk*) override { ++changed; }
};

class HostileLocates : public ::testing::Test {
  protected:
    void SetUp() override {
        listener.m_pLog = &log;
        ASSERT_TRUE(listener.Start());
        socket = platform.LastSocket();
        ASSERT_NE(socket, nullptr);
        listener.AddManualDesk("Manual", "127.0.0.200", 8811, 8811, 0);
    }
    std::vector<std::vector<uint8_t>> Datagrams(const std::string& scenarioName) {
        std::string error;
        const std::unique_ptr<desksim::Scenario> scenario = desksim::MakeScenario(scenarioName, error);
        EXPECT_TRUE(scenario) << error;
        return scenario ? scenario->LocateDatagrams({"Flood Desk", true, 8811})
                        : std::vector<std::vector<uint8_t>>{};
    }
    void Send(const std::string& address, const std::vector<uint8_t>& datagram) {
        socket->PeerSendDatagram(address, 8810, std::string(datagram.begin(), datagram.end()));
    }
    const CRemoteListenerDesk* Find(const std::string& address) const {
        for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
             desk = desk->GetNextDesk())
            if (desk->m_strAddress == address)
                return desk;
        return nullptr;
    }
    // The log never holds more than its limit, and what it holds starts at a line's beginning.
    void ExpectLogWithinBounds() {
        const std::string text = log.GetText();
        EXPECT_LE(text.size(), CLog::LOG_MAX_CHARS);
        if (text.size() >= 2) {
            EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        }
    }

    fake::FakePlatform platform;
    CLog log;
    CountingListener listener;
    fake::FakeSocket* socket = nullptr;
};

std::string FloodAddress(int index) {
    return "127.0." + std::to_string(1 + index / 250) + "." + std::to_string(1 + index % 250);
}

// 1000 datagrams a second from 500 addresses for ten seconds: 500 records, each made once and never
// changed (every address always sends the same name), all gone eight seconds after the flood stops.
TEST_F(HostileLocates, AThousandLocatesASecondFromFiveHundredAddressesMakeFiveHundredDesks) {
    const std::vector<std::vector<uint8_t>> names = Datagrams("locate-flood:500");
    ASSERT_EQ(names.size(), 500u);
    for (int millisecond = 0; millisecond < 10000; ++millisecond) {
        const int index = millisecond % 500;
        Send(FloodAddress(index), names[index]);
        platform.Advance(1);
        ASSERT_LE(listener.GetDeskCount(), 501);
    }
    EXPECT_EQ(listener.GetDeskCount(), 501);
    EXPECT_EQ(listener.added, 501);
    EXPECT_EQ(listener.changed, 0);
    EXPECT_EQ(listener.removed, 0);
    std::set<std::string> addresses;
    for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk())
        addresses.insert(desk->m_strAddress);
    EXPECT_EQ(addresses.size(), 501u) << "one record per address";
    const CRemoteListenerDesk* last = Find(FloodAddress(499));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->m_strName, "Flood Desk 500");
    EXPECT_EQ(last->m_nPort, 8811);
    EXPECT_EQ(last->m_bPassworded, 1);
    ExpectLogWithinBounds();
    EXPECT_NE(log.GetText().find(
                  "Locate Message Received from 127.0.2.250, pw 1, port 8811, name 'Flood Desk 500'"),
              std::string::npos);

    platform.Advance(9100);
    EXPECT_EQ(listener.GetDeskCount(), 1) << "only the manual desk stays";
    EXPECT_EQ(listener.removed, 500);
    EXPECT_NE(Find("127.0.0.200"), nullptr);
}

// A name of 16000 bytes fits the listener's 16384-byte datagram buffer and is taken whole; one that never
// ends is logged with what could be read and adds no desk; a datagram longer than the buffer is not
// received at all.
TEST_F(HostileLocates, NamesLongerThanAnyDeskGivesAreTakenWholeOrNotAtAll) {
    const std::vector<std::vector<uint8_t>> datagrams = Datagrams("long-locate-name");
    ASSERT_EQ(datagrams.size(), 2u);
    Send("127.0.0.1", datagrams[0]);
    Send("127.0.0.2", datagrams[1]);
    Send("127.0.0.3", desksim::LocateMessage(false, 8811, std::string(20000, 'N')));

    EXPECT_EQ(listener.GetDeskCount(), 2);
    const CRemoteListenerDesk* desk = Find("127.0.0.1");
    ASSERT_NE(desk, nullptr);
    EXPECT_EQ(desk->m_strName.size(), 16000u);
    EXPECT_EQ(desk->m_strName.substr(0, 10), "LONG NAME ");
    EXPECT_EQ(Find("127.0.0.2"), nullptr) << "a name without its end";
    EXPECT_EQ(Find("127.0.0.3"), nullptr) << "longer than the buffer";
    ExpectLogWithinBounds();
    const std::string text = log.GetText();
    EXPECT_NE(text.find("Locate Message Received from 127.0.0.2, pw 1, port 8811, name ''"),
              std::string::npos)
        << text.substr(0, 200);
    EXPECT_EQ(text.find("Locate Message Received from 127.0.0.3"), std::string::npos) << text.substr(0, 200);

    // The long name stays while it is announced, and goes when it is not.
    for (int i = 0; i < 5; ++i) {
        platform.Advance(2000);
        Send("127.0.0.1", datagrams[0]);
    }
    EXPECT_NE(Find("127.0.0.1"), nullptr);
    EXPECT_EQ(listener.changed, 0);
    platform.Advance(9100);
    EXPECT_EQ(Find("127.0.0.1"), nullptr);
}

}  // namespace
