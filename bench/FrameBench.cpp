// The graphics interpreter on a standard console frame at 1024 × 768 (BenchInputs.h says what it draws).
// The report divides its time by bench_drawing's Memcpy, one copy of the whole surface.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchInputs.h"
#include "FakePlatform.h"
#include "connection/RemoteDisplay.h"
#include "platform/DrawContext.h"
#include "platform/Window.h"
#include "render/OffscreenMemDC.h"
#include "render/RemoteImageManager.h"

namespace {

using bench::StandardFrameParts;

using BenchDisplay = CRemoteDisplay;

// A display window with its surface made, the built-in fonts made as on a display connection, and the
// icons, pictures and font of the standard frame in its store. By default the window is the desk screen's
// size in Actual Pixels; Fit to Window frames are shown in a window of another size.
class FrameSetup {
  public:
    explicit FrameSetup(platform::Size window = {bench::kScreenWidth, bench::kScreenHeight},
                        ScaleMode mode = ScaleMode::ActualPixels) {
        display.SetRemoteSize(bench::kScreenWidth, bench::kScreenHeight, false);
        display.SetScaleMode(mode);
        host = std::make_unique<platform::HeadlessWindowHost>(display, window.width, window.height);
        display.CreateSystemFonts();
        platform::DrawContext dc(display.GetDC());
        CRemoteImageManager& store = display.ImageManager();
        const std::vector<uint8_t> icon =
            bench::RgbaPicture(StandardFrameParts::kTileSide, StandardFrameParts::kTileSide, 11);
        for (uint32_t id : StandardFrameParts::kTileImageIds)
            store.UploadImage(dc, id, icon.data(), icon.size(), StandardFrameParts::kTileSide,
                              StandardFrameParts::kTileSide, CRemoteImageManager::UPLOAD_FLAG_ALPHA);
        const std::vector<uint8_t> picture =
            bench::RgbaPicture(StandardFrameParts::kStretchWidth, StandardFrameParts::kStretchHeight, 13);
        for (uint32_t id : StandardFrameParts::kStretchImageIds)
            store.UploadImage(dc, id, picture.data(), picture.size(), StandardFrameParts::kStretchWidth,
                              StandardFrameParts::kStretchHeight, CRemoteImageManager::UPLOAD_FLAG_ALPHA);
        const std::vector<uint8_t> font = bench::FontBlock(StandardFrameParts::kFontHeight);
        store.UploadFont(StandardFrameParts::kFontId, font.data(), font.size());
        const std::vector<uint8_t> palette = bench::PaletteFrame();
        display.ProcessGfxCommands(static_cast<uint32_t>(palette.size()), palette.data());
    }

    // Why the frame would measure less than it claims, or nothing when it is all there.
    const char* Missing() const {
        if (!display.GetSurface())
            return "no surface";
        for (int slot : {0, 1, 2, 6, 7})
            if (!display.Interpreter().GetSystemFont(slot))
                return "no built-in font (is fonts-ipafont-gothic installed?)";
        for (uint32_t id : StandardFrameParts::kTileImageIds)
            if (!display.ImageManager().FindImage(id))
                return "tile image refused";
        for (uint32_t id : StandardFrameParts::kStretchImageIds)
            if (!display.ImageManager().FindImage(id))
                return "stretched image refused";
        if (!display.ImageManager().FindFont(StandardFrameParts::kFontId))
            return "font refused";
        return nullptr;
    }

