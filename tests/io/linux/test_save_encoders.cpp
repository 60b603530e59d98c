// What the Linux encoders write beyond the shared saving tests: the BMP
// encoder's 24-bit rows, and GIF palettes, exact or the colour cube.
#include "SaveExTest.h"

namespace {

// The picture is 4 by 2, so a 24-bit row takes 4 * 3 = 12 bytes, already a multiple of four and so
// without padding; with 54 bytes of headers the file comes to 78.
TEST_F(SaveEx, BmpEncoderWrites24BitRowsOverWhite) {
    ImagePtr image = AlphaPicture();
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("w.bmp").c_str(), u"image/bmp"));
    const std::vector<uint8_t> file = ReadFileBytes(folder.Path("w.bmp"));
    ASSERT_EQ(54u + 2 * 12, file.size());
    EXPECT_EQ(24, file[28]);
    // Bottom row first.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            // Row 0 is stored last: its pixels start at 54 + 12 = 66, those of row 1 at 54.
            const uint8_t* p = &file[54 + (1 - y) * 12 + 3 * x];
            EXPECT_EQ(OverWhite(GetBgra(image.get(), x, y)), (Bgra{p[0], p[1], p[2], 255}));
        }
    // And the library reads it back as it was written.
    ImagePtr back = NewImage();
    ASSERT_EQ(1, DILoadImage(back.get(), folder.Path16("w.bmp").c_str()));
    EXPECT_EQ(24, DIGetBitCount(back.get()));
}

TEST_F(SaveEx, GifUsesAnExactPaletteUpTo256Colours) {
    ImagePtr image = NewImage(16, 16, 32);
    // The 16 * 16 pairs of blue and green give 256 different colours, just as many as one GIF
    // table can hold.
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
    // 17 * 16 = 272 different colours are too many for one table; x * 15 stops at 240, so no value
    // wraps round.
    ImagePtr image = NewImage(17, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 17; ++x)
            SetBgra(image.get(), x, y, {uint8_t(x * 15), uint8_t(y * 16), 30, 255});
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16("cube.gif").c_str(), u"image/gif"));
    const GifPicture gif = ReadGif(folder.Path("cube.gif"));
    ASSERT_EQ(17, gif.width);
    // Cube levels lie 51 apart: 25 gives 50 / 51 * 51 = 0, 26 gives 51, and 240 gives 265 / 51 *
    // 51 = 255.
    auto nearest = [](int c) { return static_cast<uint32_t>((c + 25) / 51 * 51); };
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 17; ++x)
            EXPECT_EQ((nearest(30) << 16) | (nearest(y * 16) << 8) | nearest(x * 15),
                      gif.colours[gif.indices[y * 17 + x]])
                << x << "," << y;
}

}  // namespace
