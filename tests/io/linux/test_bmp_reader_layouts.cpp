// Bitmap files built byte by byte: every further header and layout the
// reader takes (bit fields, alpha, runs, OS/2 headers), and the damaged ones
// it refuses.
#include "BmpReaderTest.h"

namespace {

TEST_F(BmpReader, SixteenBitsKeep555AndWidenOtherFieldsTo24) {
    BmpDescription s;
    s.bitCount = 16;
    s.width = 2;
    s.height = 1;
    // 5-5-5: red 31, green 0, blue 1; and white.
    s.pixels = {0x01, 0x7C, 0xFF, 0x7F};
    ASSERT_EQ(1, Load(s));
    ASSERT_EQ(16, DIGetBitCount(image.get()));
    EXPECT_EQ(0x7C01, PixelAt(image.get(), 0, 0)[0] | (PixelAt(image.get(), 0, 0)[1] << 8));
    ASSERT_EQ(1, Load(s, true));
    EXPECT_EQ((Bgra{8, 0, 255, 255}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{255, 255, 255, 255}), GetBgra(image.get(), 1, 0));

    // 5-6-5 bit fields: red 31, green 63, blue 0, then green 1.
    for (uint32_t headerSize : {40u, 108u, 124u}) {
        s.headerSize = headerSize;
        s.compression = 3;
        s.masks = {0xF800, 0x07E0, 0x001F};
        s.pixels = {0xE0, 0xFF, 0x20, 0x00};
        ASSERT_EQ(1, Load(s)) << headerSize;
        ASSERT_EQ(24, DIGetBitCount(image.get()));
        const uint8_t* p = PixelAt(image.get(), 0, 0);
        EXPECT_EQ(0, p[0]);
        EXPECT_EQ(255, p[1]);
        EXPECT_EQ(255, p[2]);
        EXPECT_EQ(4, PixelAt(image.get(), 1, 0)[1]);
    }
}

TEST_F(BmpReader, ThirtyTwoBitsAreArgbOnlyWhenSomeAlphaIsSet) {
    BmpDescription s;
    s.bitCount = 32;
    s.width = 2;
    s.height = 1;
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 0};
    ASSERT_EQ(1, Load(s));
    EXPECT_EQ((Bgra{1, 2, 3, 255}), GetBgra(image.get(), 0, 0));
    s.pixels = {1, 2, 3, 0, 4, 5, 6, 9};
    ASSERT_EQ(1, Load(s));
    EXPECT_EQ((Bgra{1, 2, 3, 0}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{4, 5, 6, 9}), GetBgra(image.get(), 1, 0));
    // A V5 header with bit fields that put alpha in the low byte.
    s.headerSize = 124;
    s.compression = 3;
    s.masks = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    s.pixels = {0x80, 0x30, 0x20, 0x10, 0, 0, 0, 0xFF};
    ASSERT_EQ(1, Load(s));
    EXPECT_EQ((Bgra{0x30, 0x20, 0x10, 0x80}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{0, 0, 0xFF, 0}), GetBgra(image.get(), 1, 0));
}

// RLE8 with four colours whose blue levels are 0, 10, 20 and 30.
BmpDescription Rle8FourColours(int width, int height) {
    BmpDescription s;
    s.bitCount = 8;
    s.compression = 1;
    s.width = width;
    s.height = height;
    s.clrUsed = 4;
    s.table = {0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0};
    return s;
}

TEST_F(BmpReader, Rle8AndRle4WithRunsAbsoluteRunsAndMoves) {
    BmpDescription s = Rle8FourColours(4, 2);
    // Bottom row: a run of two 1s, a move right by one, a run of one 3, end of
    // line. Top row: three pixels in absolute mode (padded), end of bitmap.
    s.pixels = {2, 1, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1};
    ASSERT_EQ(1, Load(s));
    const uint8_t top[] = {2, 0, 1, 0}, bottom[] = {1, 1, 0, 3};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(top[x], *PixelAt(image.get(), x, 0)) << x;
        EXPECT_EQ(bottom[x], *PixelAt(image.get(), x, 1)) << x;
    }
    s.compression = 2;
    s.bitCount = 4;
    // Bottom row: a run of 3 alternating 1, 2 and a run of one 3, end of line;
    // top row: a run of 4 alternating 3, 0; end of bitmap.
    s.pixels = {3, 0x12, 1, 0x30, 0, 0, 4, 0x30, 0, 1};
    ASSERT_EQ(1, Load(s, true));
    const uint8_t topBlue[] = {30, 0, 30, 0}, bottomBlue[] = {10, 20, 10, 30};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(topBlue[x], GetBgra(image.get(), x, 0).b) << x;
        EXPECT_EQ(bottomBlue[x], GetBgra(image.get(), x, 1).b) << x;
    }
}

struct SixteenBitAlphaCase {
    const char* what;
    uint32_t headerSize;
    uint32_t compression;
    std::vector<uint32_t> masks;
    std::vector<uint8_t> pixels;  // two pixels
    Bgra first, second;           // as loaded at 32 bits
};

