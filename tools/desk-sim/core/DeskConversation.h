#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>

#include "DemoScreen.h"
#include "MonitorMessages.h"
#include "PacketSplitter.h"
#include "Scenario.h"

namespace desksim {

struct DeskIdentity {
    std::string name;
    std::string password;  // empty: the desk asks for none
    bool resizable = false;
};

// Where a conversation's results go: the writes for the socket, the recording, and lines for the operator.
class ConversationOutput {
  public:
    virtual ~ConversationOutput() = default;
    virtual void Write(WriteStep step) = 0;
    virtual void Record(const std::string& jsonLine) = 0;
    virtual void Note(const std::string& text) = 0;
};

// The desk's half of one monitor connection, free of any socket: bytes from the monitor go in; packets
// (shaped by the scenario), recording lines and notes come out.
class DeskConversation {
  public:
    static constexpr uint16_t kRemoteValue = 1;
    static constexpr int kMaxLayoutSize = 8192;
    // How often one image or font is sent again on request, so a monitor that keeps refusing an object
    // cannot keep the desk uploading and redrawing for ever.
    static constexpr int kMaxResends = 3;

    DeskConversation(DeskIdentity identity, const Scenario& scenario, ConversationOutput& output,
                     int connection);

    void OnBytes(std::span<const uint8_t> bytes, uint64_t msSinceConnect);

    bool DisplayConnected() const { return displayConnected_; }
    bool Finished() const { return finished_; }
    unsigned FramesSent() const { return framesSent_; }
    const DemoScreen* Screen() const { return screen_ ? &*screen_ : nullptr; }

  private:
    std::string Annotate(const MonitorMessage& message);
    void Handle(const MonitorMessage& message);
    void OnConnectRequest(const MonitorMessage& message);
    void OnResize(const MonitorMessage& message);
    void OnMissing(const MonitorMessage& message, bool font);
    bool ForOurDisplay(const MonitorMessage& message) const;
    void SendUpload(bool font, uint32_t id);
    void SendFullFrame();
    void SendFrame(const Frame& frame);
    void Send(std::vector<uint8_t> packet, bool startsFrame = false, bool endsFrame = false);
    bool Talking() const;
    uint8_t NextToken();
    std::string Prefix() const;

    DeskIdentity identity_;
    const Scenario& scenario_;
    ConversationOutput& output_;
    int connection_;

    PacketSplitter splitter_;
    std::optional<DemoScreen> screen_;
    bool displayConnected_ = false;
    uint32_t display_ = 0;
    bool finished_ = false;
    unsigned framesSent_ = 0;
    uint64_t packetsSent_ = 0;
    uint8_t lastToken_ = 0;
    std::deque<uint8_t> awaitedTokens_;
    std::set<std::pair<bool, uint32_t>> sentObjects_;
    std::map<std::pair<bool, uint32_t>, int> resends_;
    std::set<std::pair<bool, uint32_t>> requested_;
    bool redrawWanted_ = false;
};

}  // namespace desksim
