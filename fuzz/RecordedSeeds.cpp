// Writes starting inputs for the fuzz targets out of what the desk simulator really sends: every scenario's
// whole conversation with the monitor's own display window (on the fake platform, with taps and typing),
// and the batches, uploads and locates in it, each in the layout its target reads. Also a profile written
// by the program's own save functions.
//
// Usage: record_seeds FOLDER   (writes FOLDER/<target>/<name>)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeskConversation.h"
#include "DeskPackets.h"
#include "FakePlatform.h"
#include "Scenario.h"
#include "connection/DisplayWnd.h"
#include "discovery/ManualEntries.h"
#include "discovery/RemoteListener.h"
#include "layout/XLMPlacement.h"
#include "platform/Keyboard.h"
#include "platform/Profile.h"
#include "platform/Window.h"
#include "protocol/Log.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// libFuzzer's -max_len in scripts/fuzz; longer seeds would be cut anyway.
constexpr size_t kMaxSeed = 65000;

// Collects seeds under one root folder, with one subfolder per fuzz target, and counts how many
// each target received so main can print the totals at the end.
class SeedFolder {
  public:
    explicit SeedFolder(fs::path root) : m_root(std::move(root)) {}
    void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
        const fs::path folder = m_root / target;
        fs::create_directories(folder);
        // An ofstream opened without append mode truncates, so writing a seed under a name already
        // used replaces the earlier file.
        std::ofstream file(folder / name, std::ios::binary);
        // Inputs longer than kMaxSeed are cut, so a 70000-byte recorded stream is saved as its
        // first 65000 bytes; the target's count still rises by one.
        const size_t size = std::min(bytes.size(), kMaxSeed);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        ++m_count[target];
    }
    const std::map<std::string, int>& Counts() const { return m_count; }

  private:
    fs::path m_root;
    std::map<std::string, int> m_count;
};

