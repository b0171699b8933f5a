/*
 * Tests four-character type codes, the bytes PacketWriter produces, and
 * CRemoteNetworkBuilder::Overwrite. A finished packet is a 16-byte header followed by the payload.
 * The header holds four little-endian 32-bit words: the magic, the version, the total length
 * including the header, and the type code. The large-packet test reads that header back through
 * CRemoteNetworkPacket to show both sides agree.
 */
#include <gtest/gtest.h>

#include <string>

#include "PacketBytes.h"
#include "protocol/PacketHeader.h"
#include "protocol/PacketWriter.h"
#include "protocol/RemoteNetworkBuilder.h"

using testing_packets::ExactBuffer;
using testing_packets::Finished;

TEST(TypeCode, FirstCharacterIsTheLowestByte) {
    EXPECT_EQ(MakeTypeCode("KQ7R"), 0x5237514Bu);
    EXPECT_EQ(PACKET_MAGIC, MakeTypeCode("KQ7R"));
    EXPECT_EQ(TypeCodeText(MakeTypeCode("DPng")), "DPng");
    // The lowest byte yields 'A'. Every other byte, the zeros included, is shown as '?'.
    EXPECT_EQ(TypeCodeText(0x0A000041u), "A???") << "unprintable bytes are masked";
}

TEST(PacketWriter, PacketWithoutPayloadIsTheBareHeader) {
    PacketWriter writer(MakeTypeCode("DPng"));
    // With no payload, the length word is just the header's 16.
    EXPECT_EQ(Finished(writer), std::string("KQ7R\x01\0\0\0\x10\0\0\0DPng", 16));
}

TEST(PacketWriter, FieldsAreLittleEndianAndTextsZeroTerminated) {
    PacketWriter writer(MakeTypeCode("Conn"));
    writer.Put8(0xAB).Put16(0x1234).Put32(0xDEADBEEF).PutSigned32(-2).PutString("").PutString("pw");
    const std::string bytes = Finished(writer);
    // The 15 payload bytes are one byte, 2, 4 and 4 for the numbers, a lone zero for "", then "pw"
    // and its zero.
    const std::string payload("\xAB\x34\x12\xEF\xBE\xAD\xDE\xFE\xFF\xFF\xFF\0pw\0", 15);
    ASSERT_EQ(bytes.size(), 16u + payload.size());
    EXPECT_EQ(bytes.substr(16), payload);
    // 16 + 15 = 31 lands in the low byte of the length word.
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 31);
}

TEST(PacketWriter, LargePacketGrowsAndKeepsEveryByteAndTheLengthWordMatches) {
    PacketWriter writer(MakeTypeCode("DGfx"));
    std::string payload;
    for (int i = 0; i < 5000; ++i)
        payload += static_cast<char>(i * 7);
    for (size_t i = 0; i < payload.size(); i += 333)
        writer.PutBytes(payload.data() + i, static_cast<uint32_t>(std::min<size_t>(333, payload.size() - i)));
    const std::string bytes = Finished(writer);
    ASSERT_EQ(bytes.size(), 16u + payload.size());
    EXPECT_EQ(bytes.substr(16), payload);

    // The receiving side reads the same header back.
    auto received = ExactBuffer(bytes);
    uint32_t magic = 0, version = 0, length = 0, type = 0;
    ASSERT_TRUE(received->Read32(magic) && received->Read32(version) && received->Read32(length) &&
                received->Read32(type));
    EXPECT_EQ(magic, PACKET_MAGIC);
    EXPECT_EQ(version, PACKET_VERSION);
    // The length word counts the header as well, giving 5016.
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(type, MakeTypeCode("DGfx"));
}

TEST(RemoteNetworkBuilder, OverwriteOnlyInsideTheWrittenBytes) {
    CRemoteNetworkBuilder builder;
    // On an empty builder any overwrite lies outside the written bytes, so nothing is added.
    builder.Overwrite(0, 1, "x");
    EXPECT_EQ(builder.m_nLength, 0u);
    builder.Write(4, "abcd");
    // Offset 2 with 3 bytes runs past the four written bytes, so none of "XYZ" is written, not
    // even the part that fits.
    builder.Overwrite(2, 3, "XYZ");
    builder.Overwrite(3, 1, "Q");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(builder.m_pData), builder.m_nLength), "abcQ");
    EXPECT_EQ(builder.m_nLength, 4u);
}
