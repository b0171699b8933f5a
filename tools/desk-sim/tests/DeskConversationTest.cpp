/*
 * Runs a DeskConversation entirely in memory: the fixture is itself the ConversationOutput, so
 * each write step, record line and note lands in its vectors. Start builds a named scenario and a
 * new conversation numbered 4 over it, replacing any earlier one, and must run before anything is
 * sent. Send clears what was written, feeds the monitor's bytes in at a given millisecond, and
 * cuts the desk's answer into packets, failing the test on a cut fault. Connect performs the
 * desk-info request and connect exchange the tests use to reach a connected display 0.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DeskConversation.h"
#include "DeskPackets.h"
#include "MonitorSide.h"
#include "WireCheck.h"

namespace {

using namespace desksim;
using monitorside::Cut;
using monitorside::DeskPacket;
using monitorside::Join;
using monitorside::Le32;
using monitorside::Packet;
using monitorside::Types;
using wirecheck::U16;
using wirecheck::U32;

using Strings = std::vector<std::string>;

// The upload packets a normal connect sends, in order, ahead of the first frame.
const Strings kUploads = {"ImgC", "BmpU", "ImgU", "FntU", "FntU"};
// A whole frame arrives as three drawing packets, and only the last asks for an acknowledgement.
const Strings kFullFrame = {"DGfx", "DGfx", "DGfx"};

Strings Concat(std::initializer_list<Strings> parts) {
    Strings all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class Conversation : public ::testing::Test, public ConversationOutput {
  protected:
    // The third identity field turns on the resizable flag in the desk-info answer; the second is
    // the password, empty meaning none is checked.
    void Start(const std::string& scenarioName = "normal", DeskIdentity identity = {"Desk One", "", false}) {
        std::string error;
        scenario = MakeScenario(scenarioName, error);
        ASSERT_TRUE(scenario) << error;
        // The scenario is owned by the fixture and passed by reference, so it must outlive the
        // conversation; both are replaced together on each Start.
        conversation = std::make_unique<DeskConversation>(identity, *scenario, *this, 4);
    }

    // The monitor sends; what the desk wrote back in answer.
    std::vector<DeskPacket> Send(const std::vector<uint8_t>& bytes, uint64_t ms = 0) {
        // Cleared first so the cut sees only this call's answer and not earlier output.
        written.clear();
        conversation->OnBytes(bytes, ms);
        std::string fault;
        auto packets = Cut(written, &fault);
        EXPECT_EQ(fault, "");
        return packets;
    }

    std::vector<DeskPacket> Connect(const std::string& password = "") {
        Send(Packet("DIRq"));
        return Send(monitorside::Conn(1024, 768, password));
    }

    void Write(WriteStep step) override {
        // Close steps land here too, with no bytes, which is how the disconnect tests see them.
        steps.push_back(step.kind);
        written.insert(written.end(), step.bytes.begin(), step.bytes.end());
    }
    void Record(const std::string& line) override { records.push_back(line); }
    void Note(const std::string& text) override { notes.push_back(text); }

    std::unique_ptr<Scenario> scenario;
    std::unique_ptr<DeskConversation> conversation;
    std::vector<uint8_t> written;
    std::vector<WriteStep::Kind> steps;
    Strings records;
    Strings notes;
};

TEST_F(Conversation, AnswersTheDeskInfoRequestWithItsFlagsAndName) {
    // Starting again replaces the conversation, so the second desk-info request below goes to a
    // fresh desk that is not resizable.
    Start("normal", {"Desk One", "", true});
    const auto answer = Send(Packet("DIRq"));
    ASSERT_EQ(Types(answer), Strings{"DIRs"});
    EXPECT_EQ(U16(answer[0].bytes, 16), DeskConversation::kRemoteValue);
    EXPECT_EQ(U32(answer[0].bytes, 18), kDeskFlagResizable);
    const std::vector<uint8_t>& b = answer[0].bytes;
    // The name runs from byte 22 up to, but not including, the last byte, and carries the
    // simulator's own prefix ahead of the given desk name.
    EXPECT_EQ(std::string(b.begin() + 22, b.end() - 1), "Orvan Desk Simulator: Desk One");

    Start("normal", {"Desk One", "", false});
    EXPECT_EQ(U32(Send(Packet("DIRq"))[0].bytes, 18), 0u);
}

TEST_F(Conversation, AConnectedDisplayGetsItsUploadsThenAWholeFrameAskingForAnAcknowledgement) {
    Start();
    // Display number 5 is passed in the connect and echoed at byte 16 of the response and of every
    // drawing packet.
    const auto answer = Send(monitorside::Conn(1024, 768, "", 5));
    ASSERT_EQ(Types(answer), Concat({{"CRsp"}, kUploads, kFullFrame}));
    EXPECT_EQ(U32(answer[0].bytes, 16), 5u) << "the display number is echoed";
    EXPECT_EQ(U32(answer[0].bytes, 20), kConnectOk);
    EXPECT_EQ(answer[0].bytes.size(), 26u);
    // Index 6 skips the connect response and the five uploads, so the loop covers only the three
    // frame packets.
    for (size_t i = 6; i < answer.size(); ++i) {
        EXPECT_EQ(U32(answer[i].bytes, 16), 5u);
        EXPECT_EQ(wirecheck::WalkBatch(answer[i].Commands()).fault, "");
    }
    // Tokens 0, 0, 1 show that only the last packet of the frame asks for an acknowledgement, and
    // the first frame's token is 1.
    EXPECT_EQ(answer[6].Token(), 0);
    EXPECT_EQ(answer[7].Token(), 0);
    EXPECT_EQ(answer[8].Token(), 1);
    ASSERT_NE(conversation->Screen(), nullptr);
    EXPECT_EQ(conversation->Screen()->Layout().width, 1024);
    EXPECT_EQ(conversation->FramesSent(), 1u);
}

TEST_F(Conversation, ChecksThePasswordWhenItHasOne) {
    Start("normal", {"Desk", "secret", false});
    auto answer = Send(monitorside::Conn(480, 320, "wrong"));
    ASSERT_EQ(Types(answer), Strings{"CRsp"});
    EXPECT_EQ(U32(answer[0].bytes, 20), kPasswordInvalid);
    EXPECT_FALSE(conversation->DisplayConnected());
    // After a refused connect, redraw requests for display 0 get no answer.
    EXPECT_TRUE(Send(Packet("DDrw", Le32({0}))).empty()) << "nothing is drawn for a refused display";

    // A second connect on the same conversation with the right password is accepted.
    answer = Send(monitorside::Conn(480, 320, "secret"));
    EXPECT_EQ(U32(answer.at(0).bytes, 20), kConnectOk);
    EXPECT_TRUE(conversation->DisplayConnected());

    Start("normal", {"Desk", "", false});
    EXPECT_EQ(U32(Send(monitorside::Conn(480, 320, "anything")).at(0).bytes, 20), kConnectOk);
}

TEST_F(Conversation, RepliesToPingsOnlyOnAConnectedDisplay) {
    Start();
    // Pings before any display is connected are ignored.
    EXPECT_TRUE(Send(Packet("DPng", Le32({0, 0}))).empty());
    Connect();
    const auto reply = Send(Packet("DPng", Le32({0, 41})));
    ASSERT_EQ(Types(reply), Strings{"DPng"});
    // The second 32-bit value of the ping is echoed back at byte 20.
    EXPECT_EQ(U32(reply[0].bytes, 20), 41u);
    EXPECT_TRUE(Send(Packet("DPng", Le32({1, 42}))).empty()) << "another display";
}

TEST_F(Conversation, RedrawRequestsThatArriveTogetherGetOneFrame) {
    Start();
    Connect();
    EXPECT_EQ(Types(Send(Packet("DDrw", Le32({0})))), kFullFrame);
    // Two redraw requests read together produce one frame, not two.
    const auto twice = Send(Join({Packet("DDrw", Le32({0})), Packet("DDrw", Le32({0}))}));
    EXPECT_EQ(Types(twice), kFullFrame);
    // The connect frame had token 1 and the first redraw 2, so this frame has 3.
    EXPECT_EQ(twice.back().Token(), 3) << "tokens count up, one per full frame";
}

TEST_F(Conversation, AResizeLaysTheScreenOutAgainWithASpectrumOfTheNewSize) {
    Start();
    Connect();
    // A resize re-uploads only the spectrum image, since its size follows the layout, and then
    // sends a whole frame.
    const auto answer = Send(Packet("DRSz", Le32({0, 800, 500})));
    ASSERT_EQ(Types(answer), Concat({{"ImgC"}, kFullFrame}));
    const Rect spectrum = conversation->Screen()->Layout().spectrum;
    EXPECT_EQ(conversation->Screen()->Layout().width, 800);
    EXPECT_EQ(U32(answer[0].bytes, 28), static_cast<uint32_t>(spectrum.Width()));
    EXPECT_EQ(U32(answer[0].bytes, 32), static_cast<uint32_t>(spectrum.Height()));

    // A width of 0xFFFFFFFF becomes kMaxLayoutSize and a height of 0 becomes 1.
    EXPECT_EQ(Types(Send(Packet("DRSz", Le32({0, 0xFFFFFFFF, 0})))), Concat({{"ImgC"}, kFullFrame}))
        << "nonsense sizes are clamped, not refused";
    EXPECT_EQ(conversation->Screen()->Layout().width, DeskConversation::kMaxLayoutSize);
    EXPECT_EQ(conversation->Screen()->Layout().height, 1);
}

TEST_F(Conversation, MissingObjectsAreSentAgainOnceEachAndOnlyAFewTimes) {
    Start();
    Connect();
    // The stage image is asked for twice in one read but sent once; the unknown image 900 gets
    // nothing; the whole batch is answered by one frame.
    const auto answer =
        Send(Join({Packet("ImgM", Le32({0, kStageImageId})), Packet("ImgM", Le32({0, kStageImageId})),
                   Packet("FntM", Le32({0, kLargeFontId})), Packet("ImgM", Le32({0, 900}))}));
    EXPECT_EQ(Types(answer), Concat({{"BmpU", "FntU"}, kFullFrame}));
    EXPECT_EQ(U32(answer[1].bytes, 20), kLargeFontId);
    // The loop starts at 1 because the batch above was the first resend; after kMaxResends resends
    // of the stage image, further requests are ignored.
    for (int i = 1; i < DeskConversation::kMaxResends; ++i) {
        EXPECT_EQ(Types(Send(Packet("ImgM", Le32({0, kStageImageId})))), Concat({{"BmpU"}, kFullFrame}));
    }
    EXPECT_TRUE(Send(Packet("ImgM", Le32({0, kStageImageId}))).empty()) << "a monitor refusing it for ever";
    EXPECT_TRUE(Send(Packet("FntM", Le32({0, 77}))).empty());
}

TEST_F(Conversation, TouchesAndKeysRedrawWhatTheyChange) {
    Start();
    Connect();
    const Rect button = conversation->Screen()->Layout().buttons.at(2);
    // A touch answers with a single drawing packet whose token 0 asks for no acknowledgement.
    const auto pressed = Send(monitorside::Touch(0, button.left + 2, button.top + 2));
    ASSERT_EQ(Types(pressed), Strings{"DGfx"});
    EXPECT_EQ(pressed[0].Token(), 0);
    EXPECT_EQ(conversation->Screen()->PressedButton(), 2);
    EXPECT_EQ(Types(Send(monitorside::Touch(1, button.left + 2, button.top + 2))), Strings{"DGfx"});
    EXPECT_TRUE(conversation->Screen()->ButtonLit(2));
    EXPECT_TRUE(Send(monitorside::Touch(0, 1, 1)).empty()) << "the title bar does nothing";

    // Key down, character and key up in one read give one redraw, so the connect frame, press,
    // release and key make four frames sent.
    EXPECT_EQ(Types(Send(Join({monitorside::Key(0, 10), monitorside::Key(3, 'a'), monitorside::Key(1, 10)}))),
              Strings{"DGfx"});
    EXPECT_EQ(conversation->Screen()->TypedText(), "a");
    EXPECT_EQ(conversation->FramesSent(), 4u);
}

TEST_F(Conversation, RecordsEveryMessageAndWhetherAcknowledgementsWereAwaited) {
    Start();
    Send(Packet("DIRq"), 5);
    Send(monitorside::Conn(1024, 768, "pw"), 9);
    // Two acknowledgements of token 1 in one read: only the first was awaited.
    Send(Join({Packet("DGCp", Join({Le32({0}), {1}})), Packet("DGCp", Join({Le32({0}), {1}}))}), 12);
    // A connect carrying only four 32-bit values is recorded as truncated.
    Send(Packet("Conn", Le32({0, 1, 1, 23})), 13);
    Send(Packet("Odd!"), 14);
    // Six records: the desk-info request, the connect, two acknowledgements, the short connect and
    // the unknown type.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0], "{\"conn\":4,\"ms\":5,\"type\":\"DIRq\",\"length\":16}");
    EXPECT_NE(records[1].find("\"ms\":9,\"type\":\"Conn\""), std::string::npos);
    EXPECT_NE(records[1].find("\"password\":\"pw\""), std::string::npos);
    EXPECT_NE(records[2].find("\"token\":1,\"expected\":true}"), std::string::npos);
    // Prefix ends in a closing brace, so expected is the last field of an acknowledgement record.
    EXPECT_NE(records[3].find("\"token\":1,\"expected\":false}"), std::string::npos) << "acknowledged twice";
    EXPECT_NE(records[4].find("\"truncated\":true"), std::string::npos);
    EXPECT_NE(records[5].find("\"unknown\":true"), std::string::npos);
}

TEST_F(Conversation, ATruncatedOrOldVersionMessageIsRecordedButNotAnswered) {
    Start();
    // The short connect is the truncated case; the desk-info request built with 2 as Packet's
    // third argument is the old-version case.
    EXPECT_TRUE(Send(Packet("Conn", Le32({0, 1024, 768, 23}))).empty());
    EXPECT_TRUE(Send(Packet("DIRq", {}, 2)).empty());
    EXPECT_EQ(records.size(), 2u);
    EXPECT_FALSE(conversation->DisplayConnected());
}

TEST_F(Conversation, TheMonitorsDisconnectClosesTheConnectionAndEndsTheConversation) {
    Start();
    Connect();
    // A disconnect for display 1 leaves the conversation running.
    EXPECT_TRUE(Send(Packet("DCon", Le32({1}))).empty()) << "another display's disconnect";
    EXPECT_FALSE(conversation->Finished());
    steps.clear();
    Send(Packet("DCon", Le32({0})));
    // The disconnect of display 0 writes nothing but a close.
    EXPECT_EQ(steps, std::vector<WriteStep::Kind>{WriteStep::Kind::Close});
    EXPECT_TRUE(conversation->Finished());
    // After the end nothing is answered, yet both packets are still recorded, bringing the total
    // to six.
    EXPECT_TRUE(Send(Join({Packet("DPng", Le32({0, 1})), Packet("DIRq")})).empty());
    EXPECT_EQ(records.size(), 6u) << "still recorded";
}

TEST_F(Conversation, NoDeskInfoLeavesTheRequestUnanswered) {
    Start("no-desk-info");
    EXPECT_TRUE(Send(Packet("DIRq")).empty());
    // Without desk info the connect is still answered.
    EXPECT_EQ(Types(Send(monitorside::Conn(480, 320))).front(), "CRsp");
}

TEST_F(Conversation, RefuseAnswersWithCodeTwoAndDrawsNothing) {
    Start("refuse");
    const auto answer = Connect();
    ASSERT_EQ(Types(answer), Strings{"CRsp"});
    EXPECT_EQ(U32(answer[0].bytes, 20), kConnectFailed);
}

TEST_F(Conversation, SilentAfterConnectSaysNothingOnceTheDisplayIsConnected) {
    Start("silent-after-connect");
    EXPECT_EQ(Types(Connect()), Strings{"CRsp"});
    EXPECT_TRUE(
        Send(Join({Packet("DPng", Le32({0, 0})), Packet("DDrw", Le32({0})), monitorside::Touch(0, 20, 60)}))
            .empty());
    // The desk-info request, connect, ping, redraw and touch are all recorded though only the
    // connect was answered.
    EXPECT_EQ(records.size(), 5u);
}

TEST_F(Conversation, StallAfterFramesSendsThatManyFramesThenNothing) {
    // The limit of 2 counts the connect frame and the first redraw; after that even pings go
    // unanswered.
    Start("stall-after-frames:2");
    EXPECT_EQ(Types(Connect()), Concat({{"CRsp"}, kUploads, kFullFrame}));
    // A ping between the two frames is still answered.
    EXPECT_EQ(Types(Send(Packet("DPng", Le32({0, 0})))), Strings{"DPng"});
    EXPECT_EQ(Types(Send(Packet("DDrw", Le32({0})))), kFullFrame);
    EXPECT_TRUE(Send(Packet("DPng", Le32({0, 1}))).empty());
    EXPECT_TRUE(Send(Packet("DDrw", Le32({0}))).empty());
}

TEST_F(Conversation, LazyUploadsWaitToBeAsked) {
    Start("lazy-uploads");
    // With lazy uploads the connect frame comes with no uploads, and each object is sent only when
    // the monitor reports it missing.
    EXPECT_EQ(Types(Connect()), Concat({{"CRsp"}, kFullFrame}));
    EXPECT_EQ(Types(Send(Packet("ImgM", Le32({0, kTileImageId})))), Concat({{"ImgU"}, kFullFrame}));
}

TEST_F(Conversation, ScenarioBatchesComeBeforeEachFullFrameAndAClosingScenarioEndsIt) {
    Start("never-uploaded-ids");
    // This scenario adds one drawing packet of its own before the whole frame.
    EXPECT_EQ(Types(Connect()), Concat({{"CRsp"}, kUploads, {"DGfx"}, kFullFrame}));

    Start("close-mid-packet");
    Send(Packet("DIRq"));
    steps.clear();
    // OnBytes is called directly rather than through Send, because the half-written packet would
    // make the cut report a fault.
    conversation->OnBytes(monitorside::Conn(1024, 768), 0);  // ends half way through a packet
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), WriteStep::Kind::Close);
    EXPECT_TRUE(conversation->Finished());
    EXPECT_TRUE(Send(Packet("DPng", Le32({0, 0}))).empty());
}

}  // namespace