// Concatenates the parts in order; it is used to put a target's control bytes in front of a
// recorded payload.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Reads a little-endian 32-bit word, so the caller must leave four bytes from at. The top byte is
// widened to uint32_t before its shift by 24, so it is never shifted into the sign bit of an int.
uint32_t Word(const Bytes& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// One packet cut from the stream: its four-character type from offset 12 and all its bytes,
// including the 16-byte header.
struct DeskPacket {
    std::string type;
    Bytes bytes;
    size_t end = 0;  // offset just past it in the stream
};

// The well-formed packets of a stream, skipping whatever is not one.
std::vector<DeskPacket> Cut(const Bytes& stream) {
    std::vector<DeskPacket> packets;
    size_t at = 0;
    // A header is 16 bytes: the magic at 0, a word that must be 1 at 4, the total length at 8 and
    // the type at 12. The loop condition keeps all four reads inside the stream.
    while (at + 16 <= stream.size()) {
        const uint32_t length = Word(stream, at + 8);
        // A failed check moves the scan on by one byte, so the scan finds the next magic again. A
        // length under 16, or one past the stream's end (such as 40 with 30 bytes left), is
        // refused.
        if (std::string(stream.begin() + at, stream.begin() + at + 4) != "KQ7R" ||
            Word(stream, at + 4) != 1 || length < 16 || length > stream.size() - at) {
            ++at;
            continue;
        }
        DeskPacket packet;
        packet.type.assign(stream.begin() + at + 12, stream.begin() + at + 16);
        packet.bytes.assign(stream.begin() + at, stream.begin() + at + length);
        packet.end = at + length;
        packets.push_back(std::move(packet));
        // A good packet is skipped whole, so bytes inside it are never read as a header.
        at += length;
    }
    return packets;
}

// One scenario's desk against the monitor's display window, as in the simulator's round-trip tests,
// with every byte the desk wrote kept in order.
class RecordedConversation : public desksim::ConversationOutput, public CDisplayWndPage {
  public:
    // Wires the display to this page and its own log and gives it a headless window of the given
    // size. A window narrower than 500 passes true as Connect's last argument. The fake socket
    // then completes the connect, and 1500 ms are pumped before any input is given.
    RecordedConversation(const desksim::Scenario& scenario, int width, int height, bool resizable)
        : m_conversation({"Recorded Desk", "", resizable}, scenario, *this, 1) {
        m_display.SetLog(&m_log);
        m_display.m_pPage = this;
        m_host = std::make_unique<platform::HeadlessWindowHost>(m_display, width, height);
        m_display.SetRemoteSize(width, height, false);
        m_display.Connect("127.0.0.1", 8811, "", width < 500);
        m_platform.LastSocket()->PeerCompleteConnect(0);
        Pump(1500);
    }
    // Disconnects while the host still exists, then releases the host before the members are
    // destroyed.
    ~RecordedConversation() override {
        m_display.Disconnect(true, "recorded");
        m_host.reset();
    }

    // A press, a drag 20 pixels down and a release, with 50 ms of fake time after each step so the
    // desk's answers arrive before the next step.
    void Tap(int x, int y) {
        m_display.OnLButtonDown(x, y);
        Pump(50);
        m_display.OnMouseMove(x, y + 20);
        Pump(50);
        m_display.OnLButtonUp(x, y + 20);
        Pump(50);
    }
    // Each character goes in as a Char key message with 20 ms pumped after it, so "Go 5\r" takes
    // 100 ms.
    void Type(const std::string& text) {
        for (char c : text) {
            platform::KeyMessage message;
            message.kind = platform::KeyMessageKind::Char;
            message.code = static_cast<uint8_t>(c);
            m_display.PreTranslateKey(message);
            Pump(20);
        }
    }
    // The 800 ms after the new window size give the exchange that follows it time to run.
    void Resize(int width, int height) {
        m_host->Resize(width, height);
        Pump(800);
    }
    // Advances fake time in 10 ms steps, so Pump(50) runs five steps. In each step the display's
    // output goes to the desk conversation, and the write steps queued in answer are applied.
    // Bytes are recorded in m_stream and passed to the display through the socket until a Close or
    // Reset step arrives.
    void Pump(uint64_t ms) {
        for (uint64_t elapsed = 0; elapsed < ms; elapsed += 10) {
            fake::FakeSocket* socket = m_platform.LastSocket();
            if (socket != nullptr) {
                const std::string sent = socket->TakeSent();
                if (!sent.empty()) {
                    m_conversation.OnBytes({reinterpret_cast<const uint8_t*>(sent.data()), sent.size()},
                                           m_platform.NowMs());
                }
                // The queue is drained in order within one step, so the display receives the
                // desk's answers in the order they were written.
                while (!m_steps.empty() && socket != nullptr) {
                    desksim::WriteStep step = std::move(m_steps.front());
                    m_steps.erase(m_steps.begin());
                    // After a Close or Reset, bytes are neither recorded nor sent, so the stream
                    // holds only what the display received.
                    if (step.kind == desksim::WriteStep::Kind::Bytes && !m_ended) {
                        m_stream.insert(m_stream.end(), step.bytes.begin(), step.bytes.end());
                        socket->PeerSend(step.bytes);
                    } else if (step.kind == desksim::WriteStep::Kind::Close ||
                               step.kind == desksim::WriteStep::Kind::Reset) {
                        m_ended = true;
                    }
                }
            }
            // Fake time moves only here, between the exchanges of a step.
            m_platform.Advance(10);
        }
    }

    const Bytes& Stream() const { return m_stream; }
    const CRemoteDisplay& Display() const { return m_display; }

    // The conversation writes through here; its steps are only queued, and Pump applies them.
    void Write(desksim::WriteStep step) override { m_steps.push_back(std::move(step)); }
    // Record, Note and the status icon play no part in the seeds, so they are ignored.
    void Record(const std::string&) override {}
    void Note(const std::string&) override {}
    void SetStatusIcon(int32_t) override {}
    // The display switches to following its window: a size of 0 × 0 with auto-size on.
    void ApplyResizableDisplay() override { m_display.SetRemoteSize(0, 0, true); }

  private:
    // Declared first, so the fake platform is constructed before the display and the conversation
    // and destroyed after them.
    fake::FakePlatform m_platform;
    CLog m_log;
    CDisplayWnd m_display;
    std::unique_ptr<platform::HeadlessWindowHost> m_host;
    desksim::DeskConversation m_conversation;
    std::vector<desksim::WriteStep> m_steps;
    // Every byte the desk sent to the display, in order; all stream and payload seeds are cut from
    // it.
    Bytes m_stream;
    bool m_ended = false;
};

// Stream seeds: the whole conversation arriving in state 3 (the stream itself carries the desk's
// answers), and what follows the connect response in each state after it.
void WriteStreamSeeds(SeedFolder& seeds, const std::string& name, const Bytes& stream) {
    // The second control byte of each stream seed, rotated through these four values.
    static const uint8_t kShapes[] = {0x01, 0x11, 0x80, 0x2b};
    const std::vector<DeskPacket> packets = Cut(stream);
    // This is the offset just past the first CRsp packet. It stays 0 when there is none, and then
    // only the whole-stream seed is written.
    size_t afterConnect = 0;
    for (const DeskPacket& packet : packets) {
        if (packet.type == "CRsp") {
            afterConnect = packet.end;
            break;
        }
    }
    int variant = 0;
    // The whole-stream seed starts with the control bytes 3 and kShapes[0].
    seeds.Write("stream", name + "-whole", Join({{0x03, kShapes[variant++ % 4]}, stream}));
    if (afterConnect == 0)
        return;
    // Each mode seed pairs its mode byte with the next kShapes value. The mode is named in
    // decimal, so 0x45 gives "-mode69".
    const Bytes rest(stream.begin() + static_cast<std::ptrdiff_t>(afterConnect), stream.end());
    // Connected, then also with the window resizing, taps and keys, and a desk that stopped reading.
    for (uint8_t mode : {0x05, 0x45, 0x85, 0x25, 0x1d, 0x06, 0x07, 0x04, 0x02, 0x01, 0x00})
        seeds.Write("stream", name + "-mode" + std::to_string(mode),
                    Join({{mode, kShapes[variant++ % 4]}, rest}));
}

// Makes one seed per packet of a known type for that type's decoder target, without the 16-byte
// header. index counts every packet, skipped ones included, and is already incremented when it
// fills a control byte. The first packet is named "-0" but uses 1.
void WritePayloadSeeds(SeedFolder& seeds, const std::string& name, const Bytes& stream) {
    int index = 0;
    for (const DeskPacket& packet : Cut(stream)) {
        const std::string seedName = name + "-" + std::to_string(index++);
        const Bytes payload(packet.bytes.begin() + 16, packet.bytes.end());
        if (packet.type == "DGfx" && payload.size() >= 9) {
            // The first 9 payload bytes are dropped; fuzz_gfx reads the leading byte, index % 3,
            // as its layout choice.
            const Bytes commands(payload.begin() + 9, payload.end());
            seeds.Write("gfx", seedName, Join({{static_cast<uint8_t>(index % 3)}, commands}));
        } else if (packet.type == "BmpU" && payload.size() >= 16) {
            // The bmp target reads an id byte, then a flag from the low bit, then the file. Here
            // the flag is bit 0 of the word at 12.
            seeds.Write("bmp", seedName,
                        Join({{static_cast<uint8_t>(index % 4), static_cast<uint8_t>(Word(payload, 12) & 1u)},
                              Bytes(payload.begin() + 16, payload.end())}));
        } else if (packet.type == "ImgU" && payload.size() >= 24) {
            const uint32_t width = Word(payload, 12), height = Word(payload, 16);
            // The raw target reads each side as a byte minus 2, so sides are stored plus 2 and
            // kept only if that fits: 40 × 30 becomes 42 and 32.
            if (width + 2 <= 255 && height + 2 <= 255) {
                seeds.Write("raw", seedName,
                            Join({{0, static_cast<uint8_t>(width + 2), static_cast<uint8_t>(height + 2),
                                   static_cast<uint8_t>(Word(payload, 20) & 1u)},
                                  Bytes(payload.begin() + 24, payload.end())}));
            }
        } else if (packet.type == "ImgC" && payload.size() >= 20) {
            // The spectrum target reads 16-bit sides minus 8, stored low byte first, and a type
            // byte taken here from the word at 8. No payload follows, because the target reads
            // none.
            const uint32_t width = Word(payload, 12) + 8, height = Word(payload, 16) + 8;
            if (width <= 0xFFFF && height <= 0xFFFF) {
                seeds.Write("spectrum", seedName,
                            {0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                             static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8),
                             static_cast<uint8_t>(Word(payload, 8))});
            }
        } else if (packet.type == "FntU" && payload.size() >= 16) {
            // A font seed is an id byte followed by the payload after its first 16 bytes.
            seeds.Write(
                "font", seedName,
                Join({{static_cast<uint8_t>(index % 4)}, Bytes(payload.begin() + 16, payload.end())}));
        }
    }
}

