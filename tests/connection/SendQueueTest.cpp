/*
 * Tests the connection's outgoing queue by throttling the fake stream: sendBudget caps how many
 * bytes the next sends accept, 0 takes none and -1 lifts the cap. Each test starts from a
 * connected display and compares only bytes sent after SetUp, so the connect handshake does not
 * count. Bytes the stream refuses stay queued until PeerReadyToSend, which drains them in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "DisplayTestSupport.h"

// The send queue under a socket that takes only part of what it is offered, or nothing.

namespace {

using display_test::DisplayFixture;

class SendQueue : public DisplayFixture {
  protected:
    void SetUp() override {
        DisplayFixture::SetUp();
        ConnectToDisplay();
        // Remembers how much the handshake already wrote, so SentSinceSetUp returns just the
        // test's own bytes.
        m_sentBefore = Stream().sent.size();
    }

    // Sets each byte to first + 7*i, wrapping in char, so blocks with different start letters
    // differ and a lost or reordered byte shows in the comparison.
    std::string Block(size_t size, char first) {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(first + i * 7);
        return bytes;
    }
    void Send(const std::string& bytes) {
        display.Connection().SendPacket(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    std::string SentSinceSetUp() { return Stream().sent.substr(m_sentBefore); }

  private:
    size_t m_sentBefore = 0;
};

TEST_F(SendQueue, PacketsThatFitLeaveInOneSendEach) {
    const int calls = Desk().SendCalls();
    Send(Block(100, 'a'));
    Send(Block(200, 'b'));
    EXPECT_EQ(Desk().SendCalls(), calls + 2);
    EXPECT_EQ(SentSinceSetUp(), Block(100, 'a') + Block(200, 'b'));
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 0u);
}

TEST_F(SendQueue, ALargePacketLeavesInChunksOfAtMost4096) {
    const int calls = Desk().SendCalls();
    Send(Block(10000, 'c'));
    // 10000 bytes leave as 4096 + 4096 + 1808, three sends.
    EXPECT_EQ(Desk().SendCalls(), calls + 3);
    EXPECT_EQ(SentSinceSetUp(), Block(10000, 'c'));
}

TEST_F(SendQueue, WhatThePartialSendLeftGoesFirstOnTheNextReadyToSend) {
    Stream().sendBudget = 10;
    Send(Block(24, 'd'));
    Send(Block(29, 'e'));
    EXPECT_EQ(SentSinceSetUp(), Block(24, 'd').substr(0, 10));
    // The budget of 10 took ten bytes of the first packet; its other 14 wait ahead of all 29 of
    // the second.
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 14u + 29u);
    Stream().sendBudget = -1;
    Desk().PeerReadyToSend();
    EXPECT_EQ(SentSinceSetUp(), Block(24, 'd') + Block(29, 'e'));
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 0u);
}

TEST_F(SendQueue, ABackLogDrainsOnOneReadyToSend) {
    Stream().sendBudget = 0;
    for (int i = 0; i < 5; ++i)
        Send(Block(2000, static_cast<char>('f' + i)));
    EXPECT_EQ(SentSinceSetUp(), "");
    Stream().sendBudget = -1;
    Desk().PeerReadyToSend();
    std::string expected;
    for (int i = 0; i < 5; ++i)
        expected += Block(2000, static_cast<char>('f' + i));
    EXPECT_EQ(SentSinceSetUp(), expected);
}

TEST_F(SendQueue, AFullQueueRefusesTheNewPacketWhole) {
    Stream().sendBudget = 0;
    Send(Block(16383, 'g'));
    // 16383 bytes is the most the queue holds here: one more byte is refused outright, not split.
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 16383u);
    Send(Block(1, 'h'));
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 16383u);
    Stream().sendBudget = -1;
    Desk().PeerReadyToSend();
    EXPECT_EQ(SentSinceSetUp(), Block(16383, 'g'));
    // A queue with room for exactly the packet takes it.
    Stream().sendBudget = 0;
    // 16000 + 383 fills the queue to 16383 exactly, so the 1-byte packet after them is the one
    // turned away.
    Send(Block(16000, 'i'));
    Send(Block(383, 'j'));
    Send(Block(1, 'k'));
    EXPECT_EQ(display.Connection().GetSendQueue().GetUsed(), 16383u);
}

TEST_F(SendQueue, PingsQueuedWhileTheSocketIsBlockedArriveInOrder) {
    TakeSent();
    Stream().sendBudget = 0;
    platform.Advance(3000);
    Stream().sendBudget = -1;
    Desk().PeerReadyToSend();
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(sent[i].U32(4), i);
}

}  // namespace
