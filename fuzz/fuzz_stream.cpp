// The bytes a desk sends, split into receives, through the receive loop, the stream cut and the
// dispatcher, with the display in any of its states.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "connection/DisplayWnd.h"
#include "platform/Window.h"
#include "protocol/Log.h"

namespace {

bool IsAlive(const fake::FakePlatform& platform, const fake::FakeSocket* socket) {
    const auto& sockets = platform.Sockets();
    return std::find(sockets.begin(), sockets.end(), socket) != sockets.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fake::FakePlatform platform;
    CLog log;
    CDisplayWnd display;
    display.SetLog(&log);
    platform::HeadlessWindowHost host(display, 64, 64);
    display.SetRemoteSize(64, 64, false);

    FuzzInput input(data, size);
    const int32_t state = input.Byte() % 8;
    const uint32_t chunkSeed = input.Byte();
    display.Connect("127.0.0.1", 8811, "pw", (chunkSeed & 0x80) != 0);
    fake::FakeSocket* desk = platform.LastSocket();
    if (desk == nullptr) return 0;
    desk->PeerCompleteConnect(0);
    display.SetState(state);

    // Receives of varying sizes, with the clock moving between them.
    std::vector<uint8_t> stream = input.Rest();
    size_t pos = 0;
    uint32_t step = chunkSeed | 1;
    while (pos < stream.size() && IsAlive(platform, desk) && desk->IsOpen()) {
        const size_t chunk = std::min<size_t>(stream.size() - pos, 1 + (step % 97) * (step % 7 == 0 ? 64 : 1));
        desk->PeerSend(std::string(reinterpret_cast<const char*>(stream.data() + pos), chunk));
        pos += chunk;
        step = step * 1103515245u + 12345u;
        platform.Advance(step % 300);
    }
    platform.Advance(25000);  // ticks, pings and time-outs on whatever state the bytes left
    return 0;
}
