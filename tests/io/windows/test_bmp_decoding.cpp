// Bitmap files that the platform's decoder reads its own way, as GDI+ under
// Wine gives them; the loader maps whatever format comes out to a bit count
// and copies colours and rows as they are. The same kinds of file as the
// Linux reader's tests. Where Wine departs from that reader: 16-bit bit
// fields (5-6-5 too) and runs come out as 32-bit colour, 16-bit fields with
// alpha and the 16-byte OS/2 header are refused, and 32-bit pixels never
// carry alpha (bit fields of 32-bit files are not looked at). Pixels a run
// skips are left as Wine's decoder found its memory, so only the pixels the
// runs cover are checked.
#include "BmpReaderTest.h"

namespace {

struct DecodingCase {
    const char* what;
    BmpDescription file;
    int bitCount;              // from DILoadImage; 0: refused
    // From DILoadImage32B: the first pixels of each row, rows from the top.
    std::vector<std::vector<Bgra>> rows;
};

BmpDescription Sixteen(uint32_t headerSize, uint32_t compression, std::vector<uint32_t> masks,
                       std::vector<uint8_t> pixels) {
    BmpDescription s;
    s.bitCount = 16;
    s.height = 1;
    s.headerSize = headerSize;
    s.compression = compression;
    s.masks = std::move(masks);
    s.pixels = std::move(pixels);
    return s;
}

BmpDescription ThirtyTwo(uint32_t headerSize, std::vector<uint32_t> masks, std::vector<uint8_t> pixels) {
    BmpDescription s = Sixteen(headerSize, masks.empty() ? 0 : 3, std::move(masks), std::move(pixels));
    s.bitCount = 32;
    return s;
}

// Runs over four colours whose blue levels are 0, 10, 20 and 30, 4 x 2.
BmpDescription Runs(int bitCount, std::vector<uint8_t> pixels) {
    BmpDescription s;
    s.bitCount = bitCount;
    s.compression = bitCount == 8 ? 1 : 2;
    s.width = 4;
    s.height = 2;
    s.clrUsed = 4;
    s.table = {0, 0, 0, 0, 10, 0, 0, 0, 20, 0, 0, 0, 30, 0, 0, 0};
    s.pixels = std::move(pixels);
    return s;
}

Bgra Blue(uint8_t b) { return {b, 0, 0, 255}; }

// 8 bits, 3 x 2: top row 0, 1, 0; bottom row 1, 0, 1.
BmpDescription Os2(uint32_t headerSize, uint32_t compression, std::vector<uint8_t> pixels) {
    BmpDescription s;
    s.headerSize = headerSize;
    s.bitCount = 8;
    s.compression = compression;
    s.width = 3;
    s.height = 2;
    s.table = std::vector<uint8_t>(256 * 4, 0);
    s.table[4] = 40, s.table[5] = 50, s.table[6] = 60;
    s.pixels = std::move(pixels);
    return s;
}

// Indices 0 and 1 of the OS/2 files' table.
const Bgra kZero{0, 0, 0, 255}, kOne{40, 50, 60, 255};

const std::vector<uint32_t> k565 = {0xF800, 0x07E0, 0x001F};
const std::vector<uint32_t> k4444 = {0x0F00, 0x00F0, 0x000F, 0xF000};
const std::vector<uint32_t> k1555 = {0x7C00, 0x03E0, 0x001F, 0x8000};

class BmpDecoding : public BmpReader, public ::testing::WithParamInterface<DecodingCase> {};

TEST_P(BmpDecoding, GivesThePlatformsFormatAndColours) {
    const DecodingCase& c = GetParam();
    ASSERT_EQ(1, DISetContent(image.get(), 3, 3, 32));
    FillRandom(image.get(), 5);
    const ImageSnapshot before(image.get());
    if (c.bitCount == 0) {
        EXPECT_EQ(0, Load(c.file));
        EXPECT_EQ(0, Load(c.file, true));
        EXPECT_TRUE(before.Matches(image.get()));
        return;
    }
    ASSERT_EQ(1, Load(c.file));
    EXPECT_EQ(c.bitCount, DIGetBitCount(image.get()));
    EXPECT_EQ(c.file.width, DIGetWidth(image.get()));
    ASSERT_EQ(1, Load(c.file, true));
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    for (size_t y = 0; y < c.rows.size(); ++y)
        for (size_t x = 0; x < c.rows[y].size(); ++x)
            EXPECT_EQ(c.rows[y][x], GetBgra(image.get(), int(x), int(y))) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BmpDecoding,
    ::testing::Values(
        // 5-5-5 stays 16 bits: red 31, blue 1; white.
        DecodingCase{"rgb555", Sixteen(40, 0, {}, {0x01, 0x7C, 0xFF, 0x7F}), 16,
                     {{{8, 0, 255, 255}, {255, 255, 255, 255}}}},
        // 5-6-5 fields: red 31, green 63; green 1.
        DecodingCase{"rgb565", Sixteen(40, 3, k565, {0xE0, 0xFF, 0x20, 0x00}), 32,
                     {{{0, 255, 255, 255}, {0, 4, 0, 255}}}},
        DecodingCase{"rgb565v4", Sixteen(108, 3, k565, {0xE0, 0xFF, 0x20, 0x00}), 32,
                     {{{0, 255, 255, 255}, {0, 4, 0, 255}}}},
        DecodingCase{"rgb565v5", Sixteen(124, 3, k565, {0xE0, 0xFF, 0x20, 0x00}), 32,
                     {{{0, 255, 255, 255}, {0, 4, 0, 255}}}},
        DecodingCase{"argb4444v5", Sixteen(124, 3, k4444, {0x00, 0x8F, 0x23, 0x01}), 0, {}},
        DecodingCase{"argb4444masks", Sixteen(40, 6, k4444, {0x00, 0x8F, 0x23, 0x01}), 0, {}},
        DecodingCase{"argb1555v4", Sixteen(108, 3, k1555, {0x1F, 0x80, 0x00, 0x7C}), 0, {}},
        DecodingCase{"rgb32", ThirtyTwo(40, {}, {1, 2, 3, 0, 4, 5, 6, 0}), 32,
                     {{{1, 2, 3, 255}, {4, 5, 6, 255}}}},
        DecodingCase{"rgb32WithAlphaBytes", ThirtyTwo(40, {}, {1, 2, 3, 0, 4, 5, 6, 9}), 32,
                     {{{1, 2, 3, 255}, {4, 5, 6, 255}}}},
        DecodingCase{"argb32v5LowAlpha",
                     ThirtyTwo(124, {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu},
                               {0x80, 0x30, 0x20, 0x10, 0, 0, 0, 0xFF}),
                     32, {{{0x80, 0x30, 0x20, 255}, {0, 0, 0, 255}}}},
        // Bottom row: a run of two 1s, a move right by one, a run of one 3;
        // top row: three pixels in absolute mode, the fourth left out.
        DecodingCase{"rle8", Runs(8, {2, 1, 0, 2, 1, 0, 1, 3, 0, 0, 0, 3, 2, 0, 1, 0, 0, 1}), 32,
                     {{Blue(20), Blue(0), Blue(10)}, {Blue(10), Blue(10)}}},
        // Bottom row: 1, 2, 1, 3; top row: 3, 0, 3, 0.
        DecodingCase{"rle4", Runs(4, {3, 0x12, 1, 0x30, 0, 0, 4, 0x30, 0, 1}), 32,
                     {{Blue(30), Blue(0), Blue(30), Blue(0)}, {Blue(10), Blue(20), Blue(10), Blue(30)}}},
        DecodingCase{"os2Header16", Os2(16, 0, {1, 0, 1, 0, 0, 1, 0, 0}), 0, {}},
        DecodingCase{"os2Header64", Os2(64, 0, {1, 0, 1, 0, 0, 1, 0, 0}), 8,
                     {{kZero, kOne, kZero}, {kOne, kZero, kOne}}},
        DecodingCase{"os2Header64Rle8", Os2(64, 1, {1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 0, 0, 1}), 32,
                     {{kZero, kOne, kZero}, {kOne, kZero, kOne}}}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) { return std::string(info.param.what); });

// Damaged files: our code does not decide which of them the platform's
// decoder takes, but whatever it hands over is taken whole or not at all.
class DamagedOnPlatform : public BmpReader, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedOnPlatform, IsRefusedOrGivesAPictureOfItsHeadersShape) {
    BmpDescription s = Rle8Base();
    GetParam().apply(s);
    for (bool argb : {false, true}) {
        ASSERT_EQ(1, DISetContent(image.get(), 3, 3, 32));
        FillRandom(image.get(), 5);
        const ImageSnapshot before(image.get());
        if (Load(s, argb) == 0) {
            EXPECT_TRUE(before.Matches(image.get())) << argb;
        } else {
            EXPECT_EQ(s.width, DIGetWidth(image.get())) << argb;
            EXPECT_EQ(s.height < 0 ? -s.height : s.height, DIGetHeight(image.get())) << argb;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedOnPlatform, ::testing::ValuesIn(DamagedBitmaps()), DamageName);

}  // namespace
