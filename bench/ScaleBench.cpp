// Fit to Window's scaling of a whole 1024 × 768 desk screen, against what a frame costs to show in Actual
// Pixels, measured in the same run: a memcpy of the surface and the copy of the surface into the window's
// buffer that the display makes today. Compare FitScale/... with ActualPixelsCopy and SurfaceMemcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "render/FitGeometry.h"
#include "render/SurfaceScaler.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
constexpr size_t kSurfaceBytes = size_t{kWidth} * kHeight * 4;

// Noise rather than a flat colour, so no pass can profit from repeated values.
platform::Bitmap DeskScreen() {
    platform::Bitmap surface(kWidth, kHeight);
    std::mt19937 random(5);
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x)
            surface.Row(y)[x] = 0xFF000000u | (random() & 0xFFFFFFu);
    }
    return surface;
}

void SurfaceMemcpy(benchmark::State& state) {
    const platform::Bitmap surface = DeskScreen();
    std::vector<uint32_t> target(size_t{kWidth} * kHeight);
    for (auto _ : state) {
        std::memcpy(target.data(), surface.Pixels(), kSurfaceBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSurfaceBytes));
}
BENCHMARK(SurfaceMemcpy);

// The surface centred one to one in a window a little larger than it, as the display shows a frame.
void ActualPixelsCopy(benchmark::State& state) {
    const platform::Bitmap surface = DeskScreen();
    platform::Bitmap window(1100, 800);
    platform::DrawContext dc(window);
    const platform::Rect placed = PlaceRemoteScreen(platform::Size{1100, 800},
                                                    platform::Size{kWidth, kHeight}, ScaleMode::ActualPixels);
    for (auto _ : state) {
        dc.BitBlt(placed.left, placed.top, kWidth, kHeight, surface, 0, 0, platform::RasterOp::Copy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSurfaceBytes));
}
BENCHMARK(ActualPixelsCopy);

// The desk's screen, a window of width × height and a scaler set for the picture fitted into it (the weights
// are made once per size, as the display keeps its scaler between frames).
struct FitSetup {
    explicit FitSetup(const benchmark::State& state)
        : area{static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1))},
          surface(DeskScreen()),
          window(area.width, area.height),
          placed(PlaceRemoteScreen(area, platform::Size{kWidth, kHeight}, ScaleMode::FitToWindow)),
          ready(scaler.SetSizes(platform::Size{kWidth, kHeight},
                                platform::Size{placed.Width(), placed.Height()})),
          target(RowsOf(window, placed)) {}

    platform::Size area;
    platform::Bitmap surface;
    platform::Bitmap window;
    platform::Rect placed;
    SurfaceScaler scaler;
    bool ready;
    PixelRows target;
};

// The whole frame scaled into the fitted picture.
void FitScale(benchmark::State& state) {
    FitSetup setup(state);
    if (!setup.ready) {
        state.SkipWithError("no scale");
        return;
    }
    for (auto _ : state) {
        setup.scaler.ScaleAll(RowsOf(setup.surface), setup.target);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSurfaceBytes));
}
BENCHMARK(FitScale)->Args({800, 600})->Args({1920, 1440});

// A frame that changed a button-sized rectangle only: the part of the picture it affects is scaled again.
void FitScaleDamage(benchmark::State& state) {
    FitSetup setup(state);
    if (!setup.ready) {
        state.SkipWithError("no scale");
        return;
    }
    for (auto _ : state) {
        setup.scaler.ScaleDamage(RowsOf(setup.surface), setup.target, platform::Rect{300, 200, 420, 240});
        benchmark::ClobberMemory();
    }
}
BENCHMARK(FitScaleDamage)->Args({800, 600})->Args({1920, 1440});

}  // namespace

BENCHMARK_MAIN();