    fake::FakePlatform platform;
    BenchDisplay display;
    std::unique_ptr<platform::HeadlessWindowHost> host;
};

void RunStandardFrames(benchmark::State& state, FrameSetup& setup) {
    if (const char* missing = setup.Missing()) {
        state.SkipWithError(missing);
        return;
    }
    const std::vector<uint8_t> frame = bench::StandardFrame();
    const uint64_t shownBefore = setup.display.GetFramesShown();
    for (auto _ : state) {
        setup.display.ProcessGfxCommands(static_cast<uint32_t>(frame.size()), frame.data());
        benchmark::ClobberMemory();
    }
    if (setup.display.GetFramesShown() - shownBefore != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a frame was not shown");
    state.counters["frame_bytes"] = static_cast<double>(frame.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_StandardFrame(benchmark::State& state) {
    FrameSetup setup;
    RunStandardFrames(state, setup);
}
BENCHMARK(BM_StandardFrame)->Unit(benchmark::kMicrosecond);

// The same frame in Fit to Window, in a window of width × height: the display scales the whole surface into
// the fitted picture at the frame's end instead of copying it.
void BM_FitFrame(benchmark::State& state) {
    FrameSetup setup({static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))},
                     ScaleMode::FitToWindow);
    if (!setup.display.Surface().IsScaled()) {
        state.SkipWithError("not scaled");
        return;
    }
    RunStandardFrames(state, setup);
}
BENCHMARK(BM_FitFrame)->Args({800, 600})->Args({1920, 1440})->Unit(benchmark::kMicrosecond);

// The reference the report divides the frame by: one copy of the whole surface into the window's buffer,
// the copy a frame's end makes, between the same two buffers, in the same process, after the same frame.
void BM_SurfaceMemcpy(benchmark::State& state) {
    FrameSetup setup;
    if (const char* missing = setup.Missing()) {
        state.SkipWithError(missing);
        return;
    }
    const std::vector<uint8_t> frame = bench::StandardFrame();
    setup.display.ProcessGfxCommands(static_cast<uint32_t>(frame.size()), frame.data());
    const platform::Bitmap& surface = setup.display.GetSurface()->GetBitmap();
    platform::Bitmap& window = setup.display.GetDC();
    if (window.ByteSize() != surface.ByteSize()) {
        state.SkipWithError("the window's buffer is not the surface's size");
        return;
    }
    for (auto _ : state) {
        std::memcpy(window.Pixels(), surface.Pixels(), surface.ByteSize());
        benchmark::DoNotOptimize(window.Pixels());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SurfaceMemcpy)->Unit(benchmark::kMicrosecond);

// One fader moved: a frame that redraws a strip of 3.9 % of the screen, presented into the window's buffer
// like the standard frame. The report holds it against BM_StandardFrame of the same run. The level moves
// every frame, as a fader being pulled does.
void BM_FaderFrame(benchmark::State& state) {
    FrameSetup setup;
    if (const char* missing = setup.Missing()) {
        state.SkipWithError(missing);
        return;
    }
    std::vector<std::vector<uint8_t>> frames;
    for (int level = 0; level <= 100; ++level)
        frames.push_back(bench::FaderFrame(level));
    const std::vector<uint8_t> standard = bench::StandardFrame();
    setup.display.ProcessGfxCommands(static_cast<uint32_t>(standard.size()), standard.data());
    const uint64_t shownBefore = setup.display.GetFramesShown();
    size_t next = 0;
    for (auto _ : state) {
        const std::vector<uint8_t>& frame = frames[next];
        next = next + 1 == frames.size() ? 0 : next + 1;
        setup.display.ProcessGfxCommands(static_cast<uint32_t>(frame.size()), frame.data());
        benchmark::ClobberMemory();
    }
    if (setup.display.GetFramesShown() - shownBefore != static_cast<uint64_t>(state.iterations()))
        state.SkipWithError("a frame was not shown");
    // The window pixels the last frame's end copied and repainted.
    const platform::Rect shown = setup.host->LastShown();
    state.counters["shown_share"] = static_cast<double>(shown.Width()) * shown.Height() /
                                    (double{bench::kScreenWidth} * bench::kScreenHeight);
}
BENCHMARK(BM_FaderFrame)->Unit(benchmark::kMicrosecond);

// The parts of the frame on their own, each as one batch, to show where the frame's time goes.
enum class Part { Fills, Lines, SystemTexts, FontTexts, Tiles, Stretches };

std::vector<uint8_t> PartOfFrame(Part part) {
    // Cut the standard frame's commands by code, keeping the frame's own geometry.
    const std::vector<uint8_t> frame = bench::StandardFrame();
    std::vector<uint8_t> out = {2, 0};
    for (size_t at = 0; at + 1 < frame.size() && frame[at] != 255;) {
        const uint8_t code = frame[at];
        const size_t size = size_t{frame[at + 1]} + 2;
        bool keep = false;
        switch (part) {
            case Part::Fills:
                keep = code == 18 || code == 23;
                break;
            case Part::Lines:
                keep = code == 17;
                break;
            case Part::SystemTexts:
                keep = code == 19;
                break;
            case Part::FontTexts:
                keep = code == 24;
                break;
            case Part::Tiles:
                keep = code == 22;
                break;
            case Part::Stretches:
                keep = code == 25;
                break;
        }
        if (keep)
            out.insert(out.end(), frame.begin() + static_cast<std::ptrdiff_t>(at),
                       frame.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    out.insert(out.end(), {3, 0, 255, 0});
    return out;
}

void BM_FramePart(benchmark::State& state) {
    FrameSetup setup;
    if (const char* missing = setup.Missing()) {
        state.SkipWithError(missing);
        return;
    }
    const std::vector<uint8_t> batch = PartOfFrame(static_cast<Part>(state.range(0)));
    for (auto _ : state) {
        setup.display.ProcessGfxCommands(static_cast<uint32_t>(batch.size()), batch.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FramePart)
    ->ArgName("part")
    ->Arg(static_cast<int>(Part::Fills))
    ->Arg(static_cast<int>(Part::Lines))
    ->Arg(static_cast<int>(Part::SystemTexts))
    ->Arg(static_cast<int>(Part::FontTexts))
    ->Arg(static_cast<int>(Part::Tiles))
    ->Arg(static_cast<int>(Part::Stretches))
    ->Unit(benchmark::kMicrosecond);

// What a desk sends for the standard frame, for bench/report's end-to-end run: `setup.bin` (the icons,
// pictures and font as "ImgU" and "FntU" packets, then the palette frame as a "DGfx") and `frame.bin` (the
// standard frame's command stream, which the report wraps in a "DGfx" with an acknowledge token) and
// `faders.bin` (the fader frames of every level, each behind its length as a u32).
bool WriteDeskStream(const std::string& directory) {
    std::vector<uint8_t> setup;
    const auto add = [&setup](const std::vector<uint8_t>& packet) {
        setup.insert(setup.end(), packet.begin(), packet.end());
    };
    const auto words = [](std::initializer_list<uint32_t> values) {
        std::vector<uint8_t> out;
        for (uint32_t value : values)
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return out;
    };
    const auto upload = [&](uint32_t id, int32_t width, int32_t height, const std::vector<uint8_t>& pixels) {
        std::vector<uint8_t> payload =
            words({0, id, static_cast<uint32_t>(pixels.size()), static_cast<uint32_t>(width),
                   static_cast<uint32_t>(height), CRemoteImageManager::UPLOAD_FLAG_ALPHA});
        payload.insert(payload.end(), pixels.begin(), pixels.end());
        add(bench::Packet("ImgU", payload));
    };
    const std::vector<uint8_t> icon =
        bench::RgbaPicture(StandardFrameParts::kTileSide, StandardFrameParts::kTileSide, 11);
    for (uint32_t id : StandardFrameParts::kTileImageIds)
        upload(id, StandardFrameParts::kTileSide, StandardFrameParts::kTileSide, icon);
    const std::vector<uint8_t> picture =
        bench::RgbaPicture(StandardFrameParts::kStretchWidth, StandardFrameParts::kStretchHeight, 13);
    for (uint32_t id : StandardFrameParts::kStretchImageIds)
        upload(id, StandardFrameParts::kStretchWidth, StandardFrameParts::kStretchHeight, picture);
    const std::vector<uint8_t> font = bench::FontBlock(StandardFrameParts::kFontHeight);
    std::vector<uint8_t> fontPayload =
        words({0, StandardFrameParts::kFontId, static_cast<uint32_t>(font.size()), 0});
    fontPayload.insert(fontPayload.end(), font.begin(), font.end());
    add(bench::Packet("FntU", fontPayload));
    const std::vector<uint8_t> palette = bench::PaletteFrame();
    std::vector<uint8_t> batch = words({0});
    batch.push_back(0);
    const std::vector<uint8_t> count = words({static_cast<uint32_t>(palette.size())});
    batch.insert(batch.end(), count.begin(), count.end());
    batch.insert(batch.end(), palette.begin(), palette.end());
    add(bench::Packet("DGfx", batch));

    const auto write = [&directory](const char* name, const std::vector<uint8_t>& bytes) {
        std::FILE* file = std::fopen((directory + "/" + name).c_str(), "wb");
        if (!file)
            return false;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return std::fclose(file) == 0 && written;
    };
    // The fader frames, each behind its length (u32), for the report's partial-frame run.
    std::vector<uint8_t> faders;
    for (int level = 0; level <= 100; ++level) {
        const std::vector<uint8_t> fader = bench::FaderFrame(level);
        const std::vector<uint8_t> length = words({static_cast<uint32_t>(fader.size())});
        faders.insert(faders.end(), length.begin(), length.end());
        faders.insert(faders.end(), fader.begin(), fader.end());
    }
    return write("setup.bin", setup) && write("frame.bin", bench::StandardFrame()) &&
           write("faders.bin", faders);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr std::string_view kWriteOption = "--write-desk-stream=";
    if (argc == 2 && std::string_view(argv[1]).starts_with(kWriteOption)) {
        const std::string directory(std::string_view(argv[1]).substr(kWriteOption.size()));
        if (WriteDeskStream(directory))
            return 0;
        std::fprintf(stderr, "bench_frame: cannot write the desk stream into %s\n", directory.c_str());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
