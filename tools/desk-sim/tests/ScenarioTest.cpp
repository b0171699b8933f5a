/*
 * Checks the scenario catalogue and how each scenario shapes the simulator's side of a
 * conversation. MakeScenario turns a name, optionally followed by ":N", into a Scenario. Its
 * answers decide replies and pacing, and Shape turns each outgoing packet into WriteSteps appended
 * to a WritePlan. Most tests push a fixed list of packets through ShapeAll, join the plan's bytes
 * and cut them back into packets with PacketSplitter. A scenario may therefore pace, split or pad
 * its writes, but the packets must survive unless the scenario claims otherwise. wirecheck helpers
 * read header fields and walk graphics batches.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "DeskPackets.h"
#include "GfxStream.h"
#include "PacketSplitter.h"
#include "Scenario.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using wirecheck::U32;

// On failure this records a test failure carrying MakeScenario's error text, and still returns the
// null pointer.
std::unique_ptr<Scenario> Make(const std::string& scenarioText) {
    std::string error;
    auto scenario = MakeScenario(scenarioText, error);
    EXPECT_TRUE(scenario) << error;
    return scenario;
}

// Every catalogue entry must build under its own name, report that name and be listed only once.
// The second loop fails if any of the named scenarios leaves the list.
TEST(ScenarioCatalogue, EveryListedScenarioCanBeMadeUnderItsName) {
    std::set<std::string> names;
    for (const ScenarioEntry& entry : ScenarioCatalogue()) {
        auto scenario = Make(std::string(entry.name));
        ASSERT_TRUE(scenario);
        EXPECT_EQ(scenario->Name(), entry.name);
        EXPECT_TRUE(names.insert(std::string(entry.name)).second) << "listed twice: " << entry.name;
    }
    for (const char* required : {"normal", "no-desk-info", "refuse", "silent-after-connect",
                                 "stall-after-frames", "split-writes", "garbage-between-packets"}) {
        EXPECT_TRUE(names.count(required)) << required;
    }
}

// Covers an unknown name and an empty name. It also covers a parameter on a scenario that takes
// none, and parameters that are empty, non-numeric, negative or larger than 4294967295.
TEST(ScenarioCatalogue, RefusesUnknownNamesAndBadParameters) {
    for (const char* bad : {"nope", "", "normal:3", "stall-after-frames:", "stall-after-frames:x",
                            "stall-after-frames:-1", "stall-after-frames:99999999999"}) {
        std::string error;
        EXPECT_FALSE(MakeScenario(bad, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Scenarios, DecideTheConversationAsTheirNamesSay) {
    EXPECT_FALSE(Make("no-desk-info")->AnswersDeskInfo());
    EXPECT_TRUE(Make("normal")->AnswersDeskInfo());
    EXPECT_EQ(Make("normal")->ConnectCode(true), kConnectOk);
    EXPECT_EQ(Make("normal")->ConnectCode(false), kPasswordInvalid);
    EXPECT_EQ(Make("refuse")->ConnectCode(true), kConnectFailed);
    EXPECT_FALSE(Make("lazy-uploads")->UploadsOnConnect());

    const auto silent = Make("silent-after-connect");
    // In these cases silent-after-connect keeps talking only while the first member is false.
    // Plain stall-after-frames stops once the second member reaches 1, the same as ":1" would;
    // with ":3" it stops at 3.
    EXPECT_TRUE(silent->KeepsTalking({false, 0}));
    EXPECT_FALSE(silent->KeepsTalking({true, 0}));

    const auto stallOne = Make("stall-after-frames");
    EXPECT_TRUE(stallOne->KeepsTalking({true, 0}));
    EXPECT_FALSE(stallOne->KeepsTalking({true, 1}));
    const auto stallThree = Make("stall-after-frames:3");
    EXPECT_TRUE(stallThree->KeepsTalking({true, 2}));
    EXPECT_FALSE(stallThree->KeepsTalking({true, 3}));
}

// A little conversation's worth of packets: replies, an upload, then a frame of two batches.
struct Sent {
    std::vector<uint8_t> bytes;
    // starts and ends mark the first and last batch of a frame. The two DGfx packets in
    // SamplePackets form one frame.
    bool starts = false;
    bool ends = false;
};
// Six packets in order: desk info, connect response, an upload with 24*24*4 = 2304 bytes of
// pixels, two DGfx batches making one frame, and a ping reply.
std::vector<Sent> SamplePackets() {
    return {{DeskInfoResponse(1, 0, "Desk")},
            {ConnectResponse(0, 1, 1)},
            {UploadImage(3, 24, 24, 1, std::vector<uint8_t>(24 * 24 * 4, 0x5A))},
            {GfxCommands(0, 0, std::vector<uint8_t>{2, 0, 255, 0}), true, false},
            {GfxCommands(0, 1, std::vector<uint8_t>{3, 0, 255, 0}), false, true},
            {PingReply(0, 0)}};
}

// The type is read from offset 12 of each header. The packet index and framesSent pass through
// unchanged, and framesSent defaults to 0, meaning before any frame has gone out.
WritePlan ShapeAll(const Scenario& scenario, const std::vector<Sent>& packets, unsigned framesSent = 0) {
    WritePlan plan;
    for (size_t i = 0; i < packets.size(); ++i) {
        const std::string type = wirecheck::Code(packets[i].bytes, 12);
        scenario.Shape({type, packets[i].bytes, i, framesSent, packets[i].starts, packets[i].ends}, plan);
    }
    return plan;
}

// Ignores step kinds and pauses, giving just the byte stream a peer would read.
std::vector<uint8_t> Joined(const WritePlan& plan) {
    std::vector<uint8_t> all;
    for (const WriteStep& step : plan)
        all.insert(all.end(), step.bytes.begin(), step.bytes.end());
    return all;
}

// The packets a monitor would cut from the bytes, with their versions.
std::vector<std::pair<std::string, uint32_t>> Cut(const std::vector<uint8_t>& bytes,
                                                  uint64_t* skipped = nullptr) {
    PacketSplitter splitter;
    splitter.Append(bytes);
    std::vector<std::pair<std::string, uint32_t>> packets;
    while (auto packet = splitter.Next())
        packets.emplace_back(packet->type, packet->version);
    // The count is of bytes the splitter threw away while looking for packets.
    if (skipped)
        *skipped = splitter.SkippedBytes();
    return packets;
}

// The packets the six sample packets must cut back into, as type and version.
const std::vector<std::pair<std::string, uint32_t>> kSampleCut = {{"DIRs", 1}, {"CRsp", 1}, {"ImgU", 1},
                                                                  {"DGfx", 1}, {"DGfx", 1}, {"DPng", 1}};

// With "normal", each packet becomes exactly one step holding its bytes unchanged.
TEST(Scenarios, NormalWritesEachPacketWhole) {
    const WritePlan plan = ShapeAll(*Make("normal"), SamplePackets());
    ASSERT_EQ(plan.size(), SamplePackets().size());
    for (size_t i = 0; i < plan.size(); ++i)
        EXPECT_EQ(plan[i].bytes, SamplePackets()[i].bytes);
}

// The loop also proves that no piece spans two packets. The offset must land exactly on each
// packet's size; otherwise packet never advances and the count check below fails.
TEST(Scenarios, SplitWritesCutsEveryPacketIntoPiecesOfAFewBytes) {
    const WritePlan plan = ShapeAll(*Make("split-writes"), SamplePackets());
    size_t offsetInPacket = 0;
    size_t packet = 0;
    for (const WriteStep& step : plan) {
        EXPECT_EQ(step.kind, WriteStep::Kind::Bytes);
        EXPECT_GE(step.bytes.size(), 1u);
        EXPECT_LE(step.bytes.size(), 7u);
        // The header and small packets are paced so they arrive in pieces; the bulk is not slowed down.
        EXPECT_EQ(step.pauseBeforeMs, offsetInPacket > 0 && offsetInPacket < 32 ? 1u : 0u);
        offsetInPacket += step.bytes.size();
        if (offsetInPacket == SamplePackets()[packet].bytes.size()) {
            offsetInPacket = 0;
            ++packet;
        }
    }
    EXPECT_EQ(packet, SamplePackets().size());
    EXPECT_EQ(Cut(Joined(plan)), kSampleCut);
}

// The plan alternates junk and packet. The junk never contains the magic, so the splitter cannot
// take it for a header. The skipped count must equal the junk total exactly, so no byte of a real
// packet was lost.
TEST(Scenarios, GarbageBetweenPacketsIsSkippedToTheLastByteAndHidesNoPacket) {
    const WritePlan plan = ShapeAll(*Make("garbage-between-packets"), SamplePackets());
    ASSERT_EQ(plan.size(), 2 * SamplePackets().size());
    size_t garbage = 0;
    for (size_t i = 0; i < plan.size(); i += 2) {
        const std::string junk(plan[i].bytes.begin(), plan[i].bytes.end());
        EXPECT_FALSE(junk.empty());
        EXPECT_EQ(junk.find("KQ7R"), std::string::npos);
        EXPECT_EQ(plan[i + 1].bytes, SamplePackets()[i / 2].bytes);
        garbage += junk.size();
    }
    uint64_t skipped = 0;
    EXPECT_EQ(Cut(Joined(plan), &skipped), kSampleCut);
    EXPECT_EQ(skipped, garbage);
}

// Before the first frame (framesSent 0), both scenarios add bytes yet still cut to the sample
// packets. With framesSent 1, there is one step per packet again.
TEST(Scenarios, LyingHeadersComeOnceBeforeTheFirstFrameAndCostNoPacket) {
    for (const char* name : {"huge-length", "short-length"}) {
        const auto scenario = Make(name);
        const WritePlan first = ShapeAll(*scenario, SamplePackets(), 0);
        const std::vector<uint8_t> bytes = Joined(first);
        EXPECT_GT(bytes.size(), Joined(ShapeAll(*Make("normal"), SamplePackets())).size()) << name;
        EXPECT_EQ(Cut(bytes), kSampleCut) << name;
        EXPECT_EQ(ShapeAll(*scenario, SamplePackets(), 1).size(), SamplePackets().size())
            << name << ": later frames go unharmed";
    }
    const WritePlan huge = ShapeAll(*Make("huge-length"), SamplePackets());
    // Steps 0 to 2 are the first three packets, so the injected headers start at step 3, just
    // before the first DGfx. short-length injects three headers, with lengths 0, 8 and 15.
    EXPECT_EQ(U32(huge[3].bytes, 8), 0xFFFFFFFFu);
    const WritePlan shortOnes = ShapeAll(*Make("short-length"), SamplePackets());
    EXPECT_EQ(U32(shortOnes[3].bytes, 8), 0u);
    EXPECT_EQ(U32(shortOnes[4].bytes, 8), 8u);
    EXPECT_EQ(U32(shortOnes[5].bytes, 8), 15u);
}

TEST(Scenarios, BadVersionFollowsEveryFrameWithAVersionTwoBatch) {
    const WritePlan plan = ShapeAll(*Make("bad-version"), SamplePackets());
    auto expected = kSampleCut;
    // The version-2 batch lands at index 5: after the frame's two DGfx, before the ping reply.
    expected.insert(expected.begin() + 5, {"DGfx", 2});
    EXPECT_EQ(Cut(Joined(plan)), expected);
}

TEST(Scenarios, EndingsComeWhereTheyAreClaimed) {
    const WritePlan closing = ShapeAll(*Make("close-mid-packet"), SamplePackets());
    // The three packets before, half a batch and the close; the conversation sends nothing after a close.
    ASSERT_GE(closing.size(), 5u);
    // Steps 0 to 2 are the first three packets. Step 3 is half of the first DGfx, and step 4
    // closes.
    EXPECT_EQ(closing[3].bytes.size(), SamplePackets()[3].bytes.size() / 2);
    EXPECT_EQ(closing[4].kind, WriteStep::Kind::Close);

    const WritePlan reset = ShapeAll(*Make("reset"), SamplePackets());
    ASSERT_EQ(reset.size(), SamplePackets().size() + 1);
    // The extra step falls at index 5, after the frame's last batch and before the ping reply, and
    // waits 200 ms.
    EXPECT_EQ(reset[5].kind, WriteStep::Kind::Reset);
    EXPECT_EQ(reset[5].pauseBeforeMs, 200u);

    const WritePlan deaf = ShapeAll(*Make("stop-reading"), SamplePackets());
    EXPECT_EQ(deaf[5].kind, WriteStep::Kind::StopReading);
    // Once a frame has been sent, stop-reading adds nothing.
    EXPECT_EQ(ShapeAll(*Make("stop-reading"), SamplePackets(), 1).size(), SamplePackets().size());
}

TEST(Scenarios, TrickledUploadPacesOnlyUploads) {
    const WritePlan plan = ShapeAll(*Make("trickled-upload:40"), SamplePackets());
    const size_t uploadSize = SamplePackets()[2].bytes.size();
    // This rounds up, so a last partial piece counts as a piece.
    const size_t pieces = (uploadSize + 63) / 64;
    ASSERT_EQ(plan.size(), SamplePackets().size() - 1 + pieces);
    for (size_t i = 2; i < 2 + pieces; ++i) {
        EXPECT_LE(plan[i].bytes.size(), 64u);
        // Only the upload is split: its first piece goes at once and each later piece waits the 40
        // ms given as the parameter.
        EXPECT_EQ(plan[i].pauseBeforeMs, i == 2 ? 0u : 40u);
    }
    EXPECT_EQ(plan[1].pauseBeforeMs, 0u);
    EXPECT_EQ(Cut(Joined(plan)), kSampleCut);
}

// The first four batches must each trip a different fault in WalkBatch. The last one must end the
// frame.
TEST(Scenarios, BadGfxBatchesAreMalformedEachInItsOwnWayAndCloseTheirFrame) {
    const auto batches = Make("bad-gfx")->BatchesBeforeFrame();
    ASSERT_GE(batches.size(), 5u);
    EXPECT_NE(wirecheck::WalkBatch(batches[0]).fault.find("runs past the batch"), std::string::npos);
    EXPECT_NE(wirecheck::WalkBatch(batches[1]).fault.find("length 2 for code 18"), std::string::npos);
    EXPECT_NE(wirecheck::WalkBatch(batches[2]).fault.find("text without its zero byte"), std::string::npos);
    EXPECT_NE(wirecheck::WalkBatch(batches[3]).fault.find("unknown code 0"), std::string::npos);
    EXPECT_EQ(batches.back(), (std::vector<uint8_t>{GFX_END, 0, 255, 0}));
    EXPECT_TRUE(Make("normal")->BatchesBeforeFrame().empty());
}

TEST(Scenarios, NeverUploadedIdsNameObjectsNoOneUploads) {
    const auto batches = Make("never-uploaded-ids")->BatchesBeforeFrame();
    ASSERT_EQ(batches.size(), 1u);
    const wirecheck::Walk walk = wirecheck::WalkBatch(batches[0]);
    ASSERT_EQ(walk.fault, "");
    std::set<uint32_t> ids;
    for (const auto& c : walk.commands) {
        // Collects the 32-bit value at offset 2 of every command with code 22, 24 or 25. The set
        // must be exactly 900 and 901.
        if (c.code == 22 || c.code == 24 || c.code == 25)
            ids.insert(U32(c.bytes, 2));
    }
    EXPECT_EQ(ids, (std::set<uint32_t>{900, 901}));
}

TEST(Scenarios, LocatesAreWhatEachScenarioSays) {
    const LocateInfo info{"Desk", true, 4000};
    const auto normal = Make("normal")->LocateDatagrams(info);
    ASSERT_EQ(normal.size(), 1u);
    EXPECT_EQ(normal[0], LocateMessage(true, 4000, "Desk"));

    // Each flood datagram carries its own size in the length field at offset 8. Its name runs from
    // byte 19 to just before the final byte, and all 25 names differ.
    const auto flood = Make("locate-flood:25")->LocateDatagrams(info);
    ASSERT_EQ(flood.size(), 25u);
    std::set<std::string> names;
    for (const auto& d : flood) {
        EXPECT_EQ(wirecheck::Code(d, 12), "Loct");
        EXPECT_EQ(U32(d, 8), d.size());
        names.insert(std::string(d.begin() + 19, d.end() - 1));
    }
    EXPECT_EQ(names.size(), 25u);
    EXPECT_TRUE(names.count("Desk 25"));

    const auto lengthy = Make("long-locate-name")->LocateDatagrams(info);
    ASSERT_EQ(lengthy.size(), 2u);
    // 19 + 16000 + 1 = 16020 bytes: a 16000-byte name with a single closing zero byte.
    EXPECT_EQ(lengthy[0].size(), 19u + 16000u + 1u);
    EXPECT_LE(lengthy[0].size(), 16384u) << "still fits a monitor's datagram buffer";
    EXPECT_EQ(lengthy[0].back(), 0);
    EXPECT_EQ(std::count(lengthy[0].begin() + 19, lengthy[0].end(), 0), 1);
    EXPECT_EQ(std::count(lengthy[1].begin() + 19, lengthy[1].end(), 0), 0) << "the second name never ends";
}

}  // namespace
