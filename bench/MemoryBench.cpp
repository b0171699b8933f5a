// Memory over many connections: each cycle connects the display window to a scripted desk on the fake
// backend, takes 20 raw RGBA uploads of 512 × 512 (with transparency, so each keeps a colour and a mask
// surface), draws a frame that tiles them, and disconnects. Resident memory after the last cycle should
// equal what it was after the first: whatever a connection leaves behind grows it.
//
// The 3-cycle run is the one to hand valgrind (--benchmark_filter=BM_ConnectCycles/3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchInputs.h"
#include "FakePlatform.h"
#include "connection/RemoteDisplay.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "render/RemoteImageManager.h"

namespace {

constexpr int kImagesPerCycle = 20;
// Each upload carries 512 × 512 × 4 = 1 048 576 bytes of RGBA, so a cycle sends 20 MiB of pixels.
constexpr int32_t kImageSide = 512;

// Writes each word as four little-endian bytes, low byte first: 0x0102 becomes 02 01 00 00.
std::vector<uint8_t> Payload(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> out;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return out;
}

std::vector<uint8_t> DeskInfo() {
    // Remote value 7, no flags, the desk's text.
    static constexpr char kPayload[] =
        "\x07\x00\x00\x00\x00\x00"
        "bench desk";
    // sizeof counts the literal's closing zero, so the payload ends with a zero byte after the
    // text.
    return bench::Packet("DIRs", std::vector<uint8_t>(kPayload, kPayload + sizeof kPayload));
}

std::vector<uint8_t> Upload(uint32_t id, const std::vector<uint8_t>& pixels) {
    // Words in order are 0, the image id, the pixel byte count, width, height and 1, followed by
    // the pixels.
    std::vector<uint8_t> payload =
        Payload({0, id, static_cast<uint32_t>(pixels.size()), kImageSide, kImageSide, 1});
    payload.insert(payload.end(), pixels.begin(), pixels.end());
    return bench::Packet("ImgU", payload);
}

std::vector<uint8_t> TilingFrame() {
    bench::GfxStream frame;
    frame.Begin();
    // Each image goes into a 256 × 128 cell at ((id % 4) × 256, (id / 4) × 128): id 1 at (256, 0),
    // id 4 at (0, 128), id 20 at (0, 640), whose bottom edge is row 768.
    for (uint32_t id = 1; id <= kImagesPerCycle; ++id)
        frame.Tile(id, 0, 0, static_cast<uint16_t>((id % 4) * 256), static_cast<uint16_t>((id / 4) * 128),
                   256, 128);
    frame.End().Stop();
    // The DGfx payload is a zero word, a zero byte, the command stream's length as a u32, then the
    // stream.
    std::vector<uint8_t> payload = Payload({0});
    payload.push_back(0);
    const std::vector<uint8_t> rest = Payload({static_cast<uint32_t>(frame.Bytes().size())});
    payload.insert(payload.end(), rest.begin(), rest.end());
    payload.insert(payload.end(), frame.Bytes().begin(), frame.Bytes().end());
    return bench::Packet("DGfx", payload);
}

// Resident set size of this process in bytes.
double ResidentBytes() {
    // Second field of the Linux statm file is the resident page count; failing to open or parse
    // returns 0, which reads as no memory rather than an error.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &size, &resident);
    std::fclose(statm);
    // Pages times the page size gives bytes, e.g. 25 000 pages × 4096 = 102 400 000.
    return read == 2 ? static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) : 0;
}

class CycleDisplay : public CRemoteDisplay {
  public:
    // Lets the benchmark check the image store's count after uploads and after the disconnect.
    size_t StoredImages() const { return ImageManager().GetImageCount(); }
};

void BM_ConnectCycles(benchmark::State& state) {
    const int cycles = static_cast<int>(state.range(0));
    // Pixels and packets are built once before the loop, so they are already resident when the
    // first reading is taken.
    const std::vector<uint8_t> pixels = bench::RgbaPicture(kImageSide, kImageSide, 5);
    std::vector<std::vector<uint8_t>> uploads;
    for (uint32_t id = 1; id <= kImagesPerCycle; ++id)
        uploads.push_back(Upload(id, pixels));
    const std::vector<uint8_t> deskInfo = DeskInfo();
    const std::vector<uint8_t> connected = bench::Packet("CRsp", Payload({0, 1}));
    const std::vector<uint8_t> frame = TilingFrame();

    for (auto _ : state) {
        // Platform, log, display and window host live for the whole iteration, so between readings
        // only what a connection leaves behind can change resident memory.
        fake::FakePlatform platform;
        CLog log;
        CycleDisplay display;
        display.SetLog(&log);
        display.SetRemoteSize(bench::kScreenWidth, bench::kScreenHeight, false);
        platform::HeadlessWindowHost host(display, bench::kScreenWidth, bench::kScreenHeight);
        double afterFirst = 0, afterLast = 0;
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            // The same display reconnects each cycle; the fake desk then replies in order:
            // completion of the connect, desk info, then the connect response.
            display.Connect("127.0.0.1", 8811, "", false);
            fake::FakeSocket& desk = *platform.LastSocket();
            desk.PeerCompleteConnect(0);
            desk.PeerSend(deskInfo);
            desk.PeerSend(connected);
            if (display.GetState() != CRemoteDisplay::STATE_CONNECTED) {
                state.SkipWithError("the display did not connect");
                return;
            }
            // All 20 uploads must be stored before the frame, because the frame tiles every id.
            for (const std::vector<uint8_t>& upload : uploads)
                desk.PeerSend(upload);
            if (display.StoredImages() != kImagesPerCycle) {
                state.SkipWithError("an upload was refused");
                return;
            }
            const uint64_t shown = display.GetFramesShown();
            desk.PeerSend(frame);
            if (display.GetFramesShown() != shown + 1) {
                state.SkipWithError("the frame was not shown");
                return;
            }
            platform.Advance(1000);
            display.Disconnect(false, "User Disconnected");
            // The disconnect must empty the store; images left here are the kind of growth this
            // benchmark looks for.
            if (display.StoredImages() != 0) {
                state.SkipWithError("the store kept images after the disconnect");
                return;
            }
            // The first reading comes after the first cycle's disconnect, so one-time allocations
            // stay out of the growth; 50 cycles each leaving 1 MiB would show about 49 MiB.
            if (cycle == 1)
                afterFirst = ResidentBytes();
            afterLast = ResidentBytes();
        }
        state.counters["rss_after_first_MiB"] = afterFirst / (1024.0 * 1024.0);
        state.counters["rss_after_last_MiB"] = afterLast / (1024.0 * 1024.0);
        state.counters["rss_growth_MiB"] = (afterLast - afterFirst) / (1024.0 * 1024.0);
    }
}
// Iterations(1) runs each cycle count once; the cycle loop inside does the repetition.
BENCHMARK(BM_ConnectCycles)->Arg(50)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
