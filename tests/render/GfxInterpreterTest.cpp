// The interpreter on its own: a surface, a store and a record of what it reports, with no connection,
// socket or window.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "DeskSidePackets.h"
#include "RenderTestSupport.h"
#include "platform/Bitmap.h"
#include "platform/DrawContext.h"
#include "protocol/Log.h"
#include "render/GfxInterpreter.h"
#include "render/RemoteImageManager.h"

namespace {

// Records each callback as a string in call order; frameDamage is replaced at every frame end, so
// it holds only the last frame's rectangles.
class RecordedEvents : public CGfxInterpreterEvents {
  public:
    std::vector<std::string> reports;
    void OnImageMissing(uint32_t id) override { reports.push_back("image " + std::to_string(id)); }
    void OnFontMissing(uint32_t id) override { reports.push_back("font " + std::to_string(id)); }
    void OnFrameEnded(std::span<const platform::Rect> damage) override {
        reports.push_back("frame");
        frameDamage.assign(damage.begin(), damage.end());
    }
    // What the last frame reported changed.
    std::vector<platform::Rect> frameDamage;
};

// The store, events and log are declared before interpreter, so they are built before it takes its
// references to them.
class Interpreter : public ::testing::Test {
  protected:
    void Run(const desk::GfxWriter& batch, bool bWithSurface = true) {
        // Passing a null surface tests how the interpreter handles a batch with nowhere to draw.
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
    // Palette entry 7 is set red before the frame and green inside it; the pixel at (16, 12) lies
    // just past the 16 × 12 surface.
    batch.Palette(7, 255, 0, 0).Begin().Palette(7, 0, 255, 0).Pixel(16, 12, 7).Pixel(3, 4, 7).End().Stop();
    Run(batch);
    EXPECT_EQ(interpreter.GetPaletteEntry(7), platform::MakeColorRef(0, 255, 0))
        << "a palette change outside a frame counts";
    EXPECT_EQ(pixels.PixelAt(3, 4), platform::PixelFromRgb(0, 255, 0));
    EXPECT_FALSE(interpreter.IsInFrame());
    // Exactly one report: the frame end, since no object was missing.
    EXPECT_EQ(events.reports, std::vector<std::string>{"frame"});
}

TEST_F(Interpreter, WithoutASurfaceTheBatchIsDroppedWhole) {
    desk::GfxWriter batch;
    batch.Begin().Tile(4, 0, 0, 0, 0, 2, 2).End().Stop();
    Run(batch, false);
    EXPECT_FALSE(interpreter.IsInFrame());
    // Nothing is reported, not even the missing image 4 or the frame end, and no frame is left
    // open.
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
    // Image 4 is reported twice because two commands name it: one report per command, not one per
    // id.
    EXPECT_EQ(events.reports, (std::vector<std::string>{"image 4", "image 4", "font 9", "image 5"}));
    const std::string text = log.GetText();
    EXPECT_NE(text.find("Image Not Found 4\r\n"), std::string::npos);
    EXPECT_NE(text.find("Font Not Found 9\r\n"), std::string::npos);
    EXPECT_NE(text.find("Image Not Found 5\r\n"), std::string::npos);
}

TEST_F(Interpreter, BuiltInFontsFillTheFiveSlotsOnly) {
    platform::Bitmap window(8, 8);
    platform::DrawContext measure(window);
    // Fonts are measured on a separate context; slots 0, 1, 2, 6 and 7 are filled and every other
    // slot stays null.
    interpreter.CreateSystemFonts(measure, &surface);
    for (int slot = 0; slot < CGfxInterpreter::SYSTEM_FONT_SLOTS; ++slot) {
        const bool bFilled = slot == 0 || slot == 1 || slot == 2 || slot == 6 || slot == 7;
        EXPECT_EQ(interpreter.GetSystemFont(slot) != nullptr, bFilled) << slot;
    }
}

// What a frame reports changed, against what it did change: a surface of distinct pixels, compared
// before and after each frame.
class InterpreterDamage : public ::testing::Test {
  protected:
    static constexpr int32_t kWidth = 96, kHeight = 64;
    static constexpr uint32_t kTileId = 4, kStretchId = 5, kFontId = 9;

