/*
 * Runs the desk side of one monitor connection, fed with raw bytes. OnBytes splits them into
 * packets, then decodes, records and handles each one. Object requests and redraw wishes from that
 * read are answered once at the end. A connect request creates the DemoScreen, and while a display
 * is connected, messages for it go to that screen. Its frames leave through SendFrame, and every
 * packet leaves through Send, where the scenario shapes the writes. Once m_finished is set by a
 * Close or Reset write or a monitor disconnect, nothing more is handled or sent.
 */
#include "DeskConversation.h"

#include <algorithm>

#include "DeskPackets.h"
#include "RecordJson.h"

namespace desksim {

DeskConversation::DeskConversation(DeskIdentity identity, const Scenario& scenario,
                                   ConversationOutput& output, int connection)
    : m_identity(std::move(identity)), m_scenario(scenario), m_output(output), m_connection(connection) {}

std::string DeskConversation::Prefix() const {
    return "connection " + std::to_string(m_connection) + ": ";
}

// The scenario decides from whether a display is connected and how many frames went out; once
// finished, this is false.
bool DeskConversation::Talking() const {
    return !m_finished && m_scenario.KeepsTalking({m_displayConnected, m_framesSent});
}

// Tokens run from 1 to 255 and wrap to 1, so 254 is followed by 255 and then 1. Zero is skipped
// because SendFrame uses it for batches that expect no acknowledgement.
uint8_t DeskConversation::NextToken() {
    m_lastToken = static_cast<uint8_t>(m_lastToken == 255 ? 1 : m_lastToken + 1);
    return m_lastToken;
}

void DeskConversation::OnBytes(std::span<const uint8_t> bytes, uint64_t msSinceConnect) {
    m_splitter.Append(bytes);
    while (auto packet = m_splitter.Next()) {
        const MonitorMessage message = DecodeMonitorMessage(*packet);
        const std::string extra = Annotate(message);
        m_output.Record(RecordLine(m_connection, msSinceConnect, message, extra));
        Handle(message);
    }
    // Requests and redraws that arrived together are answered once, after all of them were read.
    for (const auto& [font, id] : m_requested) {
        // Resends are counted per object over the whole connection. Once an object has been
        // re-sent kMaxResends times, further requests for it are dropped. Each upload here also
        // forces a full redraw.
        int& count = m_resends[{font, id}];
        if (count >= kMaxResends || !Talking() || !m_screen)
            continue;
        ++count;
        SendUpload(font, id);
        m_redrawWanted = true;
    }
    m_requested.clear();
    if (m_redrawWanted) {
        m_redrawWanted = false;
        SendFullFrame();
    }
}

// Only complete, current-version "DGCp" messages get an "expected" field on their recording line;
// every other message gets nothing added.
std::string DeskConversation::Annotate(const MonitorMessage& message) {
    if (!message.Is("DGCp") || !message.complete || message.version != kVersion)
        return {};
    const auto token = static_cast<uint8_t>(*message.Number("token"));
    // Acknowledgements come back in the order the batches were sent.
    const bool expected = !m_awaitedTokens.empty() && m_awaitedTokens.front() == token;
    // A token that does not match the head of the queue leaves the queue untouched, so a later
    // matching acknowledgement still pairs up.
    if (expected)
        m_awaitedTokens.pop_front();
    return std::string(",\"expected\":") + (expected ? "true" : "false");
}

bool DeskConversation::ForOurDisplay(const MonitorMessage& message) const {
    // This is false before any connect and after a disconnect, which keeps display messages away
    // from an empty m_screen.
    return m_displayConnected && message.Number("display") == m_display;
}

void DeskConversation::Handle(const MonitorMessage& message) {
    if (m_finished || !message.known || !message.complete || message.version != kVersion)
        return;

    if (message.Is("DIRq")) {
        if (m_scenario.AnswersDeskInfo() && Talking()) {
            Send(DeskInfoResponse(kRemoteValue, m_identity.resizable ? kDeskFlagResizable : 0,
                                  "Orvan Desk Simulator: " + m_identity.name));
        }
    } else if (message.Is("Conn")) {
        OnConnectRequest(message);
    } else if (!ForOurDisplay(message)) {
        return;
    } else if (message.Is("DPng")) {
        if (Talking())
            Send(PingReply(m_display, static_cast<uint32_t>(*message.Number("seq"))));
    } else if (message.Is("DDrw")) {
        // Deferred to the end of OnBytes, so several redraw requests in one read produce one
        // frame.
        m_redrawWanted = true;
    } else if (message.Is("DRSz")) {
        OnResize(message);
    } else if (message.Is("ImgM")) {
        OnMissing(message, false);
    } else if (message.Is("FntM")) {
        OnMissing(message, true);
    } else if (message.Is("DTch")) {
        if (auto frame = m_screen->OnTouch(static_cast<int>(*message.Number("action")),
                                           static_cast<int>(*message.Number("x")),
                                           static_cast<int>(*message.Number("y")))) {
            SendFrame(*frame);
        }
    } else if (message.Is("DKey")) {
        if (auto frame = m_screen->OnKey(static_cast<int>(*message.Number("action")),
                                         static_cast<uint32_t>(*message.Number("code")))) {
            SendFrame(*frame);
        }
    } else if (message.Is("DCon")) {
        m_output.Note(Prefix() + "display " + std::to_string(m_display) + " disconnected by the monitor");
        m_displayConnected = false;
        m_screen.reset();
        m_finished = true;
        m_output.Write(WriteStep::Action(WriteStep::Kind::Close));
    }
}

void DeskConversation::OnConnectRequest(const MonitorMessage& message) {
    if (!Talking())
        return;
    const auto display = static_cast<uint32_t>(*message.Number("display"));
    // With no password set, every request is accepted. The scenario then picks the code sent back
    // from that result.
    const bool accepted = m_identity.password.empty() || *message.Text("password") == m_identity.password;
    const uint32_t code = m_scenario.ConnectCode(accepted);
    Send(ConnectResponse(display, code, kRemoteValue));
    if (code != kConnectOk) {
        m_output.Note(Prefix() + "display connect answered with code " + std::to_string(code) +
                      (accepted ? "" : " (wrong password)"));
        return;
    }
    // Sizes are held to 1..8192, so a width of 0 becomes 1 and one of 10000 becomes 8192.
    const auto clampSize = [](int64_t size) {
        return static_cast<int>(std::clamp<int64_t>(size, 1, kMaxLayoutSize));
    };
    const int width = clampSize(*message.Number("width"));
    const int height = clampSize(*message.Number("height"));
    m_display = display;
    m_displayConnected = true;
    m_screen.emplace(m_identity.name, width, height);
    // The new screen starts with nothing recorded as uploaded, so a resize re-sends the spectrum
    // only if this connection already sent it.
    m_sentObjects.clear();
    m_output.Note(Prefix() + "display " + std::to_string(display) + " connected at " + std::to_string(width) +
                  "x" + std::to_string(height) + " (kind " + std::to_string(*message.Number("kind")) + ")");
    // Checked again because the scenario now sees a connected display and may stop before the
    // uploads and the first frame.
    if (!Talking())
        return;
    if (m_scenario.UploadsOnConnect()) {
        for (uint32_t id : DemoScreen::ImageIds())
            SendUpload(false, id);
        for (uint32_t id : DemoScreen::FontIds())
            SendUpload(true, id);
    }
    SendFullFrame();
}

void DeskConversation::OnResize(const MonitorMessage& message) {
    const Rect before = m_screen->Layout().spectrum;
    const auto clampSize = [](int64_t size) {
        return static_cast<int>(std::clamp<int64_t>(size, 1, kMaxLayoutSize));
    };
    m_screen->Resize(clampSize(*message.Number("width")), clampSize(*message.Number("height")));
    const Rect after = m_screen->Layout().spectrum;
    // The spectrum is generated at the size it is shown, so a new size needs a new one.
    const bool spectrumChanged = before.Width() != after.Width() || before.Height() != after.Height();
    if (spectrumChanged && m_sentObjects.count({false, kSpectrumImageId}) && Talking()) {
        SendUpload(false, kSpectrumImageId);
    }
    m_redrawWanted = true;
}

void DeskConversation::OnMissing(const MonitorMessage& message, bool font) {
    const auto id = static_cast<uint32_t>(*message.Number("id"));
    const auto known = font ? m_screen->FontMessage(id) : m_screen->ImageMessage(id);
    // Ids the screen does not use are ignored, and the set merges repeated requests for one object
    // within a read.
    if (known)
        m_requested.insert({font, id});
}

void DeskConversation::SendUpload(bool font, uint32_t id) {
    auto packet = font ? m_screen->FontMessage(id) : m_screen->ImageMessage(id);
    if (!packet)
        return;
    m_sentObjects.insert({font, id});
    Send(std::move(*packet));
}

void DeskConversation::SendFullFrame() {
    if (!m_screen || !Talking())
        return;
    SendFrame(m_screen->FullFrame());
}

void DeskConversation::SendFrame(const Frame& frame) {
    if (!Talking())
        return;
    // Only full frames get the scenario's extra batches. These are sent first, with token 0 and
    // without frame start or end marks.
    if (frame.full) {
        for (const std::vector<uint8_t>& batch : m_scenario.BatchesBeforeFrame()) {
            Send(GfxCommands(m_display, 0, batch));
        }
    }
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        const bool last = i + 1 == frame.batches.size();
        uint8_t token = 0;
        // Only the last batch of a full frame carries a token. It is queued so Annotate can check
        // the acknowledgement; partial frames expect none.
        if (last && frame.full) {
            token = NextToken();
            m_awaitedTokens.push_back(token);
        }
        Send(GfxCommands(m_display, token, frame.batches[i]), i == 0, last);
    }
    ++m_framesSent;
}

void DeskConversation::Send(std::vector<uint8_t> packet, bool startsFrame, bool endsFrame) {
    if (m_finished)
        return;
    // The type code is at bytes 12 to 15, after the four-byte magic, version and length fields.
    const std::string type(packet.begin() + 12, packet.begin() + 16);
    const OutgoingPacket outgoing{type, packet, m_packetsSent++, m_framesSent, startsFrame, endsFrame};
    WritePlan plan;
    m_scenario.Shape(outgoing, plan);
    for (WriteStep& step : plan) {
        // The rest of this plan is still written, but every later Send returns at once.
        if (step.kind == WriteStep::Kind::Close || step.kind == WriteStep::Kind::Reset) {
            m_finished = true;
        }
        m_output.Write(std::move(step));
    }
}

}  // namespace desksim
