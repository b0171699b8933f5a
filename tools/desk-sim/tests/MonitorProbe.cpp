// Scratch probe: the simulator's conversation against the monitor core on the fake platform; writes a PPM.
#include <cstdio>
#include <memory>
#include <string>

#include "DeskConversation.h"
#include "FakePlatform.h"
#include "Scenario.h"
#include "connection/DisplayWnd.h"
#include "platform/Window.h"
#include "protocol/Log.h"

namespace {
// The hooks the display calls for status icons and resizable-display requests do nothing here.
class Page : public CDisplayWndPage {
  public:
    explicit Page(CRemoteDisplay& d) : d_(d) {}
    void SetStatusIcon(int32_t) override {}
    void ApplyResizableDisplay() override {}
    CRemoteDisplay& d_;
};

// A FakePlatform whose socket drivers are wrapped so every byte the monitor sends is also appended
// to sent, from which main forwards it to the simulated desk.
struct Recorder : public fake::FakePlatform {
    struct Driver : platform::SocketDriver {
        Driver(std::unique_ptr<platform::SocketDriver> in, std::string* out)
            : in_(std::move(in)), out_(out) {}
        bool Open(platform::SocketType t) override { return in_->Open(t); }
        bool SetReuseAddress() override { return in_->SetReuseAddress(); }
        bool SetBroadcast() override { return in_->SetBroadcast(); }
        bool Bind(uint16_t p, const std::string& a) override { return in_->Bind(p, a); }
        bool Connect(const std::string& h, uint16_t p) override { return in_->Connect(h, p); }
        // Only the count the inner driver reports as sent is recorded. A partial send records just
        // its accepted prefix, and a zero or negative result records nothing.
        int Send(const void* d, int c) override {
            int s = in_->Send(d, c);
            if (s > 0)
                out_->append(static_cast<const char*>(d), s);
            return s;
        }
        int SendTo(const void* d, int c, const std::string& a, uint16_t p) override {
            return in_->SendTo(d, c, a, p);
        }
        int Receive(void* b, int c) override { return in_->Receive(b, c); }
        int ReceiveFrom(void* b, int c, std::string& a, uint16_t& p) override {
            return in_->ReceiveFrom(b, c, a, p);
        }
        void Close() override { in_->Close(); }
        int LastError() const override { return in_->LastError(); }
        void SetLastError(int e) override { in_->SetLastError(e); }
        uint16_t LocalPort() const override { return in_->LocalPort(); }
        bool IsOpen() const override { return in_->IsOpen(); }
        std::unique_ptr<platform::SocketDriver> in_;
        std::string* out_;
    };
    // Every driver created writes into the same sent string, so bytes from successive sockets pile
    // up in one buffer.
    std::unique_ptr<platform::SocketDriver> CreateSocketDriver(platform::SocketEvents& e) override {
        return std::make_unique<Driver>(FakePlatform::CreateSocketDriver(e), &sent);
    }
    std::string sent;
};

// Collects the desk's writes in pending for the pump to deliver, appending each step's bytes
// whatever its kind; records and notes go to stderr.
struct Out : desksim::ConversationOutput {
    std::string pending;
    void Write(desksim::WriteStep s) override { pending.append(s.bytes.begin(), s.bytes.end()); }
    void Record(const std::string& l) override { std::fprintf(stderr, "%s\n", l.c_str()); }
    void Note(const std::string& t) override { std::fprintf(stderr, "note: %s\n", t.c_str()); }
};
}  // namespace