    void SetUp() override {
        platform::Bitmap window(8, 8);
        platform::DrawContext measure(window);
        interpreter.CreateSystemFonts(measure, &surface);
        // A tile with a transparent column, and a picture to stretch; both RGBA.
        render_test::Bytes tile, picture;
        for (int32_t i = 0; i < 8 * 8; ++i)
            tile.insert(tile.end(), {200, 10, 10, static_cast<uint8_t>(i % 8 == 0 ? 0 : 255)});
        for (int32_t i = 0; i < 6 * 4; ++i)
            picture.insert(picture.end(), {10, 200, static_cast<uint8_t>(i * 9), 255});
        ASSERT_TRUE(store.UploadImage(surface, kTileId, tile.data(), tile.size(), 8, 8,
                                      CRemoteImageManager::UPLOAD_FLAG_ALPHA));
        ASSERT_TRUE(store.UploadImage(surface, kStretchId, picture.data(), picture.size(), 6, 4,
                                      CRemoteImageManager::UPLOAD_FLAG_ALPHA));
        render_test::FontBlock font;
        font.height = 5;
        font.glyphs['A'] = {".#.", "#.#", "###", "#.#", "#.#"};
        const render_test::Bytes block = font.Build();
        ASSERT_TRUE(store.UploadFont(kFontId, block.data(), block.size()));
        desk::GfxWriter colours;
        // Palette entry 7 gets blue 5, a value the noise never produces; this setup frame's own
        // report comes before any case runs.
        colours.Begin().Palette(7, 250, 250, 5).End().Stop();
        Run(colours);
    }

    void Run(const desk::GfxWriter& batch) {
        interpreter.ProcessGfxCommands(&surface, kClient, static_cast<uint32_t>(batch.Bytes().size()),
                                       batch.Bytes().data());
    }
    // Runs one frame of `commands`; the number of pixels it changed that its damage does not hold, and
    // of those it changed at all.
    std::pair<int, int> Frame(const desk::GfxWriter& commands) {
        // Noise afresh: no pixel has the blue of 5 the drawing colours use, so every drawn pixel shows.
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                pixels.Row(y)[x] = 0xFF000000u | ((x * 2654435761u + y * 40503u) & 0xFFFF00u);
        // The copy taken after repainting the noise is the reference each changed pixel is found
        // against.
        const platform::Bitmap before = pixels;
        desk::GfxWriter batch;
        // Wraps the commands in Begin and End so that each case is exactly one frame.
        batch.Begin().RawBytes(commands.Bytes()).End().Stop();
        Run(batch);
        int missed = 0, changed = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                if (before.PixelAt(x, y) == pixels.PixelAt(x, y))
                    continue;
                ++changed;
                // none_of yields a bool, which adds 1 for each changed pixel that no damage
                // rectangle contains.
                missed += std::none_of(events.frameDamage.begin(), events.frameDamage.end(),
                                       [&](const platform::Rect& r) { return r.Contains(x, y); });
            }
        return {missed, changed};
    }
    // Adds up the damaged areas; overlapping rectangles would be counted twice.
    int64_t DamagedArea() const {
        int64_t area = 0;
        for (const platform::Rect& r : events.frameDamage)
            area += int64_t{r.Width()} * r.Height();
        return area;
    }