TEST_F(BmpReader, SixteenBitFieldsWithAlphaAreArgbWhenSomeAlphaIsSet) {
    const std::vector<uint32_t> fours = {0x0F00, 0x00F0, 0x000F, 0xF000};
    const std::vector<uint32_t> fives = {0x7C00, 0x03E0, 0x001F, 0x8000};
    const SixteenBitAlphaCase cases[] = {
        // 0x8F00: red 15, alpha 8; 0x0123: alpha 0, red 1, green 2, blue 3.
        {"4-4-4-4 in a V5 header", 124, 3, fours, {0x00, 0x8F, 0x23, 0x01},
         {0, 0, 255, 0x88}, {0x33, 0x22, 0x11, 0}},
        {"4-4-4-4 with four masks after an info header", 40, 6, fours, {0x00, 0x8F, 0x23, 0x01},
         {0, 0, 255, 0x88}, {0x33, 0x22, 0x11, 0}},
        // 0x801F: alpha 1, blue 31; 0x7C00: alpha 0, red 31.
        {"1-5-5-5 in a V4 header", 108, 3, fives, {0x1F, 0x80, 0x00, 0x7C},
         {255, 0, 0, 255}, {0, 0, 255, 0}},
    };
    for (const SixteenBitAlphaCase& c : cases) {
        BmpDescription s;
        s.bitCount = 16;
        s.height = 1;
        s.headerSize = c.headerSize;
        s.compression = c.compression;
        s.masks = c.masks;
        s.pixels = c.pixels;
        for (bool argb : {false, true}) {
            ASSERT_EQ(1, Load(s, argb)) << c.what;
            ASSERT_EQ(32, DIGetBitCount(image.get())) << c.what;
            EXPECT_EQ(c.first, GetBgra(image.get(), 0, 0)) << c.what;
            EXPECT_EQ(c.second, GetBgra(image.get(), 1, 0)) << c.what;
        }
        // No pixel sets its alpha bits: colour only, as 24 bits.
        s.pixels[1] &= 0x0F;
        s.pixels[3] &= 0x0F;
        ASSERT_EQ(1, Load(s)) << c.what;
        EXPECT_EQ(24, DIGetBitCount(image.get())) << c.what;
    }
}

TEST_F(BmpReader, RunsPastTheRowEndAreCutThere) {
    BmpDescription s = Rle8FourColours(3, 3);
    // Rows from the bottom: a run of four 1s (one past the end, as writers
    // that pad odd rows make them); four pixels in absolute mode; a run of two
    // 3s and a run of two 2s. Had a dropped pixel been written, it would land
    // in the next row's first pixel.
    s.pixels = {4, 1, 0, 0, 0, 4, 2, 2, 2, 3, 0, 0, 2, 3, 2, 2, 0, 0, 0, 1};
    ASSERT_EQ(1, Load(s));
    const uint8_t rows[3][3] = {{3, 3, 2}, {2, 2, 2}, {1, 1, 1}};  // from the top
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(rows[y][x], *PixelAt(image.get(), x, y)) << x << "," << y;

    // The same in four bits: runs of four alternating indices.
    s.compression = 2;
    s.bitCount = 4;
    s.pixels = {4, 0x12, 0, 0, 4, 0x31, 0, 0, 4, 0x23, 0, 1};
    ASSERT_EQ(1, Load(s, true));
    const uint8_t blues[3][3] = {{20, 30, 20}, {30, 10, 30}, {10, 20, 10}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(blues[y][x], GetBgra(image.get(), x, y).b) << x << "," << y;
}

TEST_F(BmpReader, Os2HeadersReadAsTheSharedFields) {
    struct Case {
        uint32_t headerSize;
        int bitCount;
        uint32_t compression;
        std::vector<uint8_t> pixels;
    };
    const Case cases[] = {
        {16, 8, 0, {1, 0, 1, 0, 0, 1, 0, 0}},
        {64, 8, 0, {1, 0, 1, 0, 0, 1, 0, 0}},
        {64, 8, 1, {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        BmpDescription s;
        s.headerSize = c.headerSize;
        s.bitCount = c.bitCount;
        s.compression = c.compression;
        s.width = 3;
        s.height = 2;
        s.table = std::vector<uint8_t>(256 * 4, 0);
        s.table[4] = 40, s.table[5] = 50, s.table[6] = 60;
        s.pixels = c.pixels;
        ASSERT_EQ(1, Load(s, true)) << c.headerSize << " " << c.compression;
        ASSERT_EQ(3, DIGetWidth(image.get()));
        ASSERT_EQ(2, DIGetHeight(image.get()));
        const Bgra one{40, 50, 60, 255}, zero{0, 0, 0, 255};
        // Top row 0, 1, 0; bottom row 1, 0, 1.
        EXPECT_EQ(zero, GetBgra(image.get(), 0, 0));
        EXPECT_EQ(one, GetBgra(image.get(), 1, 0));
        EXPECT_EQ(one, GetBgra(image.get(), 0, 1));
        EXPECT_EQ(zero, GetBgra(image.get(), 1, 1));
        EXPECT_EQ(one, GetBgra(image.get(), 2, 1));
    }
}

class DamagedBmp : public BmpReader, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedBmp, IsRefusedAndLeavesTheImage) {
    BmpDescription s = Rle8Base();
    GetParam().apply(s);
    ASSERT_EQ(1, DISetContent(image.get(), 3, 3, 32));
    FillRandom(image.get(), 5);
    const ImageSnapshot before(image.get());
    EXPECT_EQ(0, Load(s));
    EXPECT_TRUE(before.Matches(image.get()));
    EXPECT_EQ(0, Load(s, true));
    EXPECT_TRUE(before.Matches(image.get()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedBmp, ::testing::ValuesIn(DamagedBitmaps()), DamageName);

}  // namespace
