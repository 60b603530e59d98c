// Saving through every listed encoder, read back with the codecs themselves:
// PNG keeps alpha exactly, every other type is composited over white.
#include <gtest/gtest.h>

#include <cstring>

#include "IoTestSupport.h"
#include "platform/ImagingPlatform.h"

namespace {

class SaveEx : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// A 32-bit picture with a spread of alphas, the worked pixels among them.
ImagePtr AlphaPicture() {
    ImagePtr image = NewImage(4, 2, 32);
    SetBgra(image.get(), 0, 0, {10, 20, 30, 128});
    SetBgra(image.get(), 1, 0, {10, 20, 30, 0});
    SetBgra(image.get(), 2, 0, {0, 0, 0, 128});
    SetBgra(image.get(), 3, 0, {200, 100, 50, 255});
    SetBgra(image.get(), 0, 1, {255, 0, 0, 1});
    SetBgra(image.get(), 1, 1, {0, 255, 0, 254});
    SetBgra(image.get(), 2, 1, {9, 9, 9, 77});
    SetBgra(image.get(), 3, 1, {1, 2, 3, 0});
    return image;
}

// (image byte x a + 255 x (255 - a)) / 255, truncated; alpha 255.
Bgra OverWhite(Bgra p) {
    auto mix = [&](int c) { return static_cast<uint8_t>((c * p.a + 255 * (255 - p.a)) / 255); };
    return {mix(p.b), mix(p.g), mix(p.r), 255};
}

TEST_F(SaveEx, EncodersAreListedInOrderWithTheirTypes) {
    const auto encoders = kelto::platform::ListEncoders();
    std::vector<std::u16string> types;
    for (const auto& e : encoders) types.push_back(e.mimeType);
    EXPECT_EQ((std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff",
                                           u"image/png", u"image/webp"}),
              types);
}

TEST_F(SaveEx, PngKeepsStraightAlphaAndClearsTransparentPixels) {
    ImagePtr image = AlphaPicture();
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("a.png").c_str(), u"image/png"));
    const Decoded d = ReadPngBgra(folder.Path("a.png"));
    ASSERT_EQ(4, d.width);
    ASSERT_EQ(2, d.height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgra p = GetBgra(image.get(), x, y);
            EXPECT_EQ((p.a == 0 ? Bgra{0, 0, 0, 0} : p), d.At(x, y)) << x << "," << y;
        }
    // The image itself is not touched by the save.
    EXPECT_EQ((Bgra{10, 20, 30, 0}), GetBgra(image.get(), 1, 0));
}

TEST_F(SaveEx, PngOfOtherDepthsIsOpaque) {
    ImagePtr image = NewImage(3, 1, 8);
    RGBQUAD* table = DIGetBitmapInfo(image.get())->bmiColors;
    table[5] = {1, 2, 3, 0};
    table[6] = {4, 5, 6, 0};
    PixelAt(image.get(), 0, 0)[0] = 5;
    PixelAt(image.get(), 0, 0)[1] = 6;
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("i.png").c_str(), u"image/png"));
    const Decoded d = ReadPngBgra(folder.Path("i.png"));
    EXPECT_EQ((Bgra{1, 2, 3, 255}), d.At(0, 0));
    EXPECT_EQ((Bgra{4, 5, 6, 255}), d.At(1, 0));
    EXPECT_EQ((Bgra{0, 0, 0, 255}), d.At(2, 0));
}

TEST_F(SaveEx, LosslessTypesShowThePictureOverWhite) {
    ImagePtr image = AlphaPicture();
    struct Reader {
        const char16_t* type;
        const char* name;
        Decoded (*read)(const std::string&);
    };
    const Reader readers[] = {{u"image/tiff", "w.tif", ReadTiffBgra},
                              {u"image/webp", "w.webp", ReadWebpBgra}};
    for (const Reader& r : readers) {
        ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16(r.name).c_str(), r.type)) << r.name;
        const Decoded d = r.read(folder.Path(r.name));
        ASSERT_EQ(4, d.width) << r.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(OverWhite(GetBgra(image.get(), x, y)), d.At(x, y)) << r.name << x << "," << y;
    }
    // The figures the arithmetic gives for the two worked pixels.
    EXPECT_EQ((Bgra{127, 127, 127, 255}), OverWhite({0, 0, 0, 128}));
    EXPECT_EQ((Bgra{255, 255, 255, 255}), OverWhite({10, 20, 30, 0}));
}

