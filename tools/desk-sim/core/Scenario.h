#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace desksim {

// One thing for the connection to do, after an optional pause: write bytes, or end the conversation in
// some way.
struct WriteStep {
    enum class Kind {
        Bytes,
        Close,        // orderly close once everything before it has been written
        Reset,        // abortive close: the monitor sees a reset
        StopReading,  // take no more bytes from the monitor; its sends back up
    };
    Kind kind = Kind::Bytes;
    std::vector<uint8_t> bytes;
    uint32_t pauseBeforeMs = 0;

    static WriteStep Data(std::vector<uint8_t> bytes, uint32_t pauseBeforeMs = 0) {
        return {Kind::Bytes, std::move(bytes), pauseBeforeMs};
    }
    static WriteStep Action(Kind kind, uint32_t pauseBeforeMs = 0) { return {kind, {}, pauseBeforeMs}; }
};
using WritePlan = std::vector<WriteStep>;

// A packet the desk is about to send, with where it stands in the conversation.
struct OutgoingPacket {
    std::string_view type;
    const std::vector<uint8_t>& bytes;
    uint64_t index = 0;       // packets sent on this connection before this one
    unsigned framesSent = 0;  // frames completed before this packet
    bool startsFrame = false;
    bool endsFrame = false;
};

struct Progress {
    bool displayConnected = false;
    unsigned framesSent = 0;
};

struct LocateInfo {
    std::string name;
    bool passworded = false;
    uint16_t port = 0;
};

// A named way of behaving. The conversation asks the scenario at each decision; the default answers are
// those of a well-behaved desk, so a scenario overrides only what it changes. Scenarios hold no state of a
// connection (one instance serves every monitor), so everything they decide on is passed in.
class Scenario {
  public:
    virtual ~Scenario() = default;
    virtual std::string_view Name() const = 0;

    virtual bool AnswersDeskInfo() const { return true; }
    virtual uint32_t ConnectCode(bool passwordAccepted) const;
    virtual bool UploadsOnConnect() const { return true; }
    // Whether the desk still sends anything at all (frames, uploads, ping replies).
    virtual bool KeepsTalking(const Progress&) const { return true; }
    // Whole command streams sent, each as its own batch, just before every full frame.
    virtual std::vector<std::vector<uint8_t>> BatchesBeforeFrame() const { return {}; }
    // The writes that carry one packet; by default the packet in one write.
    virtual void Shape(const OutgoingPacket& packet, WritePlan& plan) const;
    // The datagrams of one locate interval; by default the one locate message.
    virtual std::vector<std::vector<uint8_t>> LocateDatagrams(const LocateInfo& info) const;
};

struct ScenarioEntry {
    std::string_view name;
    std::string_view parameter;  // what NAME:N sets, empty when the scenario takes none
    std::string_view summary;
};

const std::vector<ScenarioEntry>& ScenarioCatalogue();

// "NAME" or "NAME:N". Returns nothing and says why in `error` for an unknown name or a bad number.
std::unique_ptr<Scenario> MakeScenario(std::string_view scenarioText, std::string& error);

}  // namespace desksim
