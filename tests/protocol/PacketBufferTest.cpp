/*
 * Tests two buffers. CRemoteNetworkPacket is a linear block with a capacity, a length and a read
 * position. Allocate keeps a block that is already large enough, contents and all, and replaces a
 * smaller one with an empty block. Append grows the block at least twofold, Delete removes bytes
 * from the front, and a read that lacks the bytes fails without moving the read position.
 * CRemoteBuffer is a ring that leaves one allocated byte unused: puts are all or nothing, while
 * Get, Peek and Skip return how many bytes they took.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PacketBytes.h"
#include "protocol/RemoteBuffer.h"
#include "protocol/RemoteNetworkPacket.h"

using testing_packets::Contents;
using testing_packets::ExactBuffer;

TEST(RemoteNetworkPacket, AllocateKeepsALargeEnoughBlockAndDiscardsOnGrowth) {
    CRemoteNetworkPacket packet;
    // There is no block yet and zero bytes are asked for, so Allocate fails.
    EXPECT_FALSE(packet.Allocate(0));  // nothing to hold and no block yet
    ASSERT_TRUE(packet.Allocate(16));
    ASSERT_TRUE(packet.Append(3, "abc"));
    EXPECT_EQ(packet.m_nCapacity, 16u) << "Append within capacity must not reallocate";
    const uint8_t* block = packet.m_pData;
    EXPECT_TRUE(packet.Allocate(8));
    EXPECT_EQ(packet.m_pData, block);
    EXPECT_EQ(Contents(packet), "abc");
    // 64 is more than the 16-byte block holds, so a new block replaces it and the three bytes are
    // dropped.
    EXPECT_TRUE(packet.Allocate(64));
    EXPECT_EQ(packet.m_nCapacity, 64u);
    EXPECT_EQ(packet.m_nLength, 0u);
}

TEST(RemoteNetworkPacket, AppendGrowsGeometricallyAndKeepsEveryByte) {
    CRemoteNetworkPacket packet;
    std::string expected;
    std::vector<uint32_t> capacities;
    for (int i = 0; i < 3000; ++i) {
        const std::string chunk(100, static_cast<char>('a' + i % 26));
        ASSERT_TRUE(packet.Append(static_cast<uint32_t>(chunk.size()), chunk.data()));
        expected += chunk;
        if (capacities.empty() || capacities.back() != packet.m_nCapacity)
            capacities.push_back(packet.m_nCapacity);
    }
    EXPECT_EQ(Contents(packet), expected);
    // Each new capacity is at least double the one before.
    for (size_t i = 1; i < capacities.size(); ++i)
        EXPECT_GE(capacities[i], 2 * capacities[i - 1]);
    // 300 000 bytes in 100-byte steps: a fixed-slack growth would reallocate about 250 times.
    EXPECT_LT(capacities.size(), 20u);
}

TEST(RemoteNetworkPacket, DeleteRemovesFromTheFrontAndRefusesPastTheEnd) {
    CRemoteNetworkPacket packet;
    packet.Append(6, "abcdef");
    packet.m_nReadPos = 4;
    // The refused call leaves all six bytes in place.
    EXPECT_FALSE(packet.Delete(5, 2));
    EXPECT_EQ(Contents(packet), "abcdef");
    EXPECT_TRUE(packet.Delete(2, 0));
    EXPECT_EQ(Contents(packet), "cdef");
    // Delete leaves the read position at 4 even though the bytes shifted.
    EXPECT_EQ(packet.m_nReadPos, 4u) << "the owner moves the read position, not Delete";
    EXPECT_TRUE(packet.Delete(4, 0));
    EXPECT_EQ(packet.m_nLength, 0u);
}

TEST(RemoteNetworkPacket, ReadStopsAtTheEndWithoutSideEffects) {
    auto packet = ExactBuffer(std::string("\x01\x02\x03\x04\x05", 5));
    uint32_t word = 0;
    ASSERT_TRUE(packet->Read32(word));
    // Read32 is little-endian: the first byte is the lowest.
    EXPECT_EQ(word, 0x04030201u);
    uint8_t bytes[2] = {0xEE, 0xEE};
    // Only byte 5 remains, so the two-byte read fails. The output array and the read position stay
    // as they were.
    EXPECT_FALSE(packet->Read(bytes, 2));
    EXPECT_EQ(bytes[0], 0xEE);
    EXPECT_EQ(packet->m_nReadPos, 4u);
    uint16_t half = 0;
    EXPECT_FALSE(packet->Read16(half));
    uint8_t last = 0;
    EXPECT_TRUE(packet->Read8(last));
    EXPECT_EQ(last, 5);
    EXPECT_FALSE(packet->Read8(last));
}

TEST(RemoteNetworkPacket, ReadOnAnEmptyBufferFails) {
    CRemoteNetworkPacket packet;
    uint8_t byte = 0;
    std::string text;
    EXPECT_FALSE(packet.Read(&byte, 1));
    EXPECT_FALSE(packet.ReadString(text));
}

TEST(RemoteNetworkPacket, ReadStringTakesUpToTheZeroByte) {
    // The first read takes "desk" and steps past its zero byte to 5. The second read meets the
    // zero at once and yields "", moving to 6. After that, "tail" has no terminator.
    auto packet = ExactBuffer(std::string("desk\0\0tail", 10));
    std::string text = "unchanged";
    ASSERT_TRUE(packet->ReadString(text));
    EXPECT_EQ(text, "desk");
    EXPECT_EQ(packet->m_nReadPos, 5u);
    ASSERT_TRUE(packet->ReadString(text));
    EXPECT_EQ(text, "");
    text = "unchanged";
    EXPECT_FALSE(packet->ReadString(text)) << "no zero byte before the end";
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(packet->m_nReadPos, 6u);
}

TEST(RemoteNetworkPacket, ReadStringWithTheReadPositionPastTheEndFails) {
    auto packet = ExactBuffer(std::string("a\0", 2));
    // The read position lies beyond the two held bytes. Remaining reports 0 instead of a wrapped
    // count.
    packet->m_nReadPos = 7;
    std::string text;
    EXPECT_FALSE(packet->ReadString(text));
    EXPECT_EQ(packet->Remaining(), 0u);
}

TEST(RemoteBuffer, KeepsOneByteFree) {
    CRemoteBuffer ring;
    EXPECT_FALSE(ring.Allocate(0));
    // With no block allocated, Put fails.
    EXPECT_FALSE(ring.Put("a", 1));
    ASSERT_TRUE(ring.Allocate(16384));
    // Of 16384 allocated bytes, 16383 can be used.
    EXPECT_EQ(ring.GetFree(), 16383u);
    const std::string block(16383, 'x');
    EXPECT_FALSE(ring.Put(block.data(), 16384));
    EXPECT_EQ(ring.GetUsed(), 0u) << "a refused put writes nothing";
    EXPECT_TRUE(ring.Put(block.data(), 16383));
    EXPECT_EQ(ring.GetFree(), 0u);
    EXPECT_EQ(ring.GetUsed(), 16383u);
    EXPECT_FALSE(ring.Put("y", 1));
}

TEST(RemoteBuffer, ExactlyTheFreeBytesFitAfterWrapping) {
    CRemoteBuffer ring;
    ring.Allocate(8);
    char out[8];
    ring.Put("abcdef", 6);
    // Capacity 8 minus one reserved byte minus one held byte leaves 6 free.
    EXPECT_EQ(ring.Get(out, 5), 5u);  // read position 5, write position 6
    const uint32_t free = ring.GetFree();
    EXPECT_EQ(free, 6u);
    EXPECT_FALSE(ring.Put("1234567", free + 1));
    EXPECT_TRUE(ring.Put("123456", free));
    EXPECT_EQ(ring.GetUsed(), 7u);
    // The one old byte and the six new ones come out in order across the wrap.
    EXPECT_EQ(ring.Get(out, 8), 7u);
    EXPECT_EQ(std::string(out, 7), "f123456");
    EXPECT_EQ(ring.Get(out, 8), 0u);
}

TEST(RemoteBuffer, WrappedBlockComesOutInOrderInPieces) {
    CRemoteBuffer ring;
    ring.Allocate(10);
    char out[10];
    ring.Put("0123456", 7);
    ring.Get(out, 7);  // both positions at 7
    ASSERT_TRUE(ring.Put("ABCDEFGH", 8));
    // 7 + 8 = 15, which wraps to 5 in a ring of 10.
    EXPECT_EQ(ring.m_nWritePos, 5u);
    EXPECT_EQ(ring.GetUsed(), 8u);
    std::string taken;
    // Three-byte gets take 3, 3 and 2 bytes and cross the wrap without losing order.
    for (uint32_t n; (n = ring.Get(out, 3)) > 0;)
        taken.append(out, n);
    EXPECT_EQ(taken, "ABCDEFGH");
}

TEST(RemoteBuffer, PeekLeavesTheBytesAndSkipDropsOnlyWhatIsAsked) {
    CRemoteBuffer ring;
    ring.Allocate(6);
    char out[6];
    ring.Put("abcd", 4);
    ring.Get(out, 3);
    // After "abcd" and a three-byte get, "efg" fills positions 4, 5 and 0.
    ring.Put("efg", 3);  // wraps: "defg" held across the end
    EXPECT_EQ(ring.Peek(out, 6), 4u);
    EXPECT_EQ(std::string(out, 4), "defg");
    EXPECT_EQ(ring.GetUsed(), 4u);
    EXPECT_EQ(ring.Skip(3), 3u);
    EXPECT_EQ(ring.Peek(out, 6), 1u);
    EXPECT_EQ(out[0], 'g');
    // Only one byte is held, so asking to skip 5 drops just that 1.
    EXPECT_EQ(ring.Skip(5), 1u);
    EXPECT_EQ(ring.GetUsed(), 0u);
}
