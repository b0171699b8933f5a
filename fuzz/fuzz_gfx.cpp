// One drawing batch on a small connected display with its built-in fonts made and images and fonts in
// its store. The first byte picks how the window and the remote surface stand to each other (the
// commands clamp to the window, the surface may be larger or smaller than it), and whether the batch
// arrives inside an open frame; the rest is the batch.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "FakePlatform.h"
#include "FuzzInput.h"
#include "connection/DisplayWnd.h"
#include "platform/DrawContext.h"
#include "platform/Window.h"
#include "protocol/Log.h"
#include "render/RemoteImageManager.h"

namespace {

struct Layout {
    int32_t clientWidth, clientHeight;
    int32_t remoteWidth, remoteHeight;
    bool autoSize;
};

constexpr std::array<Layout, 4> kLayouts = {{
    {64, 64, 64, 64, false},  // the surface is the window
    {64, 64, 96, 40, false},  // wider and lower than the window: centred, cut on two sides
    {40, 72, 0, 0, true},     // follows the window
    {1, 1, 1, 1, false},      // one pixel
}};

// A connected display with two images (one transparent), a generated spectrum, a one-pixel image and an
// uploaded font in its store, made through the same calls the desk's uploads go through.
class GfxHarness : public CDisplayWnd {
  public:
    explicit GfxHarness(const Layout& layout) {
        SetLog(&m_log);
        m_host =
            std::make_unique<platform::HeadlessWindowHost>(*this, layout.clientWidth, layout.clientHeight);
        SetRemoteSize(layout.remoteWidth, layout.remoteHeight, layout.autoSize);
        Connection().SetState(STATE_CONNECTED);
        CreateSystemFonts();
        Invalidate();
        platform::Bitmap scratch(1, 1);
        platform::DrawContext dc(scratch);
        std::vector<uint8_t> pixels(8 * 6 * 4);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>(i * 37);
        ImageManager().UploadImage(dc, 1, pixels.data(), pixels.size(), 8, 6, 1);
        ImageManager().CreateImage(dc, 2, 0, 5, 9);
        ImageManager().UploadImage(dc, 4, pixels.data(), 3, 1, 1, 0);
        // A 2 x 2 bitmap with 24 bits per pixel whose top-left pixel is the transparent colour.
        const uint8_t bmp[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0,   0, 54,  0, 0, 0, 40, 0, 0,  0,
                               2,   0,   0,  0, 2, 0, 0, 0, 1,   0, 24,  0, 0, 0, 0,  0, 16, 0,
                               0,   0,   0,  0, 0, 0, 0, 0, 0,   0, 0,   0, 0, 0, 0,  0, 0,  0,
                               0,   255, 0,  9, 9, 9, 0, 0, 255, 0, 255, 1, 2, 3, 0,  0};
        ImageManager().UploadBitmap(dc, 5, bmp, sizeof bmp, 1);
        std::vector<uint8_t> font(1035 + 64, 0);
        font[8] = 3;  // space width
        font[9] = 4;  // glyph height
        for (int c = 'A'; c <= 'Z'; ++c) {
            font[11 + c] = 4;
            font[267 + c] = 1;
            font[523 + 2 * c] = static_cast<uint8_t>((c - 'A') % 30);
        }
        for (size_t i = 1035; i < font.size(); ++i)
            font[i] = static_cast<uint8_t>(0xA5 ^ i);
        ImageManager().UploadFont(3, font.data(), font.size());
    }

    // Each batch starts from the same drawing state, so a finding replays alone.
    void Run(bool inFrame, const uint8_t* bytes, uint32_t count) {
        ProcessGfxCommands(static_cast<uint32_t>(m_reset[inFrame].size()), m_reset[inFrame].data());
        ProcessGfxCommands(count, bytes);
    }

  private:
    // Fills the colour table and leaves the frame open or closed, through the commands themselves.
    static std::vector<uint8_t> ResetBatch(bool inFrame) {
        std::vector<uint8_t> batch = {2, 0};
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t colour = i * 0x010203u;
            batch.insert(batch.end(),
                         {1, 4, static_cast<uint8_t>(i), static_cast<uint8_t>(colour),
                          static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour >> 16)});
        }
        if (!inFrame)
            batch.insert(batch.end(), {3, 0});
        batch.insert(batch.end(), {255, 0});
        return batch;
    }

    const std::array<std::vector<uint8_t>, 2> m_reset{ResetBatch(false), ResetBatch(true)};
    CLog m_log;
    std::unique_ptr<platform::HeadlessWindowHost> m_host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fake::FakePlatform* platform = new fake::FakePlatform;
    static std::array<GfxHarness*, kLayouts.size()> displays{};
    (void)platform;
    FuzzInput input(data, size);
    const uint8_t choice = input.Byte();
    GfxHarness*& display = displays[choice % kLayouts.size()];
    if (display == nullptr)
        display = new GfxHarness(kLayouts[choice % kLayouts.size()]);
    std::vector<uint8_t> batch = input.Rest();  // exactly sized: an over-read is caught
    display->Run((choice & 0x80) != 0, batch.data(), static_cast<uint32_t>(batch.size()));
    return 0;
}
