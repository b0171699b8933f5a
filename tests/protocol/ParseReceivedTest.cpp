/*
 * Tests ParseReceived, which cuts a byte stream into packets. It looks for the magic and rejects
 * implausible length words. For each complete packet it calls the dispatcher with the buffer
 * ending at that packet, then deletes the bytes it has passed. When a complete header's packet is
 * still incomplete, it reports the type to the activity callback instead. ReceiveStream imitates
 * successive receives and records what was dispatched and which types were reported.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PacketBytes.h"
#include "protocol/PacketHeader.h"
#include "protocol/ParseReceived.h"

using namespace testing_packets;

namespace {

constexpr uint32_t kPing = MakeTypeCode("DPng");
constexpr uint32_t kGraphics = MakeTypeCode("DGfx");

// Plays the display connection: bytes arrive in receives, each followed by one ParseReceived. The
// buffer is rebuilt exactly sized before every parse, so reading past its bytes is caught.
class ReceiveStream : public ::testing::Test {
  protected:
    void Receive(const std::string& bytes) {
        m_buffer = ExactBuffer(Contents(*m_buffer) + bytes);
        ParseReceived(
            *m_buffer,
            [this](CRemoteNetworkPacket& buffer) {
                // The packet starts where the read position stands when the dispatcher is called.
                const uint32_t start = buffer.m_nReadPos;
                uint32_t magic = 0, version = 0, length = 0, type = 0;
                ASSERT_TRUE(buffer.Read32(magic) && buffer.Read32(version) && buffer.Read32(length) &&
                            buffer.Read32(type));
                // While dispatching, the buffer's length is cut to the end of this packet.
                EXPECT_EQ(buffer.m_nLength, start + length) << "the dispatcher sees its own packet only";
                m_dispatched.push_back(
                    std::string(reinterpret_cast<const char*>(buffer.m_pData + start), length));
                // Reading to the end of the packet must not reach the next one.
                std::string rest;
                buffer.m_nReadPos = start + length;
                // At the packet end no zero byte can be found, so bytes of a following packet are
                // unreachable.
                EXPECT_FALSE(buffer.ReadString(rest));
                if (onDispatch)
                    onDispatch(buffer);
            },
            [this](uint32_t type) { m_activity.push_back(type); });
    }
    std::string Held() const { return Contents(*m_buffer); }

    std::unique_ptr<CRemoteNetworkPacket> m_buffer = std::make_unique<CRemoteNetworkPacket>();
    std::vector<std::string> m_dispatched;
    std::vector<uint32_t> m_activity;
    std::function<void(CRemoteNetworkPacket&)> onDispatch;
};

TEST_F(ReceiveStream, TwoPacketsInOneReceiveAreDispatchedInOrderAndDeleted) {
    const std::string first = MakePacket(kPing, "abc");
    const std::string second = MakePacket(kGraphics, std::string(40, 'g'));
    Receive(first + second);
    ASSERT_EQ(m_dispatched.size(), 2u);
    EXPECT_EQ(m_dispatched[0], first);
    EXPECT_EQ(m_dispatched[1], second);
    // Both packets are deleted once dispatched.
    EXPECT_EQ(Held(), "");
    EXPECT_TRUE(m_activity.empty());
}

TEST_F(ReceiveStream, PacketWithoutPayloadIsDispatched) {
    Receive(MakePacket(kPing));
    ASSERT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(m_dispatched[0].size(), PACKET_HEADER_SIZE);
}

TEST_F(ReceiveStream, SplitPacketIsDispatchedOnceWhenItsLastByteArrives) {
    const std::string packet = MakePacket(kGraphics, std::string(100, 'p'));
    // This receive is exactly the header: the type is known, but the payload has not come yet.
    Receive(packet.substr(0, 16));
    Receive(packet.substr(16, 50));
    EXPECT_TRUE(m_dispatched.empty());
    // The type is reported once for each receive that ends with the packet incomplete. The receive
    // that completes it adds none, as the later size check shows.
    EXPECT_EQ(m_activity, (std::vector<uint32_t>{kGraphics, kGraphics}));
    // 16 + 50 = 66 bytes are held.
    EXPECT_EQ(Held(), packet.substr(0, 66));
    Receive(packet.substr(66));
    ASSERT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(m_dispatched[0], packet);
    EXPECT_EQ(m_activity.size(), 2u);
    EXPECT_EQ(Held(), "");
}

TEST_F(ReceiveStream, CompletePacketFollowedByAPartOneIsCutAtTheBoundary) {
    const std::string first = MakePacket(kPing, "1");
    const std::string second = MakePacket(kGraphics, "22222");
    // The first packet is 17 bytes and is dispatched. The 20 bytes of the second that follow it
    // are kept.
    Receive(first + second.substr(0, 20));
    ASSERT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(Held(), second.substr(0, 20));
    Receive(second.substr(20));
    ASSERT_EQ(m_dispatched.size(), 2u);
    EXPECT_EQ(m_dispatched[1], second);
}

TEST_F(ReceiveStream, MagicSplitOverTwoReceivesIsFound) {
    const std::string packet = MakePacket(kPing, "x");
    for (size_t split : {1u, 2u, 3u}) {
        SCOPED_TRACE(split);
        m_dispatched.clear();
        Receive("garbage" + packet.substr(0, split));
        // Whatever the split, the held bytes are the last three of the garbage and magic start,
        // since a four-byte magic may begin there.
        EXPECT_EQ(Held().size(), 3u) << "no magic yet: only the last three bytes are kept";
        EXPECT_EQ(Held(), ("garbage" + packet.substr(0, split)).substr(7 + split - 3));
        Receive(packet.substr(split));
        ASSERT_EQ(m_dispatched.size(), 1u);
        EXPECT_EQ(m_dispatched[0], packet);
        EXPECT_EQ(Held(), "");
    }
}

TEST_F(ReceiveStream, ShortBuffersAreLeftAlone) {
    Receive("KQ");
    // Fewer than four bytes cannot hold a magic, so they are kept unexamined.
    EXPECT_EQ(Held(), "KQ");
    Receive("7");
    EXPECT_EQ(Held(), "KQ7");
}

TEST_F(ReceiveStream, IncompleteHeaderIsLeftUntouched) {
    const std::string packet = MakePacket(kPing, "abcd");
    // The cuts fall after the magic, after the version, after the length word, and one byte short
    // of the full header.
    for (size_t cut : {4u, 8u, 12u, 15u}) {
        SCOPED_TRACE(cut);
        m_buffer = std::make_unique<CRemoteNetworkPacket>();
        Receive(packet.substr(0, cut));
        EXPECT_EQ(Held(), packet.substr(0, cut));
        EXPECT_TRUE(m_activity.empty()) << "the type is not known before the header is complete";
    }
}

TEST_F(ReceiveStream, GarbageBeforeAMagicIsSkipped) {
    const std::string packet = MakePacket(kPing, "ok");
    // "KQ7x" and the lone "K" look like a magic start but are passed over until the real one.
    Receive("KQ7xK" + packet);
    ASSERT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(m_dispatched[0], packet);
    EXPECT_EQ(Held(), "");
}

TEST_F(ReceiveStream, GarbageBeforeAnIncompletePacketGoesAtOnce) {
    const std::string packet = MakePacket(kPing, "ok");
    // 17 bytes are the header plus one payload byte. The leading "zz" goes in this same receive.
    Receive("zz" + packet.substr(0, 17));
    EXPECT_EQ(Held(), packet.substr(0, 17));
    Receive(packet.substr(17));
    ASSERT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(Held(), "");
}

TEST_F(ReceiveStream, ImplausibleLengthWordsAreNotPackets) {
    const std::string good = MakePacket(kPing, "after");
    struct Case {
        const char* name;
        uint32_t length;
    };
    for (const Case& c :
         {Case{"zero", 0}, Case{"below the header", 15},
          Case{"above the largest upload", PACKET_MAX_SIZE + 1}, Case{"all ones", 0xFFFFFFFFu}}) {
        SCOPED_TRACE(c.name);
        m_buffer = std::make_unique<CRemoteNetworkPacket>();
        m_dispatched.clear();
        m_activity.clear();
        Receive(RawHeader("KQ7R", 1, c.length, "DGfx") + good);
        ASSERT_EQ(m_dispatched.size(), 1u) << "the cut moves on to the next real packet";
        EXPECT_EQ(m_dispatched[0], good);
        EXPECT_TRUE(m_activity.empty());
        EXPECT_EQ(Held(), "");
    }
}

TEST_F(ReceiveStream, LargestPlausibleLengthWaitsForItsBytes) {
    // A length exactly at PACKET_MAX_SIZE is accepted, and the parser waits for the rest.
    Receive(RawHeader("KQ7R", 1, PACKET_MAX_SIZE, "DGfx"));
    EXPECT_TRUE(m_dispatched.empty());
    EXPECT_EQ(m_activity, std::vector<uint32_t>{kGraphics});
    EXPECT_EQ(Held().size(), 16u);
}

TEST_F(ReceiveStream, VersionIsNotExaminedByTheCut) {
    // Version 7 differs from the writer's, yet a length of 16 makes a complete packet that is
    // dispatched.
    const std::string packet = RawHeader("KQ7R", 7, 16, "DPng");
    Receive(packet);
    ASSERT_EQ(m_dispatched.size(), 1u);
}

TEST_F(ReceiveStream, DispatcherThatEmptiesTheBufferEndsTheCut) {
    // Clearing the buffer from the dispatcher loses the second packet. The cut stops instead of
    // reading on.
    onDispatch = [](CRemoteNetworkPacket& buffer) { buffer.Clear(); };
    Receive(MakePacket(kPing) + MakePacket(kPing));
    EXPECT_EQ(m_dispatched.size(), 1u);
    EXPECT_EQ(Held(), "");
}
}  // namespace
