/*
 * Builds each of the simulator's packets and reads it back with the separate readers in
 * WireCheck.h, so a layout mistake on either side makes a test fail. The ByteWriter tests fix the
 * little-endian packing, zero-terminated texts and the two inputs it refuses. A parameterized
 * suite builds every desk message, checks the shared 16-byte header (magic, the value 1, total
 * length, four-letter type) and then runs that case's own field checks on the body.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ByteWriter.h"
#include "DeskPackets.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using wirecheck::Code;
using wirecheck::U16;
using wirecheck::U32;

TEST(ByteWriter, WritesLittleEndianPackedFields) {
    ByteWriter writer;
    writer.U8(0xAB);
    writer.U16(0x1234);
    writer.U32(0xDEADBEEF);
    writer.S16(-2);
    writer.S32(-1);
    writer.Text("");
    writer.Text("Hi");
    // Traced: 0xAB; 0x1234 as 34 12; 0xDEADBEEF as EF BE AD DE; -2 as FE FF; -1 as four FF; the
    // empty text is a lone 00; "Hi" is 'H' 'i' 00.
    const std::vector<uint8_t> expected = {0xAB, 0x34, 0x12, 0xEF, 0xBE, 0xAD, 0xDE, 0xFE, 0xFF,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0x00, 'H',  'i',  0x00};
    EXPECT_EQ(writer.Data(), expected);
}

TEST(ByteWriter, RefusesWhatWouldCorruptAPacket) {
    ByteWriter writer;
    // Type codes are read back as exactly four bytes, so a three-character code is refused with
    // invalid_argument.
    EXPECT_THROW(writer.Code("ABC"), std::invalid_argument);
    writer.U16(0);
    // Patching four bytes at offset 0 needs four written bytes, but only two exist, so it throws
    // out_of_range; the next line checks that neither refusal changed the buffer.
    EXPECT_THROW(writer.PatchU32(0, 1), std::out_of_range);
    EXPECT_TRUE(writer.Data().size() == 2);
}

// label names the generated test; make builds the packet; size is the exact total in bytes; fields
// checks the body past the header.
struct MessageCase {
    const char* label;
    std::function<std::vector<uint8_t>()> make;
    std::string type;
    size_t size;
    std::function<void(const std::vector<uint8_t>&)> fields;
};

class DeskMessageLayout : public ::testing::TestWithParam<MessageCase> {};

TEST_P(DeskMessageLayout, HeaderAndFieldsSitWhereTheMonitorReadsThem) {
    const MessageCase& c = GetParam();
    const std::vector<uint8_t> packet = c.make();
    // ASSERT rather than EXPECT, so a packet of the wrong size ends the test before any offset
    // checks read it.
    ASSERT_EQ(packet.size(), c.size);
    EXPECT_EQ(Code(packet, 0), "KQ7R");
    EXPECT_EQ(U32(packet, 4), 1u);
    // The length field counts the whole packet, header included.
    EXPECT_EQ(U32(packet, 8), packet.size());
    EXPECT_EQ(Code(packet, 12), c.type);
    c.fields(packet);
}

const std::vector<uint8_t> kEight = {1, 2, 3, 4, 5, 6, 7, 8};

INSTANTIATE_TEST_SUITE_P(
    AllDeskMessages, DeskMessageLayout,
    ::testing::Values(
        MessageCase{"DeskInfo", [] { return DeskInfoResponse(7, 1, "abc"); }, "DIRs", 26,
                    [](const auto& p) {
                        EXPECT_EQ(U16(p, 16), 7);
                        EXPECT_EQ(U32(p, 18), 1u);
                        // 16 header bytes, 2 plus 4 of fields, then "abc" and its zero byte give
                        // 26.
                        EXPECT_EQ(std::string(p.begin() + 22, p.end()), std::string("abc\0", 4));
                    }},
        MessageCase{"ConnectResponseWithValue", [] { return ConnectResponse(4, 1, 9); }, "CRsp", 26,
                    [](const auto& p) {
                        EXPECT_EQ(U32(p, 16), 4u);
                        EXPECT_EQ(U32(p, 20), 1u);
                        // With a value the packet is 26 bytes; with nullopt (next case) the
                        // trailing U16 is left out, giving 24.
                        EXPECT_EQ(U16(p, 24), 9);
                    }},
        MessageCase{"ConnectResponseShort", [] { return ConnectResponse(0, 3, std::nullopt); }, "CRsp", 24,
                    [](const auto& p) { EXPECT_EQ(U32(p, 20), 3u); }},
        MessageCase{"PingReply", [] { return PingReply(0, 0x01020304); }, "DPng", 24,
                    [](const auto& p) { EXPECT_EQ(U32(p, 20), 0x01020304u); }},
        MessageCase{"Gfx",
                    [] {
                        // 16 + 4 + 1 + a 4-byte count of 3 + 3 batch bytes = 28; the batch then
                        // sits at offsets 25 to 27.
                        return GfxCommands(2, 7, std::vector<uint8_t>{9, 8, 7});
                    },
                    "DGfx", 28,
                    [](const auto& p) {
                        EXPECT_EQ(U32(p, 16), 2u);
                        EXPECT_EQ(p[20], 7);
                        EXPECT_EQ(U32(p, 21), 3u);
                        EXPECT_EQ(p[25], 9);
                        EXPECT_EQ(p[27], 7);
                    }},
        MessageCase{"CreateImage", [] { return CreateImage(5, 1, 640, 48, 0); }, "ImgC", 40,
                    [](const auto& p) {
                        EXPECT_EQ(U32(p, 20), 5u);
                        EXPECT_EQ(U32(p, 24), 1u);
                        EXPECT_EQ(U32(p, 28), 640u);
                        EXPECT_EQ(U32(p, 32), 48u);
                    }},
        MessageCase{"RemoveImage", [] { return RemoveImage(6); }, "ImgR", 24,
                    [](const auto& p) { EXPECT_EQ(U32(p, 20), 6u); }},
        MessageCase{"UploadImage", [] { return UploadImage(3, 2, 1, 1, kEight); }, "ImgU", 48,
                    [](const auto& p) {
                        EXPECT_EQ(U32(p, 20), 3u);
                        // The U32 at 24 is the payload length, here 8 from kEight, so the packet
                        // is 40 + 8 = 48 bytes.
                        EXPECT_EQ(U32(p, 24), 8u);
                        EXPECT_EQ(U32(p, 28), 2u);
                        EXPECT_EQ(U32(p, 32), 1u);
                        EXPECT_EQ(U32(p, 36), 1u);
                        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 40, p.end()), kEight);
                    }},
        MessageCase{"UploadBitmap", [] { return UploadBitmap(2, 1, kEight); }, "BmpU", 40,
                    [](const auto& p) {
                        // Same pattern with a shorter head: payload length at 24, payload from 32,
                        // 32 + 8 = 40.
                        EXPECT_EQ(U32(p, 20), 2u);
                        EXPECT_EQ(U32(p, 24), 8u);
                        EXPECT_EQ(U32(p, 28), 1u);
                        EXPECT_EQ(std::vector<uint8_t>(p.begin() + 32, p.end()), kEight);
                    }},
        MessageCase{"UploadFont", [] { return UploadFont(11, 0, kEight); }, "FntU", 40,
                    [](const auto& p) {
                        EXPECT_EQ(U32(p, 20), 11u);
                        EXPECT_EQ(U32(p, 24), 8u);
                    }},
        MessageCase{"Locate", [] { return LocateMessage(true, 8811, "Desk"); }, "Loct", 24,
                    [](const auto& p) {
                        // The flag takes one byte, so the port starts at the odd offset 17 and the
                        // name at 19, and 19 + 5 = 24.
                        EXPECT_EQ(p[16], 1);
                        EXPECT_EQ(U16(p, 17), 8811);
                        EXPECT_EQ(std::string(p.begin() + 19, p.end()), std::string("Desk\0", 5));
                    }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(RawHeader, SaysWhateverItIsTold) {
    // The version and length given are written as they are, even a length that no packet could
    // have.
    const std::vector<uint8_t> header = RawHeader("DGfx", 2, 0xFFFFFFFF);
    ASSERT_EQ(header.size(), 16u);
    EXPECT_EQ(U32(header, 4), 2u);
    EXPECT_EQ(U32(header, 8), 0xFFFFFFFFu);
}

}  // namespace
