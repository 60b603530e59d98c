// Bitmap files built byte by byte that every target's decoder reads the same:
// 24 bits either way up, indexed depths with their colour tables, the core
// header's three-byte entries.
#include "BmpReaderTest.h"

namespace {

TEST_F(BmpReader, TwentyFourBitsBottomUpAndTopDown) {
    BmpDescription s;
    // Bottom row first, each padded to 8 bytes.
    s.pixels = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    ASSERT_EQ(1, Load(s));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    EXPECT_EQ(7, PixelAt(image.get(), 0, 0)[0]);
    EXPECT_EQ(4, PixelAt(image.get(), 1, 1)[0]);
    s.height = -2;
    ASSERT_EQ(1, Load(s, true));
    EXPECT_EQ((Bgra{1, 2, 3, 255}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{10, 11, 12, 255}), GetBgra(image.get(), 1, 1));
}

TEST_F(BmpReader, IndexedDepthsWithTheirColourTables) {
    for (int bits : {1, 4, 8}) {
        BmpDescription s;
        s.bitCount = bits;
        s.width = 3;
        s.height = 1;
        s.clrUsed = 2;
        s.table = {10, 20, 30, 0, 40, 50, 60, 0};
        // Indices 1, 0, 1, most significant first.
        if (bits == 1) s.pixels = {0xA0, 0, 0, 0};
        if (bits == 4) s.pixels = {0x10, 0x10, 0, 0};
        if (bits == 8) s.pixels = {1, 0, 1, 0};
        ASSERT_EQ(1, Load(s)) << bits;
        ASSERT_EQ(bits, DIGetBitCount(image.get()));
        const RGBQUAD* table = DIGetBitmapInfo(image.get())->bmiColors;
        EXPECT_EQ(40, table[1].rgbBlue);
        EXPECT_EQ(255, table[1].rgbReserved);
        EXPECT_EQ(s.pixels[0], *PixelAt(image.get(), 0, 0));
        ASSERT_EQ(1, Load(s, true));
        EXPECT_EQ((Bgra{40, 50, 60, 255}), GetBgra(image.get(), 0, 0));
        EXPECT_EQ((Bgra{10, 20, 30, 255}), GetBgra(image.get(), 1, 0));
        EXPECT_EQ((Bgra{40, 50, 60, 255}), GetBgra(image.get(), 2, 0));
    }
}

TEST_F(BmpReader, CoreHeaderWithThreeByteEntries) {
    BmpDescription s;
    s.headerSize = 12;
    s.bitCount = 1;
    s.width = 2;
    s.height = 1;
    s.table = {1, 2, 3, 4, 5, 6};
    s.pixels = {0x40, 0, 0, 0};
    ASSERT_EQ(1, Load(s, true));
    EXPECT_EQ((Bgra{1, 2, 3, 255}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{4, 5, 6, 255}), GetBgra(image.get(), 1, 0));
}

}  // namespace
