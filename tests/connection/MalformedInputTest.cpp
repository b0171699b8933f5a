/*
 * Feeds cut-short, garbage-wrapped and lying packets and drawing batches to a display fixture, and
 * checks that the state, the image and font store and the surface show that only whole, consistent
 * input was acted on. Packets go through ParseReceived in DispatchPoisoned, which poisons the
 * buffer bytes behind each packet before handing it to the connection. Batches go through
 * RunBatch, which hands the interpreter a heap copy exactly as long as the batch. Truncations
 * builds every prefix of a packet from 16 bytes up, with its length word rewritten, so each cut
 * parses as a complete packet that really is that short.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "protocol/ParseReceived.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports AddressSanitizer through __has_feature and GCC through __SANITIZE_ADDRESS__, so
// either compiler turns the poisoning on.
#define ORVAN_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORVAN_TEST_ASAN 1
#endif
#ifdef ORVAN_TEST_ASAN
#include <sanitizer/asan_interface.h>
#else
// Without the sanitizer these expand to nothing that acts, but still name their arguments so the
// locals passed to them count as used.
#define ASAN_POISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(address, size) ((void)(address), (void)(size))
#endif

// Cut-short and lying messages and batches never make the monitor read outside the bytes it received.
// Under the sanitizers (scripts/test runs these) an over-read is reported: the bytes behind the packet
// being dispatched are poisoned, and batches are handed over in exactly sized copies.

namespace {

using display_test::DisplayFixture;
using State = CRemoteDisplay;

// The fixture gives the display a 100 by 80 client area.
class MalformedInput : public DisplayFixture {
  protected:
    MalformedInput() : DisplayFixture(100, 80) {}

    // Cuts `bytes` into packets as the receive path does and dispatches each with everything behind
    // it in the buffer (the next packet, the spare room) poisoned.
    void DispatchPoisoned(const std::string& bytes) {
        CRemoteNetworkPacket buffer;
        // The 64 extra bytes of capacity leave spare room behind the last packet, so that packet
        // also has poisoned bytes after it.
        buffer.Allocate(static_cast<uint32_t>(bytes.size()) + 64);
        buffer.Append(static_cast<uint32_t>(bytes.size()), bytes.data());
        ParseReceived(
            buffer,
            [this](CRemoteNetworkPacket& packet) {
                // Everything from the packet's announced end to its capacity is poisoned, so under
                // ASan any read past m_nLength is reported instead of silently reading the next
                // packet.
                uint8_t* behind = packet.m_pData + packet.m_nLength;
                const size_t spare = packet.m_nCapacity - packet.m_nLength;
                ASAN_POISON_MEMORY_REGION(behind, spare);
                display.Connection().DispatchPacket(packet);
                // The region is unpoisoned again at once, because the following packets and the
                // buffer's own later use touch these bytes legitimately.
                ASAN_UNPOISON_MEMORY_REGION(behind, spare);
            },
            [this](uint32_t type) { display.Connection().OnPacketActivity(type); });
    }

    // Every shorter form of `packet`, its length word telling the truth about the cut.
    static std::vector<std::string> Truncations(const std::string& packet) {
        std::vector<std::string> out;
        // Each cut keeps the first 16 bytes. For a 30-byte packet this yields cuts of 16 to 29
        // bytes; a cut of 20 bytes gets 0x14, 0, 0, 0 written at offsets 8 to 11, little-endian.
        for (size_t length = 16; length < packet.size(); ++length) {
            std::string cut = packet.substr(0, length);
            for (int i = 0; i < 4; ++i)
                cut[8 + i] = static_cast<char>((length >> (8 * i)) & 0xFF);
            out.push_back(cut);
        }
        return out;
    }

    // Leaves the display with its socket connected and its first request sent, ready for the
    // desk's info.
    void ToDeskInfoState() {
        Connect();
        Desk().PeerCompleteConnect(0);
    }

    // Runs a batch from an exactly sized heap copy.
    void RunBatch(const std::vector<uint8_t>& batch) {
        // An exactly sized allocation puts the batch's last byte against the end of the heap
        // block, so a read one byte past it is an ASan error.
        auto copy = std::make_unique<uint8_t[]>(batch.size());
        // An empty vector's data() may be null, and memcpy from null is undefined even for zero
        // bytes.
        if (!batch.empty())
            std::memcpy(copy.get(), batch.data(), batch.size());
        display.ProcessGfxCommands(static_cast<uint32_t>(batch.size()), copy.get());
    }
};

TEST_F(MalformedInput, CutShortDeskInfoStillConnectsTheDisplay) {
    // Each cut runs from a fresh connect, so one cut's effect cannot carry into the next.
    for (const std::string& cut : Truncations(DeskInfo(1, 5, "a desk").Bytes())) {
        ToDeskInfoState();
        DispatchPoisoned(cut);
        EXPECT_EQ(display.GetState(), State::STATE_CONNECTING_DISPLAY) << cut.size();
    }
}

TEST_F(MalformedInput, CutShortConnectResponsesBelowTheCodeAreIgnored) {
    for (const std::string& cut : Truncations(ConnectResponse(1).Bytes())) {
        ToDeskInfoState();
        DispatchPoisoned(DeskInfo().Bytes());
        DispatchPoisoned(cut);
        // A cut of 24 bytes or more still carries the response code and connects the display; any
        // shorter cut is ignored and leaves it connecting.
        EXPECT_EQ(display.GetState(),
                  cut.size() >= 24 ? State::STATE_CONNECTED : State::STATE_CONNECTING_DISPLAY)
            << cut.size();
    }
}

TEST_F(MalformedInput, CutShortMessagesOfTheConnectedDisplayAreIgnored) {
    ConnectToDisplay();
    std::string pixels(4 * 4 * 4, '\x7F');
    std::string bitmap = "BM" + std::string(52, '\0') + std::string(12, '\x11');
    std::string font(1040, '\0');
    desk::GfxWriter batch;
    batch.Begin().FillRgb(0, 0, 10, 10, 255, 0, 0).Text(0, 1, 0, 0, 99, 79, 0, 0, "text").End().Stop();
    const std::vector<std::string> messages = {
        desk::PacketWriter("ImgC").U32(0).U32(1).U32(1).U32(4).U32(4).U32(0).Bytes(),
        desk::PacketWriter("ImgR").U32(0).U32(1).Bytes(),
        desk::PacketWriter("ImgU").U32(0).U32(2).U32(pixels.size()).U32(4).U32(4).U32(1).Raw(pixels).Bytes(),
        desk::PacketWriter("BmpU").U32(0).U32(3).U32(bitmap.size()).U32(0).Raw(bitmap).Bytes(),
        desk::PacketWriter("FntU").U32(0).U32(4).U32(font.size()).U32(0).Raw(font).Bytes(),
        desk::PacketWriter("DPng").U32(0).U32(0).Bytes(),
        Gfx(batch).Bytes(),
    };
    for (const std::string& message : messages) {
        for (const std::string& cut : Truncations(message))
            DispatchPoisoned(cut);
    }
    // None of the cuts acted: no image or font was stored and the fill never reached pixel (0, 0),
    // whose colour bits stay zero.
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
    EXPECT_EQ(display.ImageManager().GetImageCount(), 0u);
    EXPECT_EQ(display.ImageManager().GetFontCount(), 0u);
    EXPECT_EQ(SurfacePixel(0, 0) & 0xFFFFFF, 0u);
    // The whole messages are read: the store fills, the batch draws.
    for (const std::string& message : messages)
        DispatchPoisoned(message);
    EXPECT_EQ(display.ImageManager().GetImageCount(), 1u);  // 1 created then removed; 2 uploaded
    EXPECT_EQ(SurfacePixel(0, 0), 0xFFFF0000u);
}

TEST_F(MalformedInput, UploadsAnnouncingMoreBytesThanTheyCarryAreIgnored) {
    ConnectToDisplay();
    std::string pixels(4 * 4 * 3, '\x7F');
    // The pixel data is 4 by 4 by 3, which is 48 bytes, one fewer than the 49 announced.
    DispatchPoisoned(
        desk::PacketWriter("ImgU").U32(0).U32(2).U32(49).U32(4).U32(4).U32(0).Raw(pixels).Bytes());
    // An all-ones count must be refused, not wrapped into a small size when it is added to an
    // offset.
    DispatchPoisoned(desk::PacketWriter("BmpU").U32(0).U32(3).U32(0xFFFFFFFFu).U32(0).Raw(pixels).Bytes());
    DispatchPoisoned(
        desk::PacketWriter("FntU").U32(0).U32(4).U32(2000).U32(0).Raw(std::string(1999, 0)).Bytes());
    // Counts that fit but whose contents claim more (sizes, glyph bits) are refused by the store.
    DispatchPoisoned(
        desk::PacketWriter("ImgU").U32(0).U32(5).U32(48).U32(40).U32(40).U32(0).Raw(pixels).Bytes());
    EXPECT_EQ(display.ImageManager().GetImageCount(), 0u);
    EXPECT_EQ(display.ImageManager().GetFontCount(), 0u);
    desk::GfxWriter batch;
    batch.Begin().FillRgb(0, 0, 10, 10, 255, 0, 0).End().Stop();
    std::string gfx = Gfx(batch).Bytes();
    gfx[16 + 5] = static_cast<char>(gfx[16 + 5] + 1);  // byte count one more than the batch
    DispatchPoisoned(gfx);
    // With its byte count overstated, the batch is refused as a whole and its red fill is never
    // drawn.
    EXPECT_NE(SurfacePixel(0, 0), 0xFFFF0000u);
}

struct BatchCase {
    const char* name;
    std::vector<uint8_t> bad;  // the command that must end the batch
};

class MalformedBatch : public MalformedInput, public ::testing::WithParamInterface<BatchCase> {};

// A frame opens and a pixel is set; then the bad command; then a fill and the frame's end, which must
// not run.
TEST_P(MalformedBatch, EndsTheBatchWithoutReadingPastIt) {
    // The setup batch defines colour 1 as red and clears the screen with colour 0, so red pixels
    // can only come from the batch under test.
    ConnectToDisplay();
    desk::GfxWriter setup;
    setup.Begin().Palette(1, 255, 0, 0).Fill(0, 0, 99, 79, 0).End().Stop();
    RunBatch(setup.Bytes());
    const uint64_t frames = display.GetFramesShown();

    desk::GfxWriter batch;
    // Only the pixel before the bad command may be drawn. The fill and End after it must not run,
    // so the frame stays open and the shown-frame count does not move.
    batch.Begin().Pixel(1, 1, 1).RawBytes(GetParam().bad).Fill(10, 10, 20, 20, 1).End().Stop();
    RunBatch(batch.Bytes());
    EXPECT_EQ(SurfacePixel(1, 1), 0xFFFF0000u);
    EXPECT_NE(SurfacePixel(15, 15), 0xFFFF0000u);
    EXPECT_TRUE(display.Interpreter().IsInFrame());
    EXPECT_EQ(display.GetFramesShown(), frames);

    // And the bad command at the very end of a batch, with nothing behind it to stop the read.
    desk::GfxWriter tail;
    // Without Stop, the bad bytes end the allocation itself, so an operand read past them is an
    // over-read of the heap block.
    tail.Begin().RawBytes(GetParam().bad);
    RunBatch(tail.Bytes());
}

INSTANTIATE_TEST_SUITE_P(
    Commands, MalformedBatch,
    ::testing::Values(BatchCase{"PixelShorterThanItsOperands", {16, 4, 5, 0, 5, 0}},
                      BatchCase{"LineShorterThanItsOperands", {17, 8, 1, 0, 1, 0, 9, 0, 9, 0}},
                      BatchCase{"FillShorterThanItsOperands", {18, 0}},
                      BatchCase{"PaletteShorterThanItsOperands", {1, 3, 1, 255, 255}},
                      BatchCase{"TileShorterThanItsOperands",
                                {22, 19, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 0}},
                      BatchCase{"StretchShorterThanItsOperands", {25, 10, 1, 0, 0, 0, 0, 0, 0, 0, 4, 0}},
                      BatchCase{"FillRgbShorterThanItsOperands", {23, 10, 0, 0, 0, 0, 9, 0, 9, 0, 255, 0}},
                      BatchCase{"TextWithoutItsZeroByte",
                                {19, 16, 0, 1, 0, 0, 0, 0, 99, 0, 79, 0, 0, 0, 0, 0, 'a', 'b'}},
                      BatchCase{"TextShorterThanItsFixedOperands", {19, 10, 0, 1, 0, 0, 0, 0, 99, 0, 79, 0}},
                      BatchCase{"FontTextWithoutItsZeroByte",
                                {24, 19, 1, 0, 0, 0, 1, 0, 0, 0, 0, 99, 0, 79, 0, 0, 0, 0, 0, 'a', 'b'}},
                      BatchCase{"LengthRunningPastTheBatch", {16, 250, 5, 0, 5, 0, 1}}),
    [](const ::testing::TestParamInfo<BatchCase>& info) { return std::string(info.param.name); });

TEST_F(MalformedInput, EveryPrefixOfABatchRunsOnlyWhatItHolds) {
    ConnectToDisplay();
    // The uploaded block is stored as font 1, which FontText in the batch below draws with.
    const std::string block(1035 + 8, '\xFF');
    DispatchPoisoned(desk::PacketWriter("FntU").U32(0).U32(1).U32(block.size()).U32(0).Raw(block).Bytes());
    desk::GfxWriter batch;
    batch.Begin()
        .Palette(1, 0, 255, 0)
        .Pixel(1, 1, 1)
        .Line(0, 2, 20, 2, 1)
        .Fill(0, 4, 5, 6, 1)
        .FillRgb(0, 8, 5, 9, 0, 0, 255)
        .Text(0, 1, 0, 0, 99, 79, 0, 20, "MXYy")
        .FontText(1, 1, 0, 0, 99, 79, 0, 40, "ab")
        .Tile(7, 0, 0, 0, 50, 10, 10)
        .Stretch(7, 0, 60, 5, 5, 0, 0, 99, 79)
        .End()
        .Stop();
    const std::vector<uint8_t>& bytes = batch.Bytes();
    // Every length from 0 to the whole batch is run, so every command is cut at every byte,
    // including inside its operands.
    for (size_t length = 0; length <= bytes.size(); ++length)
        RunBatch(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    // Only the final, whole batch is needed to set pixel (1, 1) to green, colour 1 of the palette
    // it sets.
    EXPECT_EQ(SurfacePixel(1, 1), 0xFF00FF00u);
}

TEST_F(MalformedInput, GarbageAroundPacketsOnTheSocketDoesNotDisturbTheRoad) {
    Connect();
    Desk().PeerCompleteConnect(0);
    using namespace std::string_literals;
    // The stray bytes and partial markers come before any real packet, so the parser must step
    // past them and still find the desk info.
    DeskSends("KQ7\x01garbage KQ7R\x01\0\0\0\x05\0\0\0DIRsmore"s);
    DeskSends(DeskInfo());
    // A header whose fields are all 0xFF arrives between the desk info and the connect response;
    // the response behind it must still be read, and the display connects.
    DeskSends("KQ7R" + std::string(12, '\xFF'));
    DeskSends(ConnectResponse(1));
    EXPECT_EQ(display.GetState(), State::STATE_CONNECTED);
}

}  // namespace
