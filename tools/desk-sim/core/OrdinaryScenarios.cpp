/*
 * Ordinary desk behaviours, each a Scenario that overrides one or two of the base's hooks:
 * answering desk info, the connect code, whether it keeps talking, how a packet is cut into write
 * steps, and uploading on connect. NormalScenario overrides only Name, so it keeps every default
 * of Scenario. OrdinaryScenarios lists each behaviour with its name, argument name, description,
 * default argument and a factory that takes that argument.
 */
#include <algorithm>
#include <array>

#include "DeskPackets.h"
#include "ScenarioMakers.h"

namespace desksim {

namespace {

class NormalScenario : public Scenario {
  public:
    std::string_view Name() const override { return "normal"; }
};

class NoDeskInfoScenario : public Scenario {
  public:
    std::string_view Name() const override { return "no-desk-info"; }
    bool AnswersDeskInfo() const override { return false; }
};

class RefuseScenario : public Scenario {
  public:
    std::string_view Name() const override { return "refuse"; }
    // Every "Conn" gets kConnectFailed, whatever the bool passed in.
    uint32_t ConnectCode(bool) const override { return kConnectFailed; }
};

class SilentAfterConnectScenario : public Scenario {
  public:
    std::string_view Name() const override { return "silent-after-connect"; }
    // Talks only until the display counts as connected, and from then on stays silent.
    bool KeepsTalking(const Progress& progress) const override { return !progress.displayConnected; }
};

class StallAfterFramesScenario : public Scenario {
  public:
    explicit StallAfterFramesScenario(uint32_t frames) : m_frames(frames) {}
    std::string_view Name() const override { return "stall-after-frames"; }
    // With N = 1 it talks while framesSent is 0 and stops once one frame has gone. With N = 0 it
    // never talks at all.
    bool KeepsTalking(const Progress& progress) const override { return progress.framesSent < m_frames; }

  private:
    uint32_t m_frames;
};

// Pieces of 1 to 7 bytes. The pieces of a packet's first 32 bytes wait a millisecond each, so that the
// monitor meets a header, and a small packet, cut across several receives.
class SplitWritesScenario : public Scenario {
  public:
    std::string_view Name() const override { return "split-writes"; }
    void Shape(const OutgoingPacket& packet, WritePlan& plan) const override {
        // One cycle covers 22 bytes. A 10-byte packet is cut into 1, 2, 3 and 4 bytes, at offsets
        // 0, 1, 3 and 6.
        static constexpr std::array<size_t, 6> kPieces = {1, 2, 3, 5, 7, 4};
        size_t offset = 0;
        for (size_t piece = 0; offset < packet.bytes.size(); ++piece) {
            // The min trims the last piece at the packet's end. An empty packet gives no write
            // steps.
            const size_t size = std::min(kPieces[piece % kPieces.size()], packet.bytes.size() - offset);
            // The first piece goes out without waiting, and offsets 1 to 31 wait 1 ms each. In the
            // 10-byte example, three pauses fall at offsets 1, 3 and 6.
            const uint32_t pause = offset > 0 && offset < 32 ? 1 : 0;
            plan.push_back(
                WriteStep::Data({packet.bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 packet.bytes.begin() + static_cast<std::ptrdiff_t>(offset + size)},
                                pause));
            offset += size;
        }
    }
};

// Bytes that cannot start a packet, before every packet. None holds the magic, none begins with the end of
// the magic (so nothing joins the end of the previous packet into one), and bits of the magic appear on
// purpose.
class GarbageScenario : public Scenario {
  public:
    std::string_view Name() const override { return "garbage-between-packets"; }
    void Shape(const OutgoingPacket& packet, WritePlan& plan) const override {
        static const std::vector<std::vector<uint8_t>> kGarbage = {
            {0x00},
            {'K', 'Q', '7'},
            {0xFF, 0xFE, 'K'},
            {'k', 'q', '7', 'r'},
            {'K', 'Q', '7', 'X', 'K', 'Q'},
            std::vector<uint8_t>(16, 0xAA),
            {'g', 'a', 'r', 'b', 'a', 'g', 'e', '\n'},
        };
        // The piece is chosen by packet index modulo 7, so it changes with each packet; index 9
        // takes entry 2. It is a write step of its own, ahead of the packet.
        plan.push_back(WriteStep::Data(kGarbage[packet.index % kGarbage.size()]));
        plan.push_back(WriteStep::Data(packet.bytes));
    }
};

class LazyUploadsScenario : public Scenario {
  public:
    std::string_view Name() const override { return "lazy-uploads"; }
    bool UploadsOnConnect() const override { return false; }
};

// Turns default construction into a factory that ignores its argument, so scenarios without a
// parameter fit the same maker type.
template <typename T>
std::function<std::unique_ptr<Scenario>(uint32_t)> Plain() {
    return [](uint32_t) { return std::make_unique<T>(); };
}

}  // namespace

// The number after each set of names is the default argument. Only "stall-after-frames" names an
// argument, and its default of 1 reaches its factory as N.
std::vector<ScenarioMaker> OrdinaryScenarios() {
    return {
        {{"normal", "", "a well-behaved desk (the default)"}, 0, Plain<NormalScenario>()},
        {{"no-desk-info", "", "never answers \"DIRq\"; the monitor connects the display after its wait"},
         0,
         Plain<NoDeskInfoScenario>()},
        {{"refuse", "", "answers \"Conn\" with code 2 (display connect failed)"}, 0, Plain<RefuseScenario>()},
        {{"silent-after-connect", "",
          "accepts the display, then sends nothing at all (no frames, no ping replies)"},
         0,
         Plain<SilentAfterConnectScenario>()},
        {{"stall-after-frames", "N", "sends N frames (default 1), then nothing at all"},
         1,
         [](uint32_t frames) { return std::make_unique<StallAfterFramesScenario>(frames); }},
        {{"split-writes", "", "writes every packet a few bytes at a time"}, 0, Plain<SplitWritesScenario>()},
        {{"garbage-between-packets", "", "puts bytes that are no packet before every packet"},
         0,
         Plain<GarbageScenario>()},
        {{"lazy-uploads", "", "uploads no image or font until the monitor asks with \"ImgM\" or \"FntM\""},
         0,
         Plain<LazyUploadsScenario>()},
    };
}

}  // namespace desksim
