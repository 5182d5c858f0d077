// Textures: pixels read and written one at a time and by rectangle in bottom-first order,
// the rectangle Apply hands to the upload, the upload's own pixel order, and PNG round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Texture.h"

using namespace engine;

namespace {

TEST(Texture, PixelsAreReadAndWrittenBottomRowFirst) {
    Texture t(4, 3);
    EXPECT_EQ(t.GetPixel(0, 0), Color(0, 0, 0, 0));  // made transparent black
    t.SetPixel(1, 2, Color(1, 0, 0, 1));
    t.SetPixel(9, 9, Color(1, 1, 1, 1));  // off the texture: ignored
    EXPECT_EQ(t.GetPixel(1, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(t.GetPixel(-1, 0), Color(0, 0, 0, 0));
    std::vector<Color> all = t.GetPixels();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all[1 + 2 * 4], Color(1, 0, 0, 1));  // x + y * width

    // A block: 2 x 2 at (2, 0), index within it x + y * 2.
    const std::vector<Color> block = {Color::rgba8(10, 20, 30, 40), Color::rgba8(50, 60, 70, 80),
                                      Color::rgba8(90, 100, 110, 120), Color::rgba8(130, 140, 150, 160)};
    t.SetPixels(2, 0, 2, 2, block);
    EXPECT_EQ(t.GetPixel(3, 1), block[3]);
    EXPECT_EQ(t.GetPixel(2, 1), block[2]);
    EXPECT_EQ(t.GetPixels(2, 0, 2, 2), block);
    // Colours are kept at 8 bits a channel, rounded.
    t.SetPixel(0, 0, Color(0.5f, 0.2f, 1.4f, -1));
    EXPECT_EQ(t.GetPixel(0, 0), Color::rgba8(128, 51, 255, 0));
}

TEST(Texture, ApplyHandsTheChangedRectangleToTheUpload) {
    Texture t(64, 32);
    EXPECT_EQ(t.takeUpload(), (PixelRect{0, 0, 64, 32}));  // a new texture sends everything once
    EXPECT_TRUE(t.pendingUpload().empty());
    t.SetPixel(5, 6, Color(1, 1, 1, 1));
    t.SetPixels(10, 2, 3, 2, std::vector<Color>(6, Color(0, 1, 0, 1)));
    EXPECT_TRUE(t.pendingUpload().empty());  // not shown before Apply
    const uint64_t before = t.version();
    t.Apply();
    EXPECT_EQ(t.version(), before + 1);
    EXPECT_EQ(t.pendingUpload(), (PixelRect{5, 2, 8, 5}));
    // Two applies before an upload send both; an Apply with nothing new changes nothing.
    t.SetPixel(60, 30, Color(1, 1, 1, 1));
    t.Apply();
    t.Apply();
    EXPECT_EQ(t.version(), before + 2);
    EXPECT_EQ(t.takeUpload(), (PixelRect{5, 2, 56, 29}));
    EXPECT_TRUE(t.takeUpload().empty());
}

TEST(Texture, TheUploadCopiesTopRowFirstInTheRenderersOrder) {
    Texture t(3, 2);
    t.SetPixel(0, 0, Color::rgba8(1, 2, 3, 4));      // bottom-left
    t.SetPixel(2, 1, Color::rgba8(10, 20, 30, 40));  // top-right
    uint32_t out[6] = {};
    t.copyForUpload({0, 0, 3, 2}, reinterpret_cast<uint8_t*>(out), 3 * 4);
    EXPECT_EQ(out[2], 0x280A141Eu);  // A R G B of the top-right pixel, first row
    EXPECT_EQ(out[3], 0x04010203u);
    // Part of it: only the rectangle, at its own pitch.
    uint32_t part[2] = {};
    t.copyForUpload({0, 0, 1, 2}, reinterpret_cast<uint8_t*>(part), 4);
    EXPECT_EQ(part[0], 0u);
    EXPECT_EQ(part[1], 0x04010203u);
}

TEST(Texture, PngRoundTripKeepsEveryPixel) {
    Texture t(37, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 37; ++x)
            t.SetPixel(x, y, Color::rgba8(x * 7 % 256, y * 11 % 256, (x * y) % 256, (x + y * 37) % 256));
    std::string png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    std::string error;
    auto back = Texture::decodePNG(png, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 37);
    EXPECT_EQ(back->height(), 21);
    EXPECT_EQ(back->GetPixels(), t.GetPixels());
    EXPECT_FALSE(back->opaque());
}

TEST(Texture, BadPngBytesAreRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(Texture::decodePNG("not a png at all", error));
    EXPECT_EQ(error, "not a PNG");
    Texture t(8, 8);
    std::string png = t.EncodeToPNG();
    error.clear();
    EXPECT_FALSE(Texture::decodePNG(png.substr(0, png.size() / 2), error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(Texture::loadPNG("/nowhere/x.png", error));
    EXPECT_NE(error.find("/nowhere/x.png"), std::string::npos);
}

}  // namespace
