/*
 * Tests CRemoteImageManager, which keeps uploaded images and fonts by numeric id and counts their
 * bytes against a limit. Store pairs a screen context with a manager built without a limit
 * argument, and uploads opaque raw pixels that all share one grey value. The tests check four
 * things. Images and fonts live under separate ids. An upload under a held id replaces the old
 * object. A refused upload leaves the held objects and the byte count unchanged. The limit refuses
 * and logs any object that would not fit, while a replacement is measured without its
 * predecessor's share.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "protocol/Log.h"
#include "render/RemoteImageManager.h"

namespace {

using namespace render_test;

// Three bytes per pixel, all with the same value, so the image reads back as Rgb(value, value,
// value).
Bytes RawPixels(int32_t width, int32_t height, uint8_t value) {
    return Exact(Bytes(static_cast<size_t>(width) * height * 3, value));
}

// Only the tables, all zero except byte 8, which the first test shows becomes m_nSpaceWidth.
Bytes MinimalFont(uint8_t spaceWidth) {
    Bytes block(CRemoteFont::FONT_TABLES_SIZE, 0);
    block[8] = spaceWidth;
    return Exact(block);
}

struct Store {
    ScreenContext screen;
    CRemoteImageManager store;
    bool Upload(uint32_t id, int32_t width, int32_t height, uint8_t value = 1) {
        const Bytes pixels = RawPixels(width, height, value);
        // Flags 0 asks for opaque three-byte pixels with no mask.
        return store.UploadImage(screen.dc, id, pixels.data(), pixels.size(), width, height, 0);
    }
};

TEST(ImageStore, KeepsImagesAndFontsUnderTheirOwnIds) {
    Store s;
    EXPECT_EQ(s.store.FindImage(0), nullptr);
    EXPECT_EQ(s.store.FindFont(0), nullptr);
    ASSERT_TRUE(s.Upload(0, 2, 1));
    // Id 0 and the largest 32-bit value are both ordinary keys.
    ASSERT_TRUE(s.Upload(0xFFFFFFFFu, 1, 1));
    const Bytes font = MinimalFont(4);
    ASSERT_TRUE(s.store.UploadFont(0, font.data(), font.size()));
    ASSERT_NE(s.store.FindImage(0), nullptr);
    EXPECT_EQ(s.store.FindImage(0)->m_nId, 0u);
    EXPECT_EQ(s.store.FindImage(0)->m_nWidth, 2);
    EXPECT_EQ(s.store.FindImage(0xFFFFFFFFu)->m_nId, 0xFFFFFFFFu);
    ASSERT_NE(s.store.FindFont(0), nullptr);
    EXPECT_EQ(s.store.FindFont(0)->m_nSpaceWidth, 4u);
    EXPECT_EQ(s.store.FindFont(1), nullptr);
    EXPECT_EQ(s.store.GetImageCount(), 2u);
    EXPECT_EQ(s.store.GetFontCount(), 1u);

    s.store.RemoveImage(0);
    EXPECT_EQ(s.store.FindImage(0), nullptr);
    EXPECT_NE(s.store.FindFont(0), nullptr);  // separate ids
    s.store.RemoveImage(12345);               // not held: nothing
    EXPECT_EQ(s.store.GetImageCount(), 1u);
    s.store.RemoveFont(0);
    EXPECT_EQ(s.store.FindFont(0), nullptr);

    ASSERT_TRUE(s.Upload(3, 1, 1));
    ASSERT_TRUE(s.store.UploadFont(3, font.data(), font.size()));
    // RemoveAll empties both kinds and brings the counted bytes back to zero.
    s.store.RemoveAll();
    EXPECT_EQ(s.store.GetImageCount(), 0u);
    EXPECT_EQ(s.store.GetFontCount(), 0u);
    EXPECT_EQ(s.store.GetByteSize(), 0u);
}

TEST(ImageStore, AnUploadUnderAHeldIdReplacesTheImage) {
    Store s;
    ASSERT_TRUE(s.Upload(7, 2, 2, 10));
    // The second upload's size and colour replace the first. The byte total then counts only the
    // new image.
    ASSERT_TRUE(s.Upload(7, 3, 1, 20));
    EXPECT_EQ(s.store.GetImageCount(), 1u);
    EXPECT_EQ(s.store.FindImage(7)->m_nWidth, 3);
    EXPECT_EQ(ColorAt(*s.store.FindImage(7), 0, 0), Rgb(20, 20, 20));
    EXPECT_EQ(s.store.GetByteSize(), s.store.FindImage(7)->ByteSize());
}

TEST(ImageStore, ARefusedUploadLeavesTheStoreAsItWas) {
    Store s;
    ASSERT_TRUE(s.Upload(7, 2, 2, 10));
    const Bytes font = MinimalFont(4);
    ASSERT_TRUE(s.store.UploadFont(7, font.data(), font.size()));
    const CRemoteImage* held = s.store.FindImage(7);
    const CRemoteFont* heldFont = s.store.FindFont(7);
    const size_t bytes = s.store.GetByteSize();

    const Bytes shortPixels = Exact(Bytes(11, 0));
    // 2 × 2 pixels need 12 bytes at three per pixel, or 16 with alpha, so 11 bytes is short either
    // way.
    EXPECT_FALSE(s.store.UploadImage(s.screen.dc, 7, shortPixels.data(), shortPixels.size(), 2, 2, 0));
    EXPECT_FALSE(
        s.store.UploadImage(s.screen.dc, 7, shortPixels.data(), shortPixels.size(), 2, 2, 1));  // RGBA
    const Bytes notBitmap = Exact(Bytes(60, 'B'));
    EXPECT_FALSE(s.store.UploadBitmap(s.screen.dc, 7, notBitmap.data(), notBitmap.size(), 0));
    // Type 2 is refused as a generator type, and a width of 0 is refused as a size.
    EXPECT_FALSE(s.store.CreateImage(s.screen.dc, 7, 2, 4, 4));
    EXPECT_FALSE(s.store.CreateImage(s.screen.dc, 7, 1, 0, 4));
    const Bytes shortFont = Exact(Bytes(CRemoteFont::FONT_TABLES_SIZE - 1, 0));
    EXPECT_FALSE(s.store.UploadFont(7, shortFont.data(), shortFont.size()));

    // Same pointer, same pixel and same byte total: none of the refused uploads freed or replaced
    // what was held.
    EXPECT_EQ(s.store.FindImage(7), held);
    EXPECT_EQ(ColorAt(*held, 0, 0), Rgb(10, 10, 10));
    EXPECT_EQ(s.store.FindFont(7), heldFont);
    EXPECT_EQ(s.store.GetByteSize(), bytes);
}

TEST(ImageStore, TheFlagsChooseAlphaForRawPixelsAndTheColourKeyForBitmaps) {
    Store s;
    const Bytes rgba = Exact({1, 2, 3, 0});
    // Flags 1 on raw pixels means four bytes per pixel with alpha. Alpha 0 makes the pixel
    // transparent, which shows as white in the mask.
    ASSERT_TRUE(s.store.UploadImage(s.screen.dc, 1, rgba.data(), rgba.size(), 1, 1, 1));
    EXPECT_TRUE(s.store.FindImage(1)->m_bTransparent);
    EXPECT_EQ(MaskAt(*s.store.FindImage(1), 0, 0), kWhitePixel);

    BmpFile file;
    // One pixel of the colour key (255, 0, 255), followed by a padding byte that rounds the
    // three-byte row up to four.
    file.pixels = {255, 0, 255, 0};
    const Bytes bmp = file.Build();
    ASSERT_TRUE(s.store.UploadBitmap(s.screen.dc, 2, bmp.data(), bmp.size(), 1));
    EXPECT_EQ(MaskAt(*s.store.FindImage(2), 0, 0), kWhitePixel);
    // With flags 0 the key is ignored and no mask is made.
    ASSERT_TRUE(s.store.UploadBitmap(s.screen.dc, 3, bmp.data(), bmp.size(), 0));
    EXPECT_EQ(s.store.FindImage(3)->m_pMask, nullptr);

    // Type 1 is the generated spectrum; its second top-row pixel is yellow, as the spectrum tests
    // also show.
    ASSERT_TRUE(s.store.CreateImage(s.screen.dc, 4, 1, 7, 2));
    EXPECT_EQ(ColorAt(*s.store.FindImage(4), 1, 0), Rgb(255, 255, 0));
}

TEST(ImageStoreLimit, AnObjectThatWouldTakeTheStorePastItsLimitIsRefusedAndLogged) {
    ScreenContext screen;
    CRemoteImage probe;
    ASSERT_TRUE(probe.CreateSurfaces(screen.dc, 40, 40, false));
    const size_t imageBytes = probe.ByteSize();
    const Bytes font = MinimalFont(1);
    CRemoteFont fontProbe;
    ASSERT_TRUE(fontProbe.LoadFont(font.data(), font.size()));
    const size_t fontBytes = fontProbe.ByteSize();
    ASSERT_GT(imageBytes, fontBytes);
    // Room for two 40 × 40 images and half a font.
    CRemoteImageManager store(2 * imageBytes + fontBytes / 2);
    CLog log;
    store.SetLog(&log);
    auto upload = [&](uint32_t id, uint8_t value) {
        const Bytes p = RawPixels(40, 40, value);
        return store.UploadImage(screen.dc, id, p.data(), p.size(), 40, 40, 0);
    };
    ASSERT_TRUE(upload(1, 1));
    ASSERT_TRUE(upload(2, 2));
    EXPECT_EQ(store.GetByteSize(), 2 * imageBytes);

    EXPECT_FALSE(upload(3, 3));
    EXPECT_EQ(store.FindImage(3), nullptr);
    // A refusal appends a line naming the kind and the id to the log given through SetLog.
    EXPECT_NE(log.GetText().find("Store Full, Image 3 Refused\r\n"), std::string::npos) << log.GetText();

    // Replacing an image frees its own share first, so a same-sized replacement fits.
    EXPECT_TRUE(upload(2, 9));
    EXPECT_EQ(ColorAt(*store.FindImage(2), 0, 0), Rgb(9, 9, 9));
    EXPECT_EQ(store.GetByteSize(), 2 * imageBytes);

    // A larger replacement that does not fit leaves the old image.
    const Bytes larger = RawPixels(60, 60, 4);
    EXPECT_FALSE(store.UploadImage(screen.dc, 2, larger.data(), larger.size(), 60, 60, 0));
    EXPECT_EQ(ColorAt(*store.FindImage(2), 0, 0), Rgb(9, 9, 9));

    // Fonts count against the same limit.
    EXPECT_FALSE(store.UploadFont(8, font.data(), font.size()));
    EXPECT_NE(log.GetText().find("Store Full, Font 8 Refused\r\n"), std::string::npos);
    store.RemoveImage(1);
    EXPECT_EQ(store.GetByteSize(), imageBytes);
    // Removing image 1 returns its share, so the same font upload that failed above now fits.
    EXPECT_TRUE(store.UploadFont(8, font.data(), font.size()));
}

}  // namespace