// Arguments are all optional and positional: width, height, output path and scenario name. Any
// fifth argument turns on the scripted input.
int main(int argc, char** argv) {
    const int w = argc > 1 ? std::atoi(argv[1]) : 1024;
    const int h = argc > 2 ? std::atoi(argv[2]) : 768;
    const char* path = argc > 3 ? argv[3] : "/tmp/probe.ppm";
    Recorder platform;
    CLog log;
    CDisplayWnd display;
    Page page(display);
    display.SetLog(&log);
    display.m_pPage = &page;
    auto host = std::make_unique<platform::HeadlessWindowHost>(display, w, h);
    display.SetRemoteSize(w, h, false);
    std::string error;
    auto scenario = desksim::MakeScenario(argc > 4 ? argv[4] : "normal", error);
    Out out;
    desksim::DeskConversation conversation({"FOH Desk 1", "", false}, *scenario, out, 1);
    // Connects the display, then has the fake peer complete the connect with code 0 so the monitor
    // goes on to its first writes.
    display.Connect("127.0.0.1", 8811, "", false);
    platform.LastSocket()->PeerCompleteConnect(0);
    // Offset into platform.sent of the bytes already handed to the conversation, so each round
    // forwards only what is new.
    size_t taken = 0;
    // Each call runs 20 rounds of 10 ms of virtual time, 200 ms in all. Each round forwards new
    // monitor bytes to the desk with a time of 0, then sends the desk's pending reply to the
    // monitor, then advances the clock.
    auto pumpOnce = [&] {
        for (int round = 0; round < 20; ++round) {
            if (taken < platform.sent.size()) {
                std::string chunk = platform.sent.substr(taken);
                taken = platform.sent.size();
                conversation.OnBytes({reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()}, 0);
            }
            if (!out.pending.empty()) {
                std::string p;
                // Swapping leaves pending empty, so the same bytes are not sent again in the next
                // round.
                p.swap(out.pending);
                platform.LastSocket()->PeerSend(p);
            }
            platform.Advance(10);
        }
    };
    pumpOnce();
    // Some input: press and release a button, drag fader, type text.
    if (argc > 5) {
        const auto& layout = conversation.Screen()->Layout();
        // Button 0 is pressed and released twice, button 3 once, and button 6 is pressed with no
        // release. Each touch lands 5 pixels inside the button's top-left corner and is followed
        // by a pump so the desk can answer.
        auto g = layout.buttons[0];
        display.OnLButtonDown(g.left + 5, g.top + 5);
        pumpOnce();
        display.OnLButtonUp(g.left + 5, g.top + 5);
        pumpOnce();
        display.OnLButtonDown(g.left + 5, g.top + 5);
        pumpOnce();
        display.OnLButtonUp(g.left + 5, g.top + 5);
        pumpOnce();
        auto b = layout.buttons[3];
        display.OnLButtonDown(b.left + 5, b.top + 5);
        pumpOnce();
        display.OnLButtonUp(b.left + 5, b.top + 5);
        pumpOnce();
        auto b2 = layout.buttons[6];
        display.OnLButtonDown(b2.left + 5, b2.top + 5);
        pumpOnce();
        auto f = layout.faders[2];
        // Presses fader 2 at the horizontal middle of its strip, at the knob position the layout
        // gives for level 20.
        display.OnLButtonDown((f.strip.left + f.strip.right) / 2, f.KnobCentre(20));
        pumpOnce();
        for (const char* c = "GO 1 THRU 5 @ FULL"; *c; ++c) {
            platform::KeyMessage m{};
            m.kind = platform::KeyMessageKind::Char;
            m.code = static_cast<uint32_t>(*c);
            // Each character goes in as a Char key message; the single pump after the loop carries
            // them all to the desk.
            display.PreTranslateKey(m);
        }
        pumpOnce();
    }
    std::fprintf(stderr, "%s\n", log.GetText().c_str());
    const platform::Bitmap& px = host->ClientPixels();
    FILE* f = std::fopen(path, "wb");
    // Writes a binary PPM: the P6 header gives width, height and a maximum channel value of 255,
    // followed by three bytes per pixel, row by row.
    std::fprintf(f, "P6\n%d %d\n255\n", px.Width(), px.Height());
    for (int y = 0; y < px.Height(); ++y)
        for (int x = 0; x < px.Width(); ++x) {
            // Pixels are 0xAARRGGBB words; the shifts and casts keep red, green and blue and drop
            // alpha.
            uint32_t p = px.PixelAt(x, y);
            unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                    static_cast<unsigned char>(p)};
            std::fwrite(rgb, 1, 3, f);
        }
    std::fclose(f);
}
