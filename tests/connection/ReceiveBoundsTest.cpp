// The receive buffer holds what is needed to cut packets and not much more, however fast a desk sends:
// a desk that never pauses (on loopback it can write as fast as the monitor reads) must not make the
// monitor keep everything it sends before cutting any of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "protocol/PacketHeader.h"
#include "render/RemoteImage.h"

#include "DisplayTestSupport.h"

namespace {

using display_test::DisplayFixture;
using State = CRemoteDisplay;

class ReceiveBounds : public DisplayFixture {
  protected:
    ReceiveBounds() : DisplayFixture(64, 64) {}

    // A frame of about 4 KiB: fills that each draw one pixel.
    std::string Frame(uint8_t colour) {
        desk::GfxWriter commands;
        commands.Begin();
        for (int i = 0; i < 300; ++i)
            commands.Fill(static_cast<uint16_t>(i % 64), 0, static_cast<uint16_t>(i % 64), 0, colour);
        commands.End().Stop();
        return Gfx(commands).Bytes();
    }
};

// 8 MiB arrive before the monitor looks: the 2048 frames in them are all drawn, yet the buffer never
// grows far past the amount after which the monitor cuts what it has read.
TEST_F(ReceiveBounds, ABacklogFarLargerThanAnyPacketIsCutAsItIsRead) {
    ConnectToDisplay();
    std::string backlog;
    while (backlog.size() < 8u * 1024 * 1024)
        backlog += Frame(static_cast<uint8_t>(backlog.size() & 0xFF));
    const uint64_t frames = backlog.size() / Frame(0).size();
    DeskSends(backlog);

    EXPECT_EQ(display.GetFramesShown(), frames);
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
    EXPECT_LT(display.Connection().GetReceiveBuffer().m_nCapacity, 1024u * 1024)
        << "the buffer took in the whole backlog";
}

// A desk that never pauses: one notification reads part of what waits and returns, the tick runs
// between notifications (the desk is pinged), and a disconnect ends the connection with bytes unread.
TEST_F(ReceiveBounds, ANotificationReturnsWithBytesWaitingAndTheTickStillRuns) {
    ConnectToDisplay();
    platform.SetDeferredPasses(true);
    std::string backlog;
    while (backlog.size() < 8u * 1024 * 1024)
        backlog += Frame(static_cast<uint8_t>(backlog.size() & 0xFF));
    const uint64_t frames = backlog.size() / Frame(0).size();
    DeskSends(backlog);
    const size_t waiting = Desk().PendingReceiveBytes();
    EXPECT_GT(waiting, 0u) << "one notification read everything";
    EXPECT_LT(display.GetFramesShown(), frames);

    platform.Advance(1000);
    const auto sent = TakeSentTypes();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "DPng"), sent.end()) << "the tick did not run";
    EXPECT_GT(Desk().PendingReceiveBytes(), 0u) << "the loop passed only between ticks";
    EXPECT_LT(Desk().PendingReceiveBytes(), waiting) << "the socket was not notified again";

    const uint64_t shown = display.GetFramesShown();
    display.Disconnect(false, "User Disconnected");
    EXPECT_EQ(display.GetState(), State::STATE_DISCONNECTED);
    platform.RunPass();
    EXPECT_EQ(display.GetFramesShown(), shown);
}

// A packet larger than the cutting amount still arrives whole, in any number of receives.
TEST_F(ReceiveBounds, APacketLargerThanTheCuttingAmountStillArrivesWhole) {
    ConnectToDisplay();
    const std::string pixels(256 * 256 * 4, '\x7f');
    desk::PacketWriter upload("ImgU");
    upload.U32(0).U32(5).U32(static_cast<uint32_t>(pixels.size())).U32(256).U32(256).U32(1).Raw(pixels);
    const std::string bytes = upload.Bytes() + Frame(3);
    for (size_t at = 0; at < bytes.size(); at += 100000)
        DeskSends(bytes.substr(at, 100000));
    EXPECT_NE(display.ImageManager().FindImage(5), nullptr);
    EXPECT_EQ(display.GetFramesShown(), 1u);
    EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
}

// The length word of a packet built in place, too large to copy once more.
void PatchLength(std::string& packet) {
    const auto length = static_cast<uint32_t>(packet.size());
    for (int i = 0; i < 4; ++i)
        packet[8 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
}

// The largest uploads the store takes arrive as a desk sends them, 32 KiB at a time, each piece 30 ms
// after the last: a minute in all, which only the activity of the upload arriving keeps from timing out.
class LargestUpload : public DisplayFixture {
  protected:
    LargestUpload() : DisplayFixture(64, 64) {}

    void SendInPieces(const std::string& packet) {
        constexpr size_t kPiece = 32 * 1024;
        for (size_t at = 0; at < packet.size(); at += kPiece) {
            DeskSends(packet.substr(at, kPiece));
            ASSERT_TRUE(display.Surface().IsUploadIndicatorShown()) << "no activity counted at byte " << at;
            platform.Advance(30);
            ASSERT_EQ(display.GetState(), State::STATE_CONNECTED) << "ended at byte " << at;
        }
    }
    void ExpectStored(uint32_t id) {
        const CRemoteImage* image = display.ImageManager().FindImage(id);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->m_nWidth, CRemoteImage::MAX_IMAGE_SIDE);
        EXPECT_EQ(image->m_nHeight, CRemoteImage::MAX_IMAGE_SIDE);
        EXPECT_EQ(display.Connection().GetReceiveBuffer().m_nLength, 0u);
    }

    static constexpr uint32_t kSide = CRemoteImage::MAX_IMAGE_SIDE;
    static constexpr uint32_t kPixelBytes = kSide * kSide * 4;
};

TEST_F(LargestUpload, ARawPictureWithAlphaOfTheLargestSizeArrives) {
    ConnectToDisplay();
    std::string packet;
    packet.reserve(PACKET_MAX_SIZE);
    packet += desk::PacketWriter("ImgU").U32(0).U32(11).U32(kPixelBytes).U32(kSide).U32(kSide).U32(1).Bytes();
    packet.append(kPixelBytes, '\xff');
    PatchLength(packet);
    SendInPieces(packet);
    ExpectStored(11);
}

TEST_F(LargestUpload, AThirtyTwoBitBitmapFileOfTheLargestSizeArrives) {
    ConnectToDisplay();
    desk::PacketWriter bmp("BmpU");
    // The largest packet taken, and never less than the file needs: the file runs on past its pixels.
    const auto packetBytes = std::max<uint32_t>(PACKET_MAX_SIZE, 16 + 16 + 54 + kPixelBytes);
    const uint32_t fileBytes = packetBytes - 32;
    bmp.U32(0).U32(12).U32(fileBytes).U32(0);
    // File header, information header; 32-bit pixels straight behind them, and the rest of the file after.
    bmp.U8('B').U8('M').U32(fileBytes).U32(0).U32(54);
    bmp.U32(40)
        .U32(kSide)
        .U32(kSide)
        .U16(1)
        .U16(32)
        .U32(0)
        .U32(kPixelBytes)
        .U32(2835)
        .U32(2835)
        .U32(0)
        .U32(0);
    std::string packet;
    packet.reserve(packetBytes);
    packet += bmp.Bytes();
    packet.append(packetBytes - packet.size(), '\x40');
    PatchLength(packet);
    SendInPieces(packet);
    ExpectStored(12);
}

}  // namespace