TEST_F(SaveEx, BmpEncoderWrites24BitRowsOverWhite) {
    ImagePtr image = AlphaPicture();
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("w.bmp").c_str(), u"image/bmp"));
    const std::vector<uint8_t> file = ReadFileBytes(folder.Path("w.bmp"));
    ASSERT_EQ(54u + 2 * 12, file.size());
    EXPECT_EQ(24, file[28]);
    // Bottom row first.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = &file[54 + (1 - y) * 12 + 3 * x];
            EXPECT_EQ(OverWhite(GetBgra(image.get(), x, y)), (Bgra{p[0], p[1], p[2], 255}));
        }
    // And the library reads it back as it was written.
    ImagePtr back = NewImage();
    ASSERT_EQ(1, DILoadImage(back.get(), folder.Path16("w.bmp").c_str()));
    EXPECT_EQ(24, DIGetBitCount(back.get()));
}

TEST_F(SaveEx, JpegIsColourAtQualityNinety) {
    ImagePtr image = NewImage(16, 16, 32);
    FillBgra(image.get(), {40, 100, 200, 255});
    SetBgra(image.get(), 0, 0, {0, 0, 0, 0});
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("c.jpg").c_str(), u"image/jpeg"));
    const Decoded d = ReadJpegBgra(folder.Path("c.jpg"));
    ASSERT_EQ(16, d.width);
    const Bgra p = d.At(8, 8);
    EXPECT_NEAR(40, p.b, 3);
    EXPECT_NEAR(100, p.g, 3);
    EXPECT_NEAR(200, p.r, 3);
    // The transparent corner was white before encoding.
    EXPECT_GT(d.At(0, 0).b, 150);
}

TEST_F(SaveEx, GifUsesAnExactPaletteUpTo256Colours) {
    ImagePtr image = NewImage(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            SetBgra(image.get(), x, y, {uint8_t(x * 16), uint8_t(y * 16), 77, 255});
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("exact.gif").c_str(), u"image/gif"));
    const GifPicture gif = ReadGif(folder.Path("exact.gif"));
    ASSERT_EQ(16, gif.width);
    ASSERT_EQ(256u, gif.colours.size());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ((77u << 16) | (uint32_t(y * 16) << 8) | uint32_t(x * 16),
                      gif.colours[gif.indices[y * 16 + x]]);
}

TEST_F(SaveEx, GifOfMoreColoursMapsToTheNearestCubeColour) {
    ImagePtr image = NewImage(17, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 17; ++x)
            SetBgra(image.get(), x, y, {uint8_t(x * 15), uint8_t(y * 16), 30, 255});
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("cube.gif").c_str(), u"image/gif"));
    const GifPicture gif = ReadGif(folder.Path("cube.gif"));
    ASSERT_EQ(17, gif.width);
    auto nearest = [](int c) { return static_cast<uint32_t>((c + 25) / 51 * 51); };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 17; ++x)
            EXPECT_EQ((nearest(30) << 16) | (nearest(y * 16) << 8) | nearest(x * 15),
                      gif.colours[gif.indices[y * 17 + x]])
                << x << "," << y;
}

TEST_F(SaveEx, OtherDepthsAreConvertedBeforeTheWhiteRoute) {
    ImagePtr indexed = NewImage(2, 1, 4);
    DIGetBitmapInfo(indexed.get())->bmiColors[3] = {11, 22, 33, 0};
    PixelAt(indexed.get(), 0, 0)[0] = 0x30;
    ASSERT_EQ(1, DISaveEx(indexed.get(), folder.Path16("i.tif").c_str(), u"image/tiff"));
    Decoded d = ReadTiffBgra(folder.Path("i.tif"));
    EXPECT_EQ((Bgra{11, 22, 33, 255}), d.At(0, 0));
    EXPECT_EQ((Bgra{0, 0, 0, 255}), d.At(1, 0));

    ImagePtr rgb555 = NewImage(1, 1, 16);
    PixelAt(rgb555.get(), 0, 0)[0] = 0x1F;  // blue 31
    PixelAt(rgb555.get(), 0, 0)[1] = 0x04;  // red 1, green 0
    ASSERT_EQ(1, DISaveEx(rgb555.get(), folder.Path16("s.tif").c_str(), u"image/tiff"));
    d = ReadTiffBgra(folder.Path("s.tif"));
    EXPECT_EQ((Bgra{255, 0, 8, 255}), d.At(0, 0));

    ImagePtr rgb = NewImage(1, 1, 24);
    PixelAt(rgb.get(), 0, 0)[0] = 5;
    PixelAt(rgb.get(), 0, 0)[2] = 250;
    ASSERT_EQ(1, DISaveEx(rgb.get(), folder.Path16("r.webp").c_str(), u"image/webp"));
    d = ReadWebpBgra(folder.Path("r.webp"));
    EXPECT_EQ((Bgra{5, 0, 250, 255}), d.At(0, 0));
}

}  // namespace
