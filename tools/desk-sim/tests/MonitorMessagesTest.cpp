/*
 * Checks the monitor-message decoder and the PacketSplitter that feeds it. Test packets are built
 * with the monitorside helpers and pushed through a fresh splitter. The first packet it cuts is
 * decoded into a MonitorMessage, and the tests assert its named fields, its completeness flag and
 * its count of leftover bytes. The splitter tests feed one stream in pieces of several sizes and
 * put junk in front of valid packets. They check that packets come out in order and that the
 * buffered and skipped byte counts end where expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MonitorMessages.h"
#include "MonitorSide.h"
#include "PacketSplitter.h"

namespace {

using namespace desksim;

using monitorside::Join;
using monitorside::Le32;

// Keeps test packets at version 1 unless a case asks for another, so only the old-version case
// sends a different version word.
std::vector<uint8_t> MonitorPacket(const std::string& type, const std::vector<uint8_t>& payload,
                                   uint32_t version = 1) {
    return monitorside::Packet(type, payload, version);
}

// Only the first packet is decoded. If the splitter yields none, the failure is recorded and an
// empty MonitorMessage is returned, so the remaining expectations still run and fail on their own.
MonitorMessage Decode(const std::vector<uint8_t>& bytes) {
    PacketSplitter splitter;
    splitter.Append(bytes);
    auto packet = splitter.Next();
    EXPECT_TRUE(packet.has_value());
    return packet ? DecodeMonitorMessage(*packet) : MonitorMessage{};
}

TEST(MonitorMessages, DecodesEachFieldOfTheConnectRequest) {
    // The length is 16 header bytes, plus four 4-byte words (16), plus 'p', 'w' and the
    // terminating zero (3): 16 + 16 + 3 = 35.
    const MonitorMessage m = Decode(MonitorPacket("Conn", Join({Le32({0, 1024, 768, 23}), {'p', 'w', 0}})));
    EXPECT_TRUE(m.known);
    EXPECT_TRUE(m.complete);
    EXPECT_EQ(m.length, 35u);
    EXPECT_EQ(m.Number("display"), 0);
    EXPECT_EQ(m.Number("width"), 1024);
    EXPECT_EQ(m.Number("height"), 768);
    EXPECT_EQ(m.Number("kind"), 23);
    EXPECT_EQ(m.Text("password"), "pw");
}

TEST(MonitorMessages, TouchPositionsAreSignedAndActionsNamed) {
    // The display word is followed by one action byte, then x and y as 32-bit words. Le32 stores
    // -5 in two's complement, so decoding -5 shows the fields are read as signed, and 70000 shows
    // they are not cut to 16 bits.
    const MonitorMessage m = Decode(MonitorPacket("DTch", Join({Le32({0}), {1}, Le32({-5, 70000})})));
    EXPECT_TRUE(m.complete);
    EXPECT_EQ(m.Number("action"), 1);
    EXPECT_EQ(m.Number("x"), -5);
    EXPECT_EQ(m.Number("y"), 70000);
    EXPECT_EQ(TouchActionName(1), "release");
    EXPECT_EQ(KeyActionName(3), "char");
}

TEST(MonitorMessages, KeyAckAndRequestLayouts) {
    const MonitorMessage key = Decode(MonitorPacket("DKey", Join({Le32({0}), {3}, Le32({'a', 0})})));
    EXPECT_EQ(key.Number("code"), 'a');
    EXPECT_EQ(key.Number("extra"), 0);
    // The acknowledgement carries a display word and one token byte: 16 + 4 + 1 = 21.
    const MonitorMessage ack = Decode(MonitorPacket("DGCp", Join({Le32({0}), {7}})));
    EXPECT_EQ(ack.Number("token"), 7);
    EXPECT_EQ(ack.length, 21u);
    const MonitorMessage missing = Decode(MonitorPacket("FntM", Le32({0, 12})));
    EXPECT_EQ(missing.Number("id"), 12);
    const MonitorMessage resize = Decode(MonitorPacket("DRSz", Le32({0, 800, 600})));
    EXPECT_EQ(resize.Number("height"), 600);
    // An empty payload still counts as complete for a type whose layout has no fields.
    const MonitorMessage info = Decode(MonitorPacket("DIRq", {}));
    EXPECT_TRUE(info.complete);
    EXPECT_TRUE(info.fields.empty());
}

TEST(MonitorMessages, ShortLongAndUnknownPayloadsAreSaidToBeSo) {
    // The password byte has no terminating zero, so the four numeric fields decode but the text
    // field does not, and the message is marked incomplete.
    const MonitorMessage unterminated = Decode(MonitorPacket("Conn", Join({Le32({0, 1, 1, 23}), {'x'}})));
    EXPECT_FALSE(unterminated.complete);
    EXPECT_EQ(unterminated.fields.size(), 4u);
    EXPECT_FALSE(unterminated.Text("password").has_value());

    // Three words where the ping layout takes two: the message is still complete, and the third
    // word's 4 bytes are reported as extra instead of failing the decode.
    const MonitorMessage padded = Decode(MonitorPacket("DPng", Le32({0, 1, 99})));
    EXPECT_TRUE(padded.complete);
    EXPECT_EQ(padded.extraBytes, 4u);

    // An unknown type keeps its four-character code and counts its whole 3-byte payload as extra.
    const MonitorMessage unknown = Decode(MonitorPacket("Zzzz", {1, 2, 3}));
    EXPECT_FALSE(unknown.known);
    EXPECT_EQ(unknown.extraBytes, 3u);
    EXPECT_EQ(unknown.type, "Zzzz");

    const MonitorMessage oldVersion = Decode(MonitorPacket("DDrw", Le32({0}), 2));
    EXPECT_EQ(oldVersion.version, 2u);
}

// Drains every whole packet currently buffered, stopping at the first Next that returns nothing.
std::vector<std::string> Types(PacketSplitter& splitter) {
    std::vector<std::string> types;
    while (auto packet = splitter.Next())
        types.push_back(packet->type);
    return types;
}

TEST(PacketSplitter, CutsPacketsWhereverTheBytesWereSplit) {
    const std::vector<uint8_t> stream = Join(
        {MonitorPacket("DIRq", {}), MonitorPacket("DPng", Le32({0, 1})), MonitorPacket("DDrw", Le32({0}))});
    // The 60-byte stream (16 + 24 + 20) is fed 1, 3 and 7 bytes at a time and then whole, so
    // packet and header boundaries fall at different offsets within pieces. Draining after every
    // piece must still give the three types in order, with nothing left buffered or skipped.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{7}, stream.size()}) {
        PacketSplitter splitter;
        std::vector<std::string> types;
        for (size_t at = 0; at < stream.size(); at += piece) {
            const size_t end = std::min(stream.size(), at + piece);
            splitter.Append({stream.data() + at, end - at});
            for (const std::string& type : Types(splitter))
                types.push_back(type);
        }
        EXPECT_EQ(types, (std::vector<std::string>{"DIRq", "DPng", "DDrw"})) << "pieces of " << piece;
        EXPECT_EQ(splitter.Buffered(), 0u);
        EXPECT_EQ(splitter.SkippedBytes(), 0u);
    }
}

TEST(PacketSplitter, WaitsForAHeaderThatHasNotFullyArrived) {
    const std::vector<uint8_t> packet = MonitorPacket("DDrw", Le32({0}));
    PacketSplitter splitter;
    // 15 bytes is one short of the 16-byte header, so the splitter must hold all of them and
    // report no packet yet.
    splitter.Append({packet.data(), 15});
    EXPECT_FALSE(splitter.Next().has_value());
    EXPECT_EQ(splitter.Buffered(), 15u);
    splitter.Append({packet.data() + 15, packet.size() - 15});
    EXPECT_EQ(Types(splitter), std::vector<std::string>{"DDrw"});
}

struct BadHeaderCase {
    const char* label;
    std::vector<uint8_t> junk;
};

class PacketSplitterJunk : public ::testing::TestWithParam<BadHeaderCase> {};

// The skipped count must equal the junk exactly: skipping less would misread junk as a header, and
// skipping more would eat into the valid packet that follows.
TEST_P(PacketSplitterJunk, SkipsBytesThatCannotStartAPacketAndFindsTheNextOne) {
    const std::vector<uint8_t>& junk = GetParam().junk;
    PacketSplitter splitter;
    splitter.Append(Join({junk, MonitorPacket("DCon", Le32({0}))}));
    EXPECT_EQ(Types(splitter), std::vector<std::string>{"DCon"});
    EXPECT_EQ(splitter.SkippedBytes(), junk.size());
}

// Builds a header with the right magic and version 1 but a chosen length word and no payload. The
// cases give lengths that cannot be a packet: zero, below the 16-byte header, or above
// kLargestPacket.
std::vector<uint8_t> HeaderWithLength(uint32_t length) {
    return Join({{'K', 'Q', '7', 'R'}, Le32({1, length}), {'D', 'G', 'f', 'x'}});
}

// The garbage case starts with three bytes of the magic and then breaks off, so a partial match
// must also be skipped. Each case's label names its instantiated test.
INSTANTIATE_TEST_SUITE_P(Junk, PacketSplitterJunk,
                         ::testing::Values(BadHeaderCase{"Garbage", {0, 1, 2, 'K', 'Q', '7', 'x'}},
                                           BadHeaderCase{"LengthZero", HeaderWithLength(0)},
                                           BadHeaderCase{"LengthFifteen", HeaderWithLength(15)},
                                           BadHeaderCase{"LengthFourGiB", HeaderWithLength(0xFFFFFFFFu)},
                                           BadHeaderCase{
                                               "LengthPastLargest",
                                               HeaderWithLength(PacketSplitter::kLargestPacket + 1)}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
