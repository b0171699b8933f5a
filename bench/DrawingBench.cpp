// The drawing hot paths against the machine's own limits (std::fill, memcpy) and against stb_image
// decoding the same bitmap file. Compare the pairs' times from one run: fill / std::fill,
// copy / memcpy, decode / stb_image.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "platform/Font.h"
#include "render/RemoteImage.h"

namespace {

constexpr int32_t kWidth = 1024;
constexpr int32_t kHeight = 768;
// Bytes in one full surface at four bytes a pixel, 1024 × 768 × 4 = 3 145 728, which every surface
// benchmark here reports per iteration.
constexpr size_t kPixelBytes = size_t{kWidth} * kHeight * 4;

void FillRect(benchmark::State& state) {
    platform::Bitmap surface(kWidth, kHeight);
    platform::DrawContext dc(surface);
    uint32_t color = 0;
    for (auto _ : state) {
        // The colour changes each pass, masked to 24 bits, so consecutive fills never write the
        // same value.
        dc.FillRect(platform::Rect{0, 0, kWidth, kHeight}, color++ & 0xFFFFFF);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(FillRect);

void StdFill(benchmark::State& state) {
    std::vector<uint32_t> pixels(size_t{kWidth} * kHeight);
    uint32_t color = 0;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), 0xFF000000u | color++);
        // DoNotOptimize and ClobberMemory keep the compiler from treating the stores as dead and
        // dropping the fill.
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(StdFill);

void CopySurface(benchmark::State& state) {
    platform::Bitmap source(kWidth, kHeight, 0xFF123456u);
    platform::Bitmap surface(kWidth, kHeight);
    platform::DrawContext dc(surface);
    for (auto _ : state) {
        // A full-surface copy with the Copy raster op, the same bytes the Memcpy benchmark moves.
        dc.BitBlt(0, 0, kWidth, kHeight, source, 0, 0, platform::RasterOp::Copy);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(CopySurface);

void Memcpy(benchmark::State& state) {
    std::vector<uint32_t> source(size_t{kWidth} * kHeight, 0xFF123456u);
    std::vector<uint32_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), kPixelBytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPixelBytes));
}
BENCHMARK(Memcpy);

void MaskedImageDraw256(benchmark::State& state) {
    platform::Bitmap screen(kWidth, kHeight);
    platform::DrawContext dc(screen);
    std::vector<uint8_t> rgba(256 * 256 * 4);
    // Red is the low byte of the pixel index and green the high byte, so all pixels differ; every
    // seventh pixel has alpha 0 (9 363 of 65 536), which gives the draw a mask.
    for (size_t i = 0; i < 256 * 256; ++i) {
        rgba[i * 4] = static_cast<uint8_t>(i);
        rgba[i * 4 + 1] = static_cast<uint8_t>(i >> 8);
        rgba[i * 4 + 2] = 77;
        rgba[i * 4 + 3] = (i % 7 == 0) ? 0 : 255;
    }
    CRemoteImage image;
    // Called before the loop, so a refusal marks the run failed and the timed loop does not run.
    if (!image.LoadRaw(dc, rgba.data(), rgba.size(), 256, 256, true))
        state.SkipWithError("no image");
    int32_t x = 0;
    for (auto _ : state) {
        image.Draw(dc, x, 300);
        // Steps 17 pixels right per draw and wraps below 768, so x stays in 0..767 and the
        // 256-wide image ends by column 1023 of the 1024 surface.
        x = (x + 17) % (kWidth - 256);
        benchmark::ClobberMemory();
    }
    // Counted in image pixels, 65 536 per draw.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 256 * 256));
}
BENCHMARK(MaskedImageDraw256);

std::vector<uint8_t> TwentyFourBitFile() {
    const size_t rowBytes = size_t{kWidth} * 3;  // 1024 × 3 needs no padding
    // 54 header bytes (14 of file header, 40 of info header) before the pixels: 54 + 3072 × 768 =
    // 2 359 350 bytes.
    std::vector<uint8_t> file(54 + rowBytes * kHeight);
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    // BMP layout: total size at 2, pixel offset at 10, info header size at 14, width at 18, height
    // at 22; byte 26 sets one plane and byte 28 sets 24 bits a pixel, compression stays zero.
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kWidth);
    put32(22, kHeight);
    file[26] = 1;
    file[28] = 24;
    // Pixel bytes come from a fixed-seed recurrence, so every run decodes identical data.
    uint32_t state = 1;
    for (size_t i = 54; i < file.size(); ++i) {
        state = state * 1103515245u + 12345u;
        file[i] = static_cast<uint8_t>(state >> 16);
    }
    return file;
}

void BmpDecode24(benchmark::State& state) {
    const std::vector<uint8_t> file = TwentyFourBitFile();
    // Only the draw context is passed to the load and nothing is drawn, so a 1 × 1 surface is
    // enough.
    platform::Bitmap screen(1, 1);
    platform::DrawContext dc(screen);
    for (auto _ : state) {
        // A fresh image each pass, so each iteration pays for a whole load.
        CRemoteImage image;
        if (!image.LoadBitmapFile(dc, file.data(), file.size(), false))
            state.SkipWithError("refused");
        benchmark::DoNotOptimize(image.m_pColor.get());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}
BENCHMARK(BmpDecode24);

void StbImageDecode24(benchmark::State& state) {
    const std::vector<uint8_t> file = TwentyFourBitFile();
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 0);
        if (!pixels)
            state.SkipWithError("stb refused");
        benchmark::DoNotOptimize(pixels);
        // Freed every pass so the decode does not accumulate memory across iterations.
        stbi_image_free(pixels);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kWidth * kHeight));
}
BENCHMARK(StbImageDecode24);

void Text1000Of20Characters(benchmark::State& state) {
    platform::Bitmap screen(kWidth, kHeight);
    platform::DrawContext dc(screen);
    const std::unique_ptr<platform::Font> font = platform::Font::CreatePixelFont("IPAPGothic", 12);
    if (!font) {
        state.SkipWithError("no IPAPGothic");
        return;
    }
    dc.SelectFont(font.get());
    dc.SetBkMode(platform::BackgroundMode::Transparent);
    dc.SetTextColor(0xFFFFFF);
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        std::string text;
        for (int c = 0; c < 20; ++c)
            text += static_cast<char>(' ' + 1 + (i * 7 + c * 13) % 94);
        texts.push_back(text);
    }
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i)
            dc.TextOut((i % 8) * 128, (i / 8) * 6, texts[static_cast<size_t>(i)]);
        benchmark::ClobberMemory();
    }
    // 1000 strings × 20 characters = 20 000 characters per iteration.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 1000 * 20));
}
BENCHMARK(Text1000Of20Characters);

}  // namespace

BENCHMARK_MAIN();