    static constexpr platform::Rect kClient{0, 0, kWidth, kHeight};
    platform::Bitmap pixels{kWidth, kHeight};
    platform::DrawContext surface{pixels};
    CRemoteImageManager store;
    RecordedEvents events;
    CGfxInterpreter interpreter{store, events};
};

TEST_F(InterpreterDamage, AFramesDamageHoldsEveryPixelItChangedAndLittleMore) {
    struct Case {
        const char* name;
        desk::GfxWriter commands;
        // The most the damage may cover; 0: the frame changes nothing and reports nothing.
        int64_t mostArea;
    };
    const auto make = [](auto build) {
        desk::GfxWriter commands;
        build(commands);
        return commands;
    };
    const Case cases[] = {
        {"pixel", make([](auto& c) { c.Pixel(10, 10, 7); }), 1},
        {"pixel at the clamp's edge, past the surface", make([](auto& c) { c.Pixel(kWidth, kHeight, 7); }),
         0},
        {"fill", make([](auto& c) { c.Fill(5, 6, 20, 9, 7); }), 16 * 4},
        {"fill by colour, one pixel", make([](auto& c) { c.FillRgb(3, 3, 3, 3, 1, 2, 5); }), 1},
        {"fill past the surface", make([](auto& c) { c.Fill(90, 60, 500, 500, 7); }), 6 * 4},
        {"straight line", make([](auto& c) { c.Line(5, 20, 40, 20, 7); }), 36},
        {"slanted line", make([](auto& c) { c.Line(2, 3, 30, 15, 7); }), 29 * 13},
        {"built-in text", make([](auto& c) { c.Text(0, 7, 10, 10, 60, 30, 12, 12, "Hg"); }), 51 * 21},
        {"built-in text cut by its clip", make([](auto& c) { c.Text(1, 7, 20, 40, 24, 50, 16, 38, "WWW"); }),
         5 * 11},
        {"uploaded font", make([](auto& c) { c.FontText(kFontId, 7, 4, 4, 40, 20, 5, 5, "AAA"); }), 36 * 16},
        {"tiles", make([](auto& c) { c.Tile(kTileId, 3, 3, 10, 20, 30, 20); }), 30 * 20},
        {"tiles past the surface", make([](auto& c) { c.Tile(kTileId, 0, 0, 80, 50, 1000, 1000); }), 16 * 14},
        {"stretch", make([](auto& c) { c.Stretch(kStretchId, 40, 10, 24, 16, 0, 0, kWidth, kHeight); }),
         25 * 17},
        {"mirrored stretch",
         make([](auto& c) { c.Stretch(kStretchId, 70, 40, -24, -16, 0, 0, kWidth, kHeight); }), 25 * 17},
        {"stretch in a small clip",
         make([](auto& c) { c.Stretch(kStretchId, 40, 10, 24, 16, 50, 12, 10, 10); }), 10 * 10},
        {"colours only", make([](auto& c) { c.Palette(9, 1, 2, 3); }), 0},
        {"missing image", make([](auto& c) { c.Tile(77, 0, 0, 0, 0, 20, 20); }), 0},
        {"two far corners stay apart", make([](auto& c) { c.Fill(0, 0, 3, 3, 7).Fill(90, 60, 95, 63, 7); }),
         16 + 24},
        {"buttons in a row merge", make([](auto& c) { c.Fill(0, 0, 9, 9, 7).Fill(10, 0, 19, 9, 7); }), 200},
        {"most of the surface is all of it", make([](auto& c) { c.Fill(0, 0, 95, 50, 7); }),
         kWidth * kHeight},
    };
    for (const Case& c : cases) {
        const auto [missed, changed] = Frame(c.commands);
        EXPECT_EQ(missed, 0) << c.name << ": changed pixels outside the damage";
        // Checks that each case changes pixels exactly when it allows any damage.
        EXPECT_EQ(changed > 0, c.mostArea > 0) << c.name << ": the case does not test what it says";
        EXPECT_LE(DamagedArea(), c.mostArea) << c.name;
        EXPECT_LE(events.frameDamage.size(), CDamageRegion::MAX_RECTS) << c.name;
        // No rectangle may reach outside the 96 × 64 surface.
        for (const platform::Rect& r : events.frameDamage)
            EXPECT_EQ(r.Intersect(kClient), r) << c.name << ": damage outside the surface";
    }
}

// A frame may span batches; what one frame drew is not reported again with the next.
TEST_F(InterpreterDamage, EachFrameReportsWhatItDrewInAllItsBatchesAndNothingOfTheLast) {
    desk::GfxWriter first, second, next;
    // The first batch opens a frame without closing it; the second batch closes it, so one report
    // covers both fills.
    first.Begin().Fill(0, 0, 3, 3, 7).Stop();
    second.Fill(90, 60, 95, 63, 7).End().Stop();
    Run(first);
    Run(second);
    // The fills' included end coordinates become excluded edges: Fill(0, 0, 3, 3) gives {0, 0, 4,
    // 4}, and the second fill is cut to {90, 60, 96, 64}.
    EXPECT_EQ(events.frameDamage, (std::vector<platform::Rect>{{0, 0, 4, 4}, {90, 60, 96, 64}}));
    next.Begin().Pixel(50, 40, 7).End().Stop();
    Run(next);
    EXPECT_EQ(events.frameDamage, (std::vector<platform::Rect>{{50, 40, 51, 41}}));
}

}  // namespace