// An unknown scenario name ends the run with status 1. Only normal at widths over 500 is
// resizable. The session taps twice, types, resizes where it can and pumps 2.5 s more before seeds
// are cut.
void RecordScenario(SeedFolder& seeds, const std::string& scenarioName, int width, int height) {
    std::string error;
    const std::unique_ptr<desksim::Scenario> scenario = desksim::MakeScenario(scenarioName, error);
    if (!scenario) {
        std::fprintf(stderr, "record_seeds: %s\n", error.c_str());
        std::exit(1);
    }
    const bool resizable = scenarioName == "normal" && width > 500;
    RecordedConversation conversation(*scenario, width, height, resizable);
    conversation.Tap(width / 6, height / 3);
    conversation.Tap(width / 2, height / 2);
    conversation.Type("Go 5\r");
    if (resizable)
        conversation.Resize(width - 100, height - 60);
    conversation.Pump(2500);
    // Names drop any ":parameter" and add the width, so trickled-upload:5 at 480 becomes
    // "trickled-upload-480".
    const std::string name = scenarioName.substr(0, scenarioName.find(':')) + "-" + std::to_string(width);
    WriteStreamSeeds(seeds, name, conversation.Stream());
    if (scenarioName == "normal" || scenarioName == "bad-gfx" || scenarioName == "never-uploaded-ids")
        WritePayloadSeeds(seeds, name, conversation.Stream());
}

