// The decoders of uploaded images and fonts, one target per subject (chosen at build time).
#include <cstdint>
#include <memory>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "render/RemoteImageManager.h"

namespace {

struct Store {
    fake::FakePlatform platform;
    platform::Bitmap target{64, 64};
    platform::DrawContext dc{target};
    CRemoteImageManager manager;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Store* store = new Store;  // one store across runs, as a connection keeps one
    FuzzInput input(data, size);
    const uint32_t id = input.Byte() % 4;
#if defined(FUZZ_BMP)
    const uint32_t flags = input.Byte() & 1;
    std::vector<uint8_t> bytes = input.Rest();
    store->manager.UploadBitmap(store->dc, id, bytes.data(), bytes.size(), flags);
#elif defined(FUZZ_RAW)
    // Sides up to 255 keep each run fast; the size limits themselves are covered by the unit tests.
    const int32_t width = static_cast<int32_t>(input.Byte()) - 2;
    const int32_t height = static_cast<int32_t>(input.Byte()) - 2;
    const uint32_t flags = input.Byte() & 1;
    std::vector<uint8_t> bytes = input.Rest();
    store->manager.UploadImage(store->dc, id, bytes.data(), bytes.size(), width, height, flags);
#elif defined(FUZZ_SPECTRUM)
    const int32_t width = static_cast<int32_t>(input.U16()) - 8;
    const int32_t height = static_cast<int32_t>(input.U16()) - 8;
    const uint32_t type = input.Byte();
    if (static_cast<int64_t>(width) * height <= 1 << 20)
        store->manager.CreateImage(store->dc, id, type, width, height);
#elif defined(FUZZ_FONT)
    std::vector<uint8_t> bytes = input.Rest();
    store->manager.UploadFont(id, bytes.data(), bytes.size());
#else
#error "choose a decoder"
#endif
    // Draw what was made, so a malformed object that was accepted shows itself.
    if (CRemoteImage* image = store->manager.FindImage(id))
        image->Draw(store->dc, 3, 3);
    if (CRemoteFont* font = store->manager.FindFont(id))
        font->DrawText(store->dc, 1, 1, "Ag\xe9~", 0xFFFFFF);
    return 0;
}
