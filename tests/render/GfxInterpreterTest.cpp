// The interpreter on its own: a surface, a store and a record of what it reports, with no connection,
// socket or window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeskSidePackets.h"
#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "protocol/Log.h"
#include "render/GfxInterpreter.h"
#include "render/RemoteImageManager.h"

namespace {

class RecordedEvents : public CGfxInterpreterEvents {
  public:
    std::vector<std::string> reports;
    void OnImageMissing(uint32_t id) override { reports.push_back("image " + std::to_string(id)); }
    void OnFontMissing(uint32_t id) override { reports.push_back("font " + std::to_string(id)); }
    void OnFrameEnded() override { reports.push_back("frame"); }
};

class Interpreter : public ::testing::Test {
  protected:
    void Run(const desk::GfxWriter& batch, bool bWithSurface = true) {
        interpreter.ProcessGfxCommands(bWithSurface ? &surface : nullptr, kClient,
                                       static_cast<uint32_t>(batch.Bytes().size()), batch.Bytes().data());
    }

    static constexpr platform::Rect kClient{0, 0, 16, 12};
    platform::Bitmap pixels{16, 12};
    platform::DrawContext surface{pixels};
    CRemoteImageManager store;
    RecordedEvents events;
    CLog log;
    CGfxInterpreter interpreter{store, events};
};

TEST_F(Interpreter, DrawsInsideAFrameAndReportsItsEnd) {
    desk::GfxWriter batch;
    batch.Palette(7, 255, 0, 0).Begin().Palette(7, 0, 255, 0).Pixel(16, 12, 7).Pixel(3, 4, 7).End().Stop();
    Run(batch);
    EXPECT_EQ(interpreter.GetPaletteEntry(7), platform::MakeColorRef(0, 255, 0))
        << "a palette change outside a frame counts";
    EXPECT_EQ(pixels.PixelAt(3, 4), platform::PixelFromRgb(0, 255, 0));
    EXPECT_FALSE(interpreter.IsInFrame());
    EXPECT_EQ(events.reports, std::vector<std::string>{"frame"});
}

TEST_F(Interpreter, WithoutASurfaceTheBatchIsDroppedWhole) {
    desk::GfxWriter batch;
    batch.Begin().Tile(4, 0, 0, 0, 0, 2, 2).End().Stop();
    Run(batch, false);
    EXPECT_FALSE(interpreter.IsInFrame());
    EXPECT_TRUE(events.reports.empty());
}

// Each command naming an object the store lacks asks for it, logged, whatever kind of command it is.
TEST_F(Interpreter, EveryCommandNamingAMissingObjectAsksForItOnce) {
    interpreter.SetLog(&log);
    desk::GfxWriter batch;
    batch.Begin()
        .Tile(4, 0, 0, 0, 0, 2, 2)
        .Stretch(4, 0, 0, 2, 2, 0, 0, 16, 12)
        .FontText(9, 1, 0, 0, 16, 12, 0, 0, "a")
        .Stretch(5, 0, 0, 2, 2, 0, 0, 16, 12)
        .Stop();
    Run(batch);
    EXPECT_EQ(events.reports, (std::vector<std::string>{"image 4", "image 4", "font 9", "image 5"}));
    const std::string text = log.GetText();
    EXPECT_NE(text.find("Image Not Found 4\r\n"), std::string::npos);
    EXPECT_NE(text.find("Font Not Found 9\r\n"), std::string::npos);
    EXPECT_NE(text.find("Image Not Found 5\r\n"), std::string::npos);
}

TEST_F(Interpreter, BuiltInFontsFillTheFiveSlotsOnly) {
    platform::Bitmap window(8, 8);
    platform::DrawContext measure(window);
    interpreter.CreateSystemFonts(measure, &surface);
    for (int slot = 0; slot < CGfxInterpreter::SYSTEM_FONT_SLOTS; ++slot) {
        const bool bFilled = slot == 0 || slot == 1 || slot == 2 || slot == 6 || slot == 7;
        EXPECT_EQ(interpreter.GetSystemFont(slot) != nullptr, bFilled) << slot;
    }
}

}  // namespace
