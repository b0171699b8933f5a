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

    bool DisplayConnected() const { return m_displayConnected; }
    bool Finished() const { return m_finished; }
    unsigned FramesSent() const { return m_framesSent; }
    const DemoScreen* Screen() const { return m_screen ? &*m_screen : nullptr; }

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

    DeskIdentity m_identity;
    const Scenario& m_scenario;
    ConversationOutput& m_output;
    int m_connection;

    PacketSplitter m_splitter;
    std::optional<DemoScreen> m_screen;
    bool m_displayConnected = false;
    uint32_t m_display = 0;
    bool m_finished = false;
    unsigned m_framesSent = 0;
    uint64_t m_packetsSent = 0;
    uint8_t m_lastToken = 0;
    std::deque<uint8_t> m_awaitedTokens;
    std::set<std::pair<bool, uint32_t>> m_sentObjects;
    std::map<std::pair<bool, uint32_t>, int> m_resends;
    std::set<std::pair<bool, uint32_t>> m_requested;
    bool m_redrawWanted = false;
};

}  // namespace desksim
