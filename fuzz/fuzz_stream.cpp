// The bytes a desk sends, split into receives, through the receive loop, the stream cut and the
// dispatcher, with the display in each of its eight states. States 3 and 4 are reached the way a desk
// takes the monitor there (connect, "DIRs"), 6 and 7 by the desk's "CRsp"; 5 is entered directly, with the
// built-in fonts the display made once (making them is most of a run's time otherwise; a "CRsp" in the
// bytes of a state 4 run takes the desk's own road). 0 has no socket, so its bytes go straight to the cut;
// 1 is the state a failed connect leaves with its socket still open; 2 is a connect under way. One display
// serves every run but state 0's, as one window serves connection after connection.
//
// Input: a mode byte, a byte that shapes the receives, then the stream.
//   mode bits 0-2  the state the bytes arrive in
//        bit 3     Vovuvoz Uzezir mode
//        bit 4     the desk says it follows the window's size (auto-size; states 4 to 7)
//        bit 5     the desk has stopped reading: every send the monitor makes would block
//        bit 6     the window changes size while the bytes arrive
//        bit 7     a tap and a key between receives
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "connection/DisplayWnd.h"
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "protocol/ParseReceived.h"

namespace {

constexpr int32_t kSide = 64;

std::string Packet(const char (&type)[5], const std::string& payload) {
    std::string bytes = "KQ7R";
    const uint32_t words[] = {1, static_cast<uint32_t>(16 + payload.size())};
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>(word >> (8 * i)));
    bytes.append(type, 4);
    return bytes + payload;
}

std::string Le32(uint32_t value) {
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>(value >> (8 * i)));
    return bytes;
}

class StreamHarness : public CDisplayWnd, public CDisplayWndPage {
  public:
    StreamHarness() {
        SetLog(&m_log);
        m_pPage = this;
        m_host = std::make_unique<platform::HeadlessWindowHost>(*this, kSide, kSide);
    }
    ~StreamHarness() override { m_host.reset(); }

    // What a connection does not reset goes back to how a fresh window has it.
    void Reset() {
        m_host->Resize(kSide, kSide);
        SetRemoteSize(kSide, kSide, false);
        // The colour table back to black and the frame closed, through the commands themselves.
        std::vector<uint8_t> batch = {2, 0};
        for (int i = 0; i < 256; ++i)
            batch.insert(batch.end(), {1, 4, static_cast<uint8_t>(i), 0, 0, 0});
        batch.insert(batch.end(), {3, 0, 255, 0});
        ProcessGfxCommands(static_cast<uint32_t>(batch.size()), batch.data());
    }
    void EnterConnected() {
        if (!Interpreter().GetSystemFont(0))
            CreateSystemFonts();
        Connection().SetState(STATE_CONNECTED);
    }
    // The receive path without a socket: what state 0 would do with bytes, were any to arrive.
    void ReceiveWithoutSocket(const std::string& bytes) {
        m_received.Append(static_cast<uint32_t>(bytes.size()), bytes.data());
        ParseReceived(
            m_received, [this](CRemoteNetworkPacket& packet) { Connection().DispatchPacket(packet); },
            [this](uint32_t type) { Connection().OnPacketActivity(type); });
    }
    platform::HeadlessWindowHost& Host() { return *m_host; }

    void SetStatusIcon(int32_t) override {}
    void ApplyResizableDisplay() override { SetRemoteSize(kSide, kSide, true); }

  private:
    CLog m_log;
    std::unique_ptr<platform::HeadlessWindowHost> m_host;
    CRemoteNetworkPacket m_received;
};

bool IsAlive(const fake::FakePlatform& platform, const fake::FakeSocket* socket) {
    const auto& sockets = platform.Sockets();
    return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fake::FakePlatform* platform = new fake::FakePlatform;
    static StreamHarness* reused = new StreamHarness;

    FuzzInput input(data, size);
    const uint8_t mode = input.Byte();
    const int32_t state = mode & 7;
    uint32_t step = input.Byte() | 1u;
    const std::vector<uint8_t> stream = input.Rest();

    std::unique_ptr<StreamHarness> fresh;
    StreamHarness* display = reused;
    fake::FakeSocket* desk = nullptr;
    if (state == CRemoteDisplay::STATE_INITIALISING) {
        fresh = std::make_unique<StreamHarness>();
        display = fresh.get();
        display->Reset();
    } else {
        display->Reset();
        display->Connect("127.0.0.1", 8811, "pw", (mode & 8) != 0);
        desk = platform->LastSocket();
        if (desk == nullptr)
            return 0;
        if (mode & 32)
            desk->SetSendLimit(0);
        if (state == CRemoteDisplay::STATE_DISCONNECTED)
            desk->PeerCompleteConnect(10061);
        if (state >= CRemoteDisplay::STATE_GET_DESK_INFO)
            desk->PeerCompleteConnect(0);
        if (state >= CRemoteDisplay::STATE_CONNECTING_DISPLAY)
            desk->PeerSend(
                Packet("DIRs", std::string("\x07\x00", 2) + Le32((mode >> 4) & 1) + "desk" + '\0'));
        if (state == CRemoteDisplay::STATE_CONNECTED)
            display->EnterConnected();
        if (state > CRemoteDisplay::STATE_CONNECTED) {
            const uint32_t code = static_cast<uint32_t>(state - CRemoteDisplay::STATE_CONNECTED + 1);
            desk->PeerSend(Packet("CRsp", Le32(0) + Le32(code) + std::string("\x03\x00", 2)));
        }
        if (display->GetState() != state)
            __builtin_trap();  // the road to the state itself is broken
    }

    // Receives of varying sizes, the clock moving between them.
    size_t pos = 0;
    while (pos < stream.size()) {
        if (desk != nullptr && !(IsAlive(*platform, desk) && desk->IsOpen()))
            break;
        const size_t chunk =
            std::min<size_t>(stream.size() - pos, 1 + (step % 97) * (step % 7 == 0 ? 64 : 1));
        const std::string bytes(reinterpret_cast<const char*>(stream.data() + pos), chunk);
        if (desk != nullptr)
            desk->PeerSend(bytes);
        else
            display->ReceiveWithoutSocket(bytes);
        pos += chunk;
        step = step * 1103515245u + 12345u;
        if ((mode & 64) && step % 5 == 0)
            display->Host().Resize(16 + static_cast<int32_t>(step >> 8) % 80,
                                   16 + static_cast<int32_t>(step >> 16) % 80);
        if ((mode & 128) && step % 3 == 0) {
            const int32_t x = static_cast<int32_t>(step >> 8) % kSide,
                          y = static_cast<int32_t>(step >> 16) % kSide;
            display->OnLButtonDown(x, y);
            display->OnMouseMove(y, x);
            display->OnLButtonUp(y, x);
            platform::KeyMessage key;
            key.kind = (step >> 7) & 1 ? platform::KeyMessageKind::Char : platform::KeyMessageKind::KeyDown;
            key.code = static_cast<uint8_t>(step >> 24);
            display->PreTranslateKey(key);
        }
        platform->Advance(step % 300);
    }
    platform->Advance(25000);  // ticks, pings and time-outs on whatever state the bytes left
    return 0;
}
