/*
 * Tests CRemoteImage in several areas: the size limits of its colour and mask surfaces, and how
 * single pixels, raw uploads and bitmap files decide transparency. They also cover how Draw and
 * DrawStretched combine mask and colour onto a target, and the generated spectrum. ColorAt, MaskAt
 * and ColorPixels read the surfaces back, and MaskedScene prints drawing results as rows of
 * letters. One test wraps loads in LargestAllocation to show that short uploads claiming huge
 * sizes are refused before any large block is requested.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "LargestAllocation.h"
#include "RenderTestSupport.h"
#include "render/RemoteImage.h"

namespace {

using namespace render_test;

// Each side must lie between 1 and 4096. Every case runs with and without transparency, and a mask
// surface must appear only when the image is made and transparent.
TEST(ImageSurfaces, SidesFromOneTo4096AreMadeAndOthersRefused) {
    ScreenContext screen;
    struct Case {
        int32_t width, height;
        bool made;
    };
    const Case cases[] = {{1, 1, true},     {4096, 1, true},      {1, 4096, true}, {0, 5, false},
                          {5, 0, false},    {-1, 5, false},       {5, -1, false},  {4097, 1, false},
                          {1, 4097, false}, {INT32_MIN, 1, false}};
    for (const Case& c : cases) {
        for (bool transparent : {false, true}) {
            CRemoteImage image;
            EXPECT_EQ(image.CreateSurfaces(screen.dc, c.width, c.height, transparent), c.made)
                << c.width << "x" << c.height;
            EXPECT_EQ(image.m_pColor != nullptr, c.made);
            EXPECT_EQ(image.m_pMask != nullptr, c.made && transparent);
            if (c.made) {
                EXPECT_EQ(image.m_pColor->GetBitmap().Width(), c.width);
                EXPECT_EQ(image.m_pColor->GetBitmap().Height(), c.height);
            }
        }
    }
}

TEST(ImagePixels, AlphaAndTheColourKeyDecideTransparency) {
    ScreenContext screen;
    CRemoteImage keyed;
    ASSERT_TRUE(keyed.CreateSurfaces(screen.dc, 6, 1, true));
    // Alpha 255 is opaque. Alpha 254 and alpha 0 are both transparent, which leaves black in the
    // colour surface and white in the mask.
    keyed.PutPixel(0, 0, 10, 20, 30, 255);
    keyed.PutPixel(1, 0, 10, 20, 30, 254);
    keyed.PutPixel(2, 0, 10, 20, 30, 0);
    // Exactly (255, 0, 255) is the key and turns transparent; (254, 0, 255), one step off, stays
    // opaque.
    keyed.PutKeyedPixel(3, 0, 255, 0, 255);
    keyed.PutKeyedPixel(4, 0, 254, 0, 255);
    keyed.PutPixel(5, 0, 255, 0, 255, 255);  // the key plays no part for PutPixel
    keyed.PutPixel(6, 0, 1, 2, 3, 255);      // outside: ignored
    keyed.PutPixel(-1, 0, 1, 2, 3, 255);
    const uint32_t expectedColor[] = {Rgb(10, 20, 30), kBlackPixel,      kBlackPixel,
                                      kBlackPixel,     Rgb(254, 0, 255), Rgb(255, 0, 255)};
    const uint32_t expectedMask[] = {kBlackPixel, kWhitePixel, kWhitePixel,
                                     kWhitePixel, kBlackPixel, kBlackPixel};
    for (int32_t x = 0; x < 6; ++x) {
        EXPECT_EQ(ColorAt(keyed, x, 0), expectedColor[x]) << x;
        EXPECT_EQ(MaskAt(keyed, x, 0), expectedMask[x]) << x;
    }

    CRemoteImage plain;
    ASSERT_TRUE(plain.CreateSurfaces(screen.dc, 1, 1, false));
    // Without a mask the key colour is stored as an ordinary colour.
    plain.PutKeyedPixel(0, 0, 255, 0, 255);
    EXPECT_EQ(ColorAt(plain, 0, 0), Rgb(255, 0, 255));
}

TEST(RawUpload, ThreeBytesPerPixelAreOpaqueRowsFromTheTop) {
    ScreenContext screen;
    // Six three-byte pixels, stored row by row from the top, so the first three bytes are the
    // top-left pixel. Magenta comes through unchanged because raw uploads apply no colour key.
    const Bytes pixels = Exact({1, 2, 3, 4, 5, 6, 255, 0, 255, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    CRemoteImage image;
    ASSERT_TRUE(image.LoadRaw(screen.dc, pixels.data(), pixels.size(), 3, 2, false));
    EXPECT_EQ(image.m_pMask, nullptr);
    EXPECT_EQ(ColorPixels(image), (std::vector<uint32_t>{Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(255, 0, 255),
                                                         Rgb(7, 8, 9), Rgb(10, 11, 12), Rgb(13, 14, 15)}));
}

TEST(RawUpload, WithAlphaOnlyTwoHundredAndFiftyFiveIsOpaque) {
    ScreenContext screen;
    // Four bytes per pixel with alpha last. The 254 and 0 pixels become black in colour and white
    // in the mask.
    const Bytes pixels = Exact({1, 2, 3, 255, 4, 5, 6, 254, 7, 8, 9, 0, 255, 0, 255, 255});
    CRemoteImage image;
    ASSERT_TRUE(image.LoadRaw(screen.dc, pixels.data(), pixels.size(), 2, 2, true));
    ASSERT_NE(image.m_pMask, nullptr);
    EXPECT_EQ(ColorPixels(image),
              (std::vector<uint32_t>{Rgb(1, 2, 3), kBlackPixel, kBlackPixel, Rgb(255, 0, 255)}));
    EXPECT_EQ(MaskAt(image, 0, 0), kBlackPixel);
    EXPECT_EQ(MaskAt(image, 1, 0), kWhitePixel);
    EXPECT_EQ(MaskAt(image, 0, 1), kWhitePixel);
    EXPECT_EQ(MaskAt(image, 1, 1), kBlackPixel);
}

TEST(RawUpload, FewerBytesThanThePixelsNeedAreRefused) {
    ScreenContext screen;
    for (bool alpha : {false, true}) {
        // Worked: 5 × 3 pixels need 45 bytes without alpha and 60 with it.
        const size_t needed = 5 * 3 * (alpha ? 4 : 3);
        for (size_t count : {size_t{0}, needed - 1}) {
            const Bytes pixels = Exact(Bytes(count, 7));
            CRemoteImage image;
            EXPECT_FALSE(image.LoadRaw(screen.dc, pixels.data(), pixels.size(), 5, 3, alpha)) << count;
            // A refused upload leaves no surface behind.
            EXPECT_EQ(image.m_pColor, nullptr);
            EXPECT_EQ(image.m_pMask, nullptr);
        }
        const Bytes enough = Exact(Bytes(needed, 7));
        CRemoteImage image;
        EXPECT_TRUE(image.LoadRaw(screen.dc, enough.data(), enough.size(), 5, 3, alpha));
    }
    CRemoteImage empty;
    // A null buffer with size 0 and 0 × 0 dimensions is refused.
    EXPECT_FALSE(empty.LoadRaw(screen.dc, nullptr, 0, 0, 0, false));
}

// Background grey; a 3 × 2 image whose middle column is transparent.
struct MaskedScene {
    ScreenContext screen;
    platform::Bitmap target{6, 4, Rgb(100, 100, 100)};
    platform::DrawContext dc{target};
    CRemoteImage image;
    MaskedScene() {
        // Top row: red, then transparent, then blue. Bottom row: green, then transparent with
        // alpha 100, then white. The image loads with alpha, so it has a mask.
        const Bytes pixels = Exact(
            {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 255, 0, 255, 0, 255, 9, 9, 9, 100, 255, 255, 255, 255});
        EXPECT_TRUE(image.LoadRaw(screen.dc, pixels.data(), pixels.size(), 3, 2, true));
    }
    std::vector<std::string> Picture() const {
        std::vector<std::string> rows;
        for (int32_t y = 0; y < target.Height(); ++y) {
            std::string row;
            for (int32_t x = 0; x < target.Width(); ++x) {
                const uint32_t pixel = target.PixelAt(x, y);
                // The grey background prints as '.', the four scene colours as their initials and
                // anything else as '?'.
                row += pixel == Rgb(100, 100, 100) ? '.'
                       : pixel == Rgb(255, 0, 0)   ? 'r'
                       : pixel == Rgb(0, 255, 0)   ? 'g'
                       : pixel == Rgb(0, 0, 255)   ? 'b'
                       : pixel == kWhitePixel      ? 'w'
                                                   : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

TEST(ImageDraw, TransparentPixelsKeepTheBackground) {
    MaskedScene scene;
    // At (1, 1) the image covers columns 1 to 3 of rows 1 and 2, and its middle column leaves the
    // grey showing.
    scene.image.Draw(scene.dc, 1, 1);
    // At (4, -1) only the image's bottom row is visible, on row 0; its white pixel at x 6 falls
    // outside the target.
    scene.image.Draw(scene.dc, 4, -1);  // cut by the top and right edges
    EXPECT_EQ(scene.Picture(), (std::vector<std::string>{"....g.", ".r.b..", ".g.w..", "......"}));
}

// A desk that repeats a 40-byte upload claiming 4096 × 4096 must not make the monitor take and fill
// 64 to 128 MiB each time: the bytes are counted before any surface is made.
struct ClaimedUpload {
    const char* name;
    Bytes bytes;
    bool bitmap;  // a bitmap file; otherwise raw pixels of 4096 × 4096
    bool whole;   // holds every pixel it claims
};

std::vector<ClaimedUpload> ClaimedUploads() {
    // 4096, the largest side a surface may have.
    constexpr int32_t kSide = CRemoteImage::MAX_IMAGE_SIDE;
    BmpFile rows;
    rows.width = kSide;
    rows.height = kSide;
    // Sixteen bytes, against the 4096 × 4096 × 3 that the claimed rows would need.
    rows.pixels = Bytes(16, 0x7F);
    BmpFile runs = rows;
    // Eight bits per pixel with compression 1 selects run-length data, read through a 256-entry
    // table of black.
    runs.bitsPerPixel = 8;
    runs.compression = 1;
    runs.table.assign(256, {0, 0, 0});
    runs.pixels = {0xFF, 0x01, 0xFF, 0x02, 0x00, 0x00};  // two runs and a line end, but no end mark
    BmpFile endsAtOnce = runs;
    endsAtOnce.pixels = {0x00, 0x01};  // legal: every pixel left black
    return {{"raw pixels", Bytes(40, 0xFF), false, false},
            {"24-bit bitmap", rows.Build(), true, false},
            {"run-length bitmap without its end", runs.Build(), true, false},
            {"run-length bitmap that ends at once", endsAtOnce.Build(), true, true}};
}

TEST(ImageUploads, AShortUploadClaimingALargePictureIsRefusedBeforeItsMemoryIsTaken) {
    ScreenContext screen;
    // 64 MiB: four bytes per pixel of one 4096-square surface.
    constexpr size_t kSurfaceBytes = size_t{4} * CRemoteImage::MAX_IMAGE_SIDE * CRemoteImage::MAX_IMAGE_SIDE;
    for (const ClaimedUpload& upload : ClaimedUploads()) {
        // Raw pixels with alpha, a bitmap with its colour key: both make a mask surface too.
        for (bool transparent : {false, true}) {
            SCOPED_TRACE(std::string(upload.name) + (transparent ? " with a mask" : ""));
            CRemoteImage image;
            bool loaded = false;
            size_t largest = 0;
            {
                // The watch lives only for the load, so allocations made by the expectations below
                // are not counted.
                const LargestAllocation watch;
                loaded = upload.bitmap ? image.LoadBitmapFile(screen.dc, upload.bytes.data(),
                                                              upload.bytes.size(), transparent)
                                       : image.LoadRaw(screen.dc, upload.bytes.data(), upload.bytes.size(),
                                                       CRemoteImage::MAX_IMAGE_SIDE,
                                                       CRemoteImage::MAX_IMAGE_SIDE, transparent);
                largest = watch.Bytes();
            }
            // Only the run-length file that ends at once is accepted, because its claimed pixels
            // need no data.
            EXPECT_EQ(loaded, upload.whole);
            EXPECT_EQ(image.m_pColor != nullptr, upload.whole);
            if (upload.whole) {
                EXPECT_GE(largest, kSurfaceBytes) << "the watch sees the surfaces of an upload it takes";
            } else {
                // A refused upload must never request a block of 64 KiB or more, far below the
                // size of one surface.
                EXPECT_LT(largest, size_t{64} << 10);
            }
        }
    }
}

TEST(ImageDraw, AnOpaqueImageIsAPlainCopy) {
    ScreenContext screen;
    const Bytes pixels = Exact({255, 0, 255, 1, 2, 3});
    CRemoteImage image;
    ASSERT_TRUE(image.LoadRaw(screen.dc, pixels.data(), pixels.size(), 2, 1, false));
    platform::Bitmap target(3, 1, Rgb(100, 100, 100));
    platform::DrawContext dc(target);
    // Drawn at x 1, so the target's first pixel keeps its grey, and magenta is copied as-is with
    // no key applied.
    image.Draw(dc, 1, 0);
    EXPECT_EQ(target.PixelAt(0, 0), Rgb(100, 100, 100));
    EXPECT_EQ(target.PixelAt(1, 0), Rgb(255, 0, 255));
    EXPECT_EQ(target.PixelAt(2, 0), Rgb(1, 2, 3));
}

TEST(ImageDraw, StretchedMaskAndColourScaleTogether) {
    MaskedScene scene;
    // Doubling both ways turns each pixel into a 2 × 2 block, and the transparent middle column
    // leaves columns 2 and 3 grey.
    scene.image.DrawStretched(scene.dc, 0, 0, 6, 4);
    EXPECT_EQ(scene.Picture(), (std::vector<std::string>{"rr..bb", "rr..bb", "gg..ww", "gg..ww"}));
    MaskedScene mirrored;
    // A negative width mirrors the image: its left column lands at x 2 and its right column at x
    // 0.
    mirrored.image.DrawStretched(mirrored.dc, 2, 0, -3, 2);  // columns 2 down to 0
    EXPECT_EQ(mirrored.Picture(), (std::vector<std::string>{"b.r...", "w.g...", "......", "......"}));
    // Shrunk to one pixel the opaque pixels win over the transparent one (the mask's black wins), and
    // their colours AND together.
    MaskedScene shrunk;
    shrunk.image.DrawStretched(shrunk.dc, 0, 0, 1, 1);
    // Red, blue, green and white AND together to 0, which is black.
    EXPECT_EQ(shrunk.target.PixelAt(0, 0), Rgb(0, 0, 0));
}

TEST(Spectrum, SevenByTwoSweepsTheHuesAndFadesToWhite) {
    ScreenContext screen;
    CRemoteImage image;
    // Worked: seven columns step the hue by a sixth each, ending back at red. The second row has
    // zero saturation, so it is all white.
    ASSERT_TRUE(image.CreateGenerated(screen.dc, 1, 7, 2));
    EXPECT_EQ(image.m_pMask, nullptr);
    EXPECT_EQ(
        ColorPixels(image),
        (std::vector<uint32_t>{Rgb(255, 0, 0), Rgb(255, 255, 0), Rgb(0, 255, 0), Rgb(0, 255, 255),
                               Rgb(0, 0, 255), Rgb(255, 0, 255), Rgb(255, 0, 0), kWhitePixel, kWhitePixel,
                               kWhitePixel, kWhitePixel, kWhitePixel, kWhitePixel, kWhitePixel}));
}

TEST(Spectrum, ComponentsAreTruncatedNotRounded) {
    ScreenContext screen;
    CRemoteImage image;
    // At 13 × 3 the hue advances a twelfth of the circle per column, and the middle row has half
    // saturation.
    ASSERT_TRUE(image.CreateGenerated(screen.dc, 1, 13, 3));
    // Hue 0.5, saturation 0.5: (1, 0.75, 0.5) → 255, 191.25, 127.5.
    EXPECT_EQ(ColorAt(image, 1, 1), Rgb(255, 191, 127));
}

TEST(Spectrum, OnePixelWideHasHueZeroAndOnePixelHighFullSaturation) {
    ScreenContext screen;
    CRemoteImage column;
    ASSERT_TRUE(column.CreateGenerated(screen.dc, 1, 1, 3));
    // A single column has hue 0 throughout, so only saturation changes down it: 1, 0.5, then 0.
    // The value 127.5 is truncated to 127.
    EXPECT_EQ(ColorPixels(column), (std::vector<uint32_t>{Rgb(255, 0, 0), Rgb(255, 127, 127), kWhitePixel}));
    CRemoteImage row;
    ASSERT_TRUE(row.CreateGenerated(screen.dc, 1, 3, 1));
    // A single row has full saturation, and its middle pixel of three sits half way round the hue
    // circle, at cyan.
    EXPECT_EQ(ColorPixels(row), (std::vector<uint32_t>{Rgb(255, 0, 0), Rgb(0, 255, 255), Rgb(255, 0, 0)}));
    CRemoteImage dot;
    ASSERT_TRUE(dot.CreateGenerated(screen.dc, 1, 1, 1));
    EXPECT_EQ(ColorAt(dot, 0, 0), Rgb(255, 0, 0));
}

TEST(Spectrum, OtherTypesAndSizesAreRefused) {
    ScreenContext screen;
    const std::tuple<uint32_t, int32_t, int32_t> refused[] = {
        {0, 4, 4}, {2, 4, 4}, {1, 0, 4}, {1, 4, -1}, {1, 4097, 1}};
    for (const auto& [type, width, height] : refused) {
        CRemoteImage image;
        EXPECT_FALSE(image.CreateGenerated(screen.dc, type, width, height))
            << type << " " << width << "x" << height;
        EXPECT_EQ(image.m_pColor, nullptr);
    }
}

}  // namespace
