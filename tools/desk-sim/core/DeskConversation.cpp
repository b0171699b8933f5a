#include "DeskConversation.h"

#include <algorithm>

#include "DeskPackets.h"
#include "RecordJson.h"

namespace desksim {

DeskConversation::DeskConversation(DeskIdentity identity, const Scenario& scenario,
                                   ConversationOutput& output, int connection)
    : identity_(std::move(identity)), scenario_(scenario), output_(output), connection_(connection) {}

std::string DeskConversation::Prefix() const {
    return "connection " + std::to_string(connection_) + ": ";
}

bool DeskConversation::Talking() const {
    return !finished_ && scenario_.KeepsTalking({displayConnected_, framesSent_});
}

uint8_t DeskConversation::NextToken() {
    lastToken_ = static_cast<uint8_t>(lastToken_ == 255 ? 1 : lastToken_ + 1);
    return lastToken_;
}

void DeskConversation::OnBytes(std::span<const uint8_t> bytes, uint64_t msSinceConnect) {
    splitter_.Append(bytes);
    while (auto packet = splitter_.Next()) {
        const MonitorMessage message = DecodeMonitorMessage(*packet);
        const std::string extra = Annotate(message);
        output_.Record(RecordLine(connection_, msSinceConnect, message, extra));
        Handle(message);
    }
    // Requests and redraws that arrived together are answered once, after all of them were read.
    for (const auto& [font, id] : requested_) {
        int& count = resends_[{font, id}];
        if (count >= kMaxResends || !Talking() || !screen_)
            continue;
        ++count;
        SendUpload(font, id);
        redrawWanted_ = true;
    }
    requested_.clear();
    if (redrawWanted_) {
        redrawWanted_ = false;
        SendFullFrame();
    }
}

std::string DeskConversation::Annotate(const MonitorMessage& message) {
    if (!message.Is("DGCp") || !message.complete || message.version != kVersion)
        return {};
    const auto token = static_cast<uint8_t>(*message.Number("token"));
    // Acknowledgements come back in the order the batches were sent.
    const bool expected = !awaitedTokens_.empty() && awaitedTokens_.front() == token;
    if (expected)
        awaitedTokens_.pop_front();
    return std::string(",\"expected\":") + (expected ? "true" : "false");
}

bool DeskConversation::ForOurDisplay(const MonitorMessage& message) const {
    return displayConnected_ && message.Number("display") == display_;
}

void DeskConversation::Handle(const MonitorMessage& message) {
    if (finished_ || !message.known || !message.complete || message.version != kVersion)
        return;

    if (message.Is("DIRq")) {
        if (scenario_.AnswersDeskInfo() && Talking()) {
            Send(DeskInfoResponse(kRemoteValue, identity_.resizable ? kDeskFlagResizable : 0,
                                  "Orvan Desk Simulator: " + identity_.name));
        }
    } else if (message.Is("Conn")) {
        OnConnectRequest(message);
    } else if (!ForOurDisplay(message)) {
        return;
    } else if (message.Is("DPng")) {
        if (Talking())
            Send(PingReply(display_, static_cast<uint32_t>(*message.Number("seq"))));
    } else if (message.Is("DDrw")) {
        redrawWanted_ = true;
    } else if (message.Is("DRSz")) {
        OnResize(message);
    } else if (message.Is("ImgM")) {
        OnMissing(message, false);
    } else if (message.Is("FntM")) {
        OnMissing(message, true);
    } else if (message.Is("DTch")) {
        if (auto frame = screen_->OnTouch(static_cast<int>(*message.Number("action")),
                                          static_cast<int>(*message.Number("x")),
                                          static_cast<int>(*message.Number("y")))) {
            SendFrame(*frame);
        }
    } else if (message.Is("DKey")) {
        if (auto frame = screen_->OnKey(static_cast<int>(*message.Number("action")),
                                        static_cast<uint32_t>(*message.Number("code")))) {
            SendFrame(*frame);
        }
    } else if (message.Is("DCon")) {
        output_.Note(Prefix() + "display " + std::to_string(display_) + " disconnected by the monitor");
        displayConnected_ = false;
        screen_.reset();
        finished_ = true;
        output_.Write(WriteStep::Action(WriteStep::Kind::Close));
    }
}

void DeskConversation::OnConnectRequest(const MonitorMessage& message) {
    if (!Talking())
        return;
    const auto display = static_cast<uint32_t>(*message.Number("display"));
    const bool accepted = identity_.password.empty() || *message.Text("password") == identity_.password;
    const uint32_t code = scenario_.ConnectCode(accepted);
    Send(ConnectResponse(display, code, kRemoteValue));
    if (code != kConnectOk) {
        output_.Note(Prefix() + "display connect answered with code " + std::to_string(code) +
                     (accepted ? "" : " (wrong password)"));
        return;
    }
    const auto clampSize = [](int64_t size) {
        return static_cast<int>(std::clamp<int64_t>(size, 1, kMaxLayoutSize));
    };
    const int width = clampSize(*message.Number("width"));
    const int height = clampSize(*message.Number("height"));
    display_ = display;
    displayConnected_ = true;
    screen_.emplace(identity_.name, width, height);
    sentObjects_.clear();
    output_.Note(Prefix() + "display " + std::to_string(display) + " connected at " + std::to_string(width) +
                 "x" + std::to_string(height) + " (kind " + std::to_string(*message.Number("kind")) + ")");
    if (!Talking())
        return;
    if (scenario_.UploadsOnConnect()) {
        for (uint32_t id : DemoScreen::ImageIds())
            SendUpload(false, id);
        for (uint32_t id : DemoScreen::FontIds())
            SendUpload(true, id);
    }
    SendFullFrame();
}

void DeskConversation::OnResize(const MonitorMessage& message) {
    const Rect before = screen_->Layout().spectrum;
    const auto clampSize = [](int64_t size) {
        return static_cast<int>(std::clamp<int64_t>(size, 1, kMaxLayoutSize));
    };
    screen_->Resize(clampSize(*message.Number("width")), clampSize(*message.Number("height")));
    const Rect after = screen_->Layout().spectrum;
    // The spectrum is generated at the size it is shown, so a new size needs a new one.
    const bool spectrumChanged = before.Width() != after.Width() || before.Height() != after.Height();
    if (spectrumChanged && sentObjects_.count({false, kSpectrumImageId}) && Talking()) {
        SendUpload(false, kSpectrumImageId);
    }
    redrawWanted_ = true;
}

void DeskConversation::OnMissing(const MonitorMessage& message, bool font) {
    const auto id = static_cast<uint32_t>(*message.Number("id"));
    const auto known = font ? screen_->FontMessage(id) : screen_->ImageMessage(id);
    if (known)
        requested_.insert({font, id});
}

void DeskConversation::SendUpload(bool font, uint32_t id) {
    auto packet = font ? screen_->FontMessage(id) : screen_->ImageMessage(id);
    if (!packet)
        return;
    sentObjects_.insert({font, id});
    Send(std::move(*packet));
}

void DeskConversation::SendFullFrame() {
    if (!screen_ || !Talking())
        return;
    SendFrame(screen_->FullFrame());
}

void DeskConversation::SendFrame(const Frame& frame) {
    if (!Talking())
        return;
    if (frame.full) {
        for (const std::vector<uint8_t>& batch : scenario_.BatchesBeforeFrame()) {
            Send(GfxCommands(display_, 0, batch));
        }
    }
    for (size_t i = 0; i < frame.batches.size(); ++i) {
        const bool last = i + 1 == frame.batches.size();
        uint8_t token = 0;
        if (last && frame.full) {
            token = NextToken();
            awaitedTokens_.push_back(token);
        }
        Send(GfxCommands(display_, token, frame.batches[i]), i == 0, last);
    }
    ++framesSent_;
}

void DeskConversation::Send(std::vector<uint8_t> packet, bool startsFrame, bool endsFrame) {
    if (finished_)
        return;
    const std::string type(packet.begin() + 12, packet.begin() + 16);
    const OutgoingPacket outgoing{type, packet, packetsSent_++, framesSent_, startsFrame, endsFrame};
    WritePlan plan;
    scenario_.Shape(outgoing, plan);
    for (WriteStep& step : plan) {
        if (step.kind == WriteStep::Kind::Close || step.kind == WriteStep::Kind::Reset) {
            finished_ = true;
        }
        output_.Write(std::move(step));
    }
}

}  // namespace desksim
