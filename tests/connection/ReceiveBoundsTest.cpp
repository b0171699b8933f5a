// The receive buffer holds what is needed to cut packets and not much more, however fast a desk sends:
// a desk that never pauses (on loopback it can write as fast as the monitor reads) must not make the
// monitor keep everything it sends before cutting any of it.
#include <gtest/gtest.h>

#include <string>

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
    EXPECT_EQ(display.m_receiveBuffer.m_nLength, 0u);
    EXPECT_LT(display.m_receiveBuffer.m_nCapacity, 1024u * 1024) << "the buffer took in the whole backlog";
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
    EXPECT_NE(display.m_pImageManager->FindImage(5), nullptr);
    EXPECT_EQ(display.GetFramesShown(), 1u);
    EXPECT_EQ(display.m_receiveBuffer.m_nLength, 0u);
}

}  // namespace
