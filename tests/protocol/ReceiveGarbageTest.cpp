// Bytes the cut has passed over are never looked at again: garbage in front of a packet that is still
// arriving goes at once. Kept, it was scanned anew on every receive until the packet was complete, so a
// desk sending a lot of garbage and then a large packet slowly could keep the monitor scanning for minutes.
#include <gtest/gtest.h>

#include <string>

#include "PacketBytes.h"
#include "protocol/PacketHeader.h"
#include "protocol/ParseReceived.h"

using namespace testing_packets;

namespace {

constexpr uint32_t kUpload = MakeTypeCode("ImgU");

class ReceiveGarbage : public ::testing::Test {
  protected:
    void Receive(const std::string& bytes) {
        m_buffer = ExactBuffer(Contents(*m_buffer) + bytes);
        ParseReceived(
            *m_buffer,
            [this](CRemoteNetworkPacket& buffer) {
                ++dispatched;
                (void)buffer;
            },
            [this](uint32_t) { ++activity; });
    }
    std::string Held() const { return Contents(*m_buffer); }

    std::unique_ptr<CRemoteNetworkPacket> m_buffer = std::make_unique<CRemoteNetworkPacket>();
    int dispatched = 0;
    int activity = 0;
};

// Garbage of every kind the cut passes over: bytes that are no magic, a magic with an implausible length,
// a magic cut off by another.
std::string Garbage() {
    std::string garbage(100000, 'g');
    garbage += RawHeader("KQ7R", 1, 3, "DGfx");
    garbage += "KQ7";
    garbage += RawHeader("KQ7R", 1, 0xFFFFFFFFu, "DGfx");
    return garbage;
}

TEST_F(ReceiveGarbage, InFrontOfAPacketStillArrivingItGoesAtOnce) {
    const std::string packet = MakePacket(kUpload, std::string(5000, 'p'));
    Receive(Garbage() + packet.substr(0, 40));
    EXPECT_EQ(Held(), packet.substr(0, 40));
    EXPECT_EQ(activity, 1);
    for (size_t at = 40; at < packet.size(); at += 64)
        Receive(packet.substr(at, 64));
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(Held(), "");
}

TEST_F(ReceiveGarbage, InFrontOfAHeaderStillArrivingItGoesAtOnce) {
    const std::string packet = MakePacket(kUpload, "pixels");
    Receive(Garbage() + packet.substr(0, 9));
    EXPECT_EQ(Held(), packet.substr(0, 9));
    Receive(packet.substr(9));
    EXPECT_EQ(dispatched, 1);
    EXPECT_EQ(Held(), "");
}

}  // namespace
