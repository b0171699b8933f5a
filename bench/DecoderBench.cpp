// The store's decoders on 1024 × 768 pictures: an 8-bit BMP against stb_image on the same file, the same
// picture run-length compressed, a raw RGBA upload with transparency, the colour spectrum, and a font
// block with 256 glyphs. (The 24-bit BMP against stb_image is in bench_drawing.)
//
// Before measuring, each picture is decoded once and checked against an independent result, so a
// benchmark never times a decoder that refuses or garbles its input.
#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <memory>
#include <vector>

#include "BenchInputs.h"
#include "platform/Bitmap.h"
#include "platform/Color.h"
#include "platform/DrawContext.h"
#include "render/RemoteImage.h"
#include "render/RemoteImageManager.h"

namespace {

using bench::kScreenHeight;
using bench::kScreenWidth;
// The 786432 pixels of one screen are reported as the items handled per decode.
constexpr int64_t kScreenPixels = int64_t{kScreenWidth} * kScreenHeight;

// Members are initialised in declaration order, so `indexes` exists before both files are built
// from it.
struct Pictures {
    std::vector<uint8_t> indexes = bench::ScreenIndexes(kScreenWidth, kScreenHeight);
    std::vector<uint8_t> bmp8 = bench::Bmp8File(indexes, kScreenWidth, kScreenHeight);
    std::vector<uint8_t> rle8 = bench::Bmp8RleFile(indexes, kScreenWidth, kScreenHeight);
};

const Pictures& Inputs() {
    // Built on the first call only, and then shared by every benchmark.
    static const Pictures pictures;
    return pictures;
}

// The picture as the colour table says it should look, pixel for pixel.
bool MatchesIndexes(const CRemoteImage& image, const Pictures& pictures) {
    // Looks up each index in the BMP file's colour table, read as blue, green, red. Both files
    // carry the same table, so this one check also covers the run-length decode.
    if (!image.m_pColor || image.m_nWidth != kScreenWidth || image.m_nHeight != kScreenHeight)
        return false;
    const platform::Bitmap& pixels = image.m_pColor->GetBitmap();
    for (int32_t y = 0; y < kScreenHeight; ++y) {
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            const uint8_t index =
                pictures.indexes[static_cast<size_t>(y) * kScreenWidth + static_cast<size_t>(x)];
            const uint8_t* entry = pictures.bmp8.data() + 54 + 4 * size_t{index};
            if (pixels.PixelAt(x, y) != platform::PixelFromRgb(entry[2], entry[1], entry[0]))
                return false;
        }
    }
    return true;
}

void DecodeBitmap(benchmark::State& state, const std::vector<uint8_t>& file) {
    // A 1 × 1 target is enough for the draw context the loader requires.
    platform::Bitmap screen(1, 1);
    platform::DrawContext dc(screen);
    {
        CRemoteImage check;
        if (!check.LoadBitmapFile(dc, file.data(), file.size(), false) || !MatchesIndexes(check, Inputs())) {
            state.SkipWithError("decoded picture differs from its indexes");
            return;
        }
    }
    for (auto _ : state) {
        // A fresh image each iteration, so its destruction is timed along with the decode.
        CRemoteImage image;
        image.LoadBitmapFile(dc, file.data(), file.size(), false);
        benchmark::DoNotOptimize(image.m_pColor.get());
    }
    state.counters["file_bytes"] = static_cast<double>(file.size());
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}

void BM_Bmp8Decode(benchmark::State& state) {
    DecodeBitmap(state, Inputs().bmp8);
}
BENCHMARK(BM_Bmp8Decode)->Unit(benchmark::kMicrosecond);

void BM_StbImageDecode8(benchmark::State& state) {
    const std::vector<uint8_t>& file = Inputs().bmp8;
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 0);
        if (!pixels || width != kScreenWidth || height != kScreenHeight) {
            state.SkipWithError("stb_image refused the file");
            stbi_image_free(pixels);
            return;
        }
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_StbImageDecode8)->Unit(benchmark::kMicrosecond);

void BM_Rle8Decode(benchmark::State& state) {
    DecodeBitmap(state, Inputs().rle8);
}
BENCHMARK(BM_Rle8Decode)->Unit(benchmark::kMicrosecond);

// Uploads go through the store as the dispatcher hands them over: build, then replace the held object.
struct StoreSetup {
    // Declared before `dc`, which is built from it, so this order must be kept.
    platform::Bitmap screen{1, 1};
    platform::DrawContext dc{screen};
    CRemoteImageManager store;
};

void BM_RawRgbaUpload(benchmark::State& state) {
    const std::vector<uint8_t> pixels = bench::RgbaPicture(kScreenWidth, kScreenHeight, 9);
    StoreSetup setup;
    // Every iteration reuses id 1, so each upload replaces the one before it; the first refusal
    // stops the run.
    for (auto _ : state) {
        if (!setup.store.UploadImage(setup.dc, 1, pixels.data(), pixels.size(), kScreenWidth, kScreenHeight,
                                     CRemoteImageManager::UPLOAD_FLAG_ALPHA)) {
            state.SkipWithError("upload refused");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()));
}
BENCHMARK(BM_RawRgbaUpload)->Unit(benchmark::kMicrosecond);

void BM_Spectrum(benchmark::State& state) {
    StoreSetup setup;
    for (auto _ : state) {
        if (!setup.store.CreateImage(setup.dc, 1, CRemoteImage::IMAGE_TYPE_SPECTRUM, kScreenWidth,
                                     kScreenHeight)) {
            state.SkipWithError("spectrum refused");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * kScreenPixels);
}
BENCHMARK(BM_Spectrum)->Unit(benchmark::kMicrosecond);

void BM_FontBlock256(benchmark::State& state) {
    const std::vector<uint8_t> block = bench::FontBlock(14);
    StoreSetup setup;
    for (auto _ : state) {
        if (!setup.store.UploadFont(1, block.data(), block.size())) {
            state.SkipWithError("font refused");
            return;
        }
    }
    // Counts the non-null glyph handles of the last upload; all 256 have to be present.
    const CRemoteFont* font = setup.store.FindFont(1);
    int glyphs = 0;
    for (const auto& glyph : font->m_hGlyph)
        glyphs += glyph ? 1 : 0;
    if (glyphs != 256)
        state.SkipWithError("not every glyph was made");
    state.counters["block_bytes"] = static_cast<double>(block.size());
    state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(BM_FontBlock256)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
