// One drawing batch on a small connected surface, with images and fonts in the store.
#include <cstdint>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "connection/DisplayWnd.h"
#include "platform/DrawContext.h"
#include "platform/Window.h"
#include "render/RemoteImageManager.h"
#include "protocol/Log.h"

namespace {

// A display on a 64 x 64 surface with two images (one transparent) and one font in its store, made
// through the same dispatcher the desk's uploads go through.
class GfxHarness : public CDisplayWnd {
public:
    GfxHarness() {
        SetLog(&m_log);
        m_host = std::make_unique<platform::HeadlessWindowHost>(*this, 64, 64);
        SetRemoteSize(64, 64, false);
        SetState(STATE_CONNECTED);
        Invalidate();
        platform::Bitmap scratch(1, 1);
        platform::DrawContext dc(scratch);
        std::vector<uint8_t> pixels(8 * 6 * 4);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
        m_pImageManager->UploadImage(dc, 1, pixels.data(), pixels.size(), 8, 6, 1);
        m_pImageManager->CreateImage(dc, 2, 0, 5, 9);
        std::vector<uint8_t> font(1035 + 64, 0);
        font[8] = 3;   // space width
        font[9] = 4;   // glyph height
        for (int c = 'A'; c <= 'Z'; ++c) {
            font[11 + c] = 4;
            font[267 + c] = 1;
            font[523 + 2 * c] = static_cast<uint8_t>((c - 'A') % 30);
        }
        for (size_t i = 1035; i < font.size(); ++i) font[i] = static_cast<uint8_t>(0xA5 ^ i);
        m_pImageManager->UploadFont(3, font.data(), font.size());
    }

private:
    CLog m_log;
    std::unique_ptr<platform::HeadlessWindowHost> m_host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fake::FakePlatform* platform = new fake::FakePlatform;
    static GfxHarness* display = new GfxHarness;
    (void)platform;
    std::vector<uint8_t> batch(data, data + size);  // exactly sized: an over-read is caught
    display->ProcessGfxCommands(static_cast<uint32_t>(batch.size()), batch.data());
    return 0;
}
