// Saving through the platform's encoders, read back with the target's codecs
// themselves (CodecFixtures.h): PNG keeps alpha exactly, every other type is
// composited over white.
#include "SaveExTest.h"

#include "platform/ImagingPlatform.h"

namespace {

// The whole list is compared, so an encoder that is added, missing or in another place fails the
// test.
TEST_F(SaveEx, EncodersAreListedInOrderWithTheirTypes) {
    std::vector<KeltoString> types;
    for (const auto& e : kelto::platform::ListEncoders()) types.push_back(e.mimeType);
    EXPECT_EQ(PlatformEncoders(), types);
}

TEST_F(SaveEx, PngKeepsStraightAlphaAndClearsTransparentPixels) {
    ImagePtr image = AlphaPicture();
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("a.png").c_str(), u"image/png"_k.c_str()));
    const Decoded d = ReadEncoded(folder.Path("a.png"));
    ASSERT_EQ(4, d.width);
    ASSERT_EQ(2, d.height);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const Bgra p = GetBgra(image.get(), x, y);
            // Fully transparent pixels come back as four zeros, so {10, 20, 30, 0} loses its
            // colour. At any other alpha the colour must return exactly, without rounding from
            // premultiplying.
            EXPECT_EQ((p.a == 0 ? Bgra{0, 0, 0, 0} : p), d.At(x, y)) << x << "," << y;
        }
    // The image itself is not touched by the save.
    EXPECT_EQ((Bgra{10, 20, 30, 0}), GetBgra(image.get(), 1, 0));
}

// The table's reserved bytes are 0, yet the saved alpha must be 255, so they must not be taken as
// alpha. The third pixel is not set here and shows entry 0, black.
TEST_F(SaveEx, PngOfOtherDepthsIsOpaque) {
    ImagePtr image = NewImage(3, 1, 8);
    RGBQUAD* table = DIGetBitmapInfo(image.get())->bmiColors;
    table[5] = {1, 2, 3, 0};
    table[6] = {4, 5, 6, 0};
    PixelAt(image.get(), 0, 0)[0] = 5;
    PixelAt(image.get(), 0, 0)[1] = 6;
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("i.png").c_str(), u"image/png"_k.c_str()));
    const Decoded d = ReadEncoded(folder.Path("i.png"));
    EXPECT_EQ((Bgra{1, 2, 3, 255}), d.At(0, 0));
    EXPECT_EQ((Bgra{4, 5, 6, 255}), d.At(1, 0));
    EXPECT_EQ((Bgra{0, 0, 0, 255}), d.At(2, 0));
}

// Each channel becomes (c * a + 255 * (255 - a)) / 255, rounded down: black at alpha 128 gives 255
// * 127 / 255 = 127.
TEST_F(SaveEx, LosslessTypesShowThePictureOverWhite) {
    ImagePtr image = AlphaPicture();
    for (const LosslessType& r : LosslessTypes()) {
        ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16(r.name).c_str(), r.type.c_str())) << r.name;
        const Decoded d = ReadEncoded(folder.Path(r.name));
        ASSERT_EQ(4, d.width) << r.name;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(OverWhite(GetBgra(image.get(), x, y)), d.At(x, y)) << r.name << x << "," << y;
    }
    // The figures the arithmetic gives for the two worked pixels.
    EXPECT_EQ((Bgra{127, 127, 127, 255}), OverWhite({0, 0, 0, 128}));
    // Alpha 0 leaves 255 * 255 / 255 in each channel, whatever colour is stored.
    EXPECT_EQ((Bgra{255, 255, 255, 255}), OverWhite({10, 20, 30, 0}));
}

TEST_F(SaveEx, JpegIsColourAtQualityNinety) {
    ImagePtr image = NewImage(16, 16, 32);
    FillBgra(image.get(), {40, 100, 200, 255});
    SetBgra(image.get(), 0, 0, {0, 0, 0, 0});
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("c.jpg").c_str(), u"image/jpeg"_k.c_str()));
    const Decoded d = ReadEncoded(folder.Path("c.jpg"));
    ASSERT_EQ(16, d.width);
    // The sample lies outside the corner's 8 by 8 block, which keeps it away from the odd pixel
    // there; the margin of 3 allows for lossy coding.
    const Bgra p = d.At(8, 8);
    EXPECT_NEAR(40, p.b, 3);
    EXPECT_NEAR(100, p.g, 3);
    EXPECT_NEAR(200, p.r, 3);
    // The transparent corner was white before encoding.
    EXPECT_GT(d.At(0, 0).b, 150);
}

TEST_F(SaveEx, OtherDepthsAreConvertedBeforeTheWhiteRoute) {
    ImagePtr indexed = NewImage(2, 1, 4);
    DIGetBitmapInfo(indexed.get())->bmiColors[3] = {11, 22, 33, 0};
    // The high nibble is the left pixel, so 0x30 selects entry 3 and then entry 0.
    PixelAt(indexed.get(), 0, 0)[0] = 0x30;
    ASSERT_EQ(1, DISaveEx(indexed.get(), folder.Path16("i.tif").c_str(), u"image/tiff"_k.c_str()));
    Decoded d = ReadEncoded(folder.Path("i.tif"));
    EXPECT_EQ((Bgra{11, 22, 33, 255}), d.At(0, 0));
    EXPECT_EQ((Bgra{0, 0, 0, 255}), d.At(1, 0));

    ImagePtr rgb555 = NewImage(1, 1, 16);
    // The two bytes form 0x041F. Five-bit values are stretched to the full range: 31 becomes 255,
    // not the 248 of a plain shift by 3, and 1 becomes 8.
    PixelAt(rgb555.get(), 0, 0)[0] = 0x1F;  // blue 31
    PixelAt(rgb555.get(), 0, 0)[1] = 0x04;  // red 1, green 0
    ASSERT_EQ(1, DISaveEx(rgb555.get(), folder.Path16("s.tif").c_str(), u"image/tiff"_k.c_str()));
    d = ReadEncoded(folder.Path("s.tif"));
    EXPECT_EQ((Bgra{255, 0, 8, 255}), d.At(0, 0));

    ImagePtr rgb = NewImage(1, 1, 24);
    PixelAt(rgb.get(), 0, 0)[0] = 5;
    PixelAt(rgb.get(), 0, 0)[2] = 250;
    // The fixtures decide which type comes last, so the 24-bit case needs a list that is not
    // empty.
    const LosslessType& last = LosslessTypes().back();
    ASSERT_EQ(1, DISaveEx(rgb.get(), folder.Path16(last.name).c_str(), last.type.c_str()));
    d = ReadEncoded(folder.Path(last.name));
    EXPECT_EQ((Bgra{5, 0, 250, 255}), d.At(0, 0));
}

}  // namespace