// Each datagram gets three bytes for fuzz_locate in front: a sender choice, then a port read low
// byte first as 0x7122. index runs on across scenarios, and names keep 11 characters, so
// locate-flood:3 gives "locate-floo-N".
void WriteLocateSeeds(SeedFolder& seeds) {
    const desksim::LocateInfo info{"Recorded Desk", true, 8811};
    int index = 0;
    for (const char* scenarioName : {"normal", "locate-flood:3", "long-locate-name"}) {
        std::string error;
        const std::unique_ptr<desksim::Scenario> scenario = desksim::MakeScenario(scenarioName, error);
        for (const Bytes& datagram : scenario->LocateDatagrams(info)) {
            seeds.Write("locate", std::string(scenarioName).substr(0, 11) + "-" + std::to_string(index),
                        Join({{static_cast<uint8_t>(index), 0x22, 0x71}, datagram}));
            ++index;
        }
    }
}

// A profile as the program writes it: three manual desks, one removed again, and a window placement.
void WriteProfileSeeds(SeedFolder& seeds, const fs::path& scratch) {
    // Any old file is removed first. The profile is saved twice, the second time after the middle
    // desk was removed, so the seed shows a save over an earlier save. The file is removed again
    // after it is read.
    fake::FakePlatform platform;
    const fs::path path = scratch / "recorded-profile.INI";
    fs::remove(path);
    platform::Profile profile(path.string());
    CRemoteListener listener(0);
    listener.AddManualDesk("FOH", "127.0.0.2", 8811, 8811, 0);
    CRemoteListenerDesk* middle = listener.AddManualDesk("Stage Left", "stage-left.local", 9000, 9000, 1);
    listener.AddManualDesk("Spare", "127.0.0.3", 8811, 8811, 1);
    SaveManualEntries(profile, listener);
    layout::SavePlacement(profile, "Orvan Remote Monitor", platform::Rect{40, 30, 1100, 860});
    listener.RemoveManualDesk(middle);
    SaveManualEntries(profile, listener);
    std::ifstream file(path, std::ios::binary);
    const Bytes text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    seeds.Write("profile", "saved", text);
    fs::remove(path);
}

}  // namespace

// A wrong argument count exits with 2. Non-locate scenarios are recorded at 64 × 64 and 480 × 320,
// and normal is also recorded at 1024 × 768. Locate and profile seeds follow; the profile's
// scratch file is made in the seed folder itself.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: record_seeds FOLDER\n");
        return 2;
    }
    const fs::path root = argv[1];
    SeedFolder seeds(root);
    for (const desksim::ScenarioEntry& entry : desksim::ScenarioCatalogue()) {
        const std::string name(entry.name);
        // rfind from position 0 is a prefix test, so names starting with "locate" are skipped here
        // and handled by WriteLocateSeeds.
        if (name.rfind("locate", 0) == 0 || name == "long-locate-name")
            continue;
        // The trickle is about time, not bytes, so a short pause gives the same bytes faster; a few frames
        // of a flood show its shape.
        const std::string scenarioText = name == "trickled-upload"    ? "trickled-upload:5"
                                 : name == "missing-id-flood" ? "missing-id-flood:20"
                                                              : name;
        RecordScenario(seeds, scenarioText, 64, 64);
        RecordScenario(seeds, scenarioText, 480, 320);
    }
    RecordScenario(seeds, "normal", 1024, 768);
    WriteLocateSeeds(seeds);
    WriteProfileSeeds(seeds, root);
    for (const auto& [target, count] : seeds.Counts())
        std::printf("%s: %d recorded seeds\n", target.c_str(), count);
    return 0;
}
