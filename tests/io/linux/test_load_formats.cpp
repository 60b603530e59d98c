// Real files written with the codecs, loaded through the exported entries:
// the depth each kind of file gets, its colour table and its exact pixels.
#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <cstring>

#include "IoTestSupport.h"

namespace {

// Packs one index per pixel into PNG rows of the given depth.
std::vector<uint8_t> PackRow(const std::vector<int>& indices, int depth) {
    // Rounds up to whole bytes: 7 pixels take 1 byte at depth 1, 2 at depth 2 and 4 at depth 4.
    std::vector<uint8_t> row((indices.size() * depth + 7) / 8, 0);
    // The leftmost pixel takes the highest bits, as PNG requires. At depth 2, pixel 1 is shifted
    // by 8 - 2 - 2 = 4, so index 3 adds 0x30; at depth 8 the shift is 0. An index must be below 1
    // << depth, or its bits would run into its neighbour's.
    for (size_t x = 0; x < indices.size(); ++x)
        row[x * depth / 8] |= static_cast<uint8_t>(indices[x] << (8 - depth - (x * depth) % 8));
    return row;
}

// Each test gets its own folder and image. Tests load into the same image several times, so a
// later load also has to replace the shape and pixels that an earlier one left.
class LoadTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    ImagePtr image = NewImage();
};

// One indexed or grey PNG: the depth in the file, the depth expected in the image, and whether the
// rows are interlaced. The two depths differ for 2-bit files, which are expected as 4 bits.
struct IndexedCase {
    int depth;
    int expectedBitCount;
    bool interlaced;
};

class PalettePng : public LoadTest, public ::testing::WithParamInterface<IndexedCase> {};

// Checks the load in two steps: first the table and indices at the file's own kind of depth, then
// the 32-bit load against that table, already known to be right.
TEST_P(PalettePng, KeepsIndicesAndColourTableWithAlpha) {
    const IndexedCase c = GetParam();
    const int colours = 1 << c.depth;
    PngFixture png;
    png.width = 7;
    png.height = 5;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = c.depth;
    png.interlaced = c.interlaced;
    // The sums wrap at 8 bits: entry 255 is red 9, green 227, blue 251. Blue differs for each i,
    // so no two entries are alike and a shifted table would show.
    for (int i = 0; i < colours; ++i)
        png.paletteRgb.insert(png.paletteRgb.end(),
                              {uint8_t(10 + i), uint8_t(100 + i / 2), uint8_t(250 - i)});
    // Only the first two entries get an alpha. A PNG may give fewer alphas than colours, and the
    // remaining entries are then opaque, as the check below expects.
    png.paletteAlpha = {255, 77};
    // The largest value before the modulo is 6 * 3 + 4 = 22, so at depth 8 most entries are used
    // by no pixel; the table loop below still checks them.
    auto index = [&](int x, int y) { return (x * 3 + y) % colours; };
    for (int y = 0; y < png.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < png.width; ++x) row.push_back(index(x, y));
        png.rows.push_back(PackRow(row, c.depth));
    }
    const std::string path = folder.Path("palette.png");
    WritePng(path, png);

    ASSERT_EQ(1, DILoadImage(image.get(), U16(path).c_str()));
    ASSERT_EQ(c.expectedBitCount, DIGetBitCount(image.get()));
    EXPECT_EQ(7, DIGetWidth(image.get()));
    EXPECT_EQ(5, DIGetHeight(image.get()));
    for (int i = 0; i < colours; ++i) {
        const uint8_t alpha = i == 1 ? 77 : 255;
        // The file stores red first and the image blue first, so the three formulas appear here in
        // reverse order.
        EXPECT_EQ((Bgra{uint8_t(250 - i), uint8_t(100 + i / 2), uint8_t(10 + i), alpha}),
                  TableEntry(image.get(), i))
            << i;
    }
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(index(x, y), IndexAt(image.get(), x, y)) << x << "," << y;

    // A second image is needed because the first one's table supplies the expected colours below.
    ImagePtr argb = NewImage();
    ASSERT_EQ(1, DILoadImage32B(argb.get(), U16(path).c_str()));
    ASSERT_EQ(32, DIGetBitCount(argb.get()));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(TableEntry(image.get(), index(x, y)), GetBgra(argb.get(), x, y));
}

// Interlacing is repeated at 2 bits, where indices are also widened to 4, and at 8 bits, where
// they keep their size.
INSTANTIATE_TEST_SUITE_P(Depths, PalettePng,
                         ::testing::Values(IndexedCase{1, 1, false}, IndexedCase{2, 4, false},
                                           IndexedCase{4, 4, false}, IndexedCase{8, 8, false},
                                           IndexedCase{2, 4, true}, IndexedCase{8, 8, true}));

class GreyPng : public LoadTest, public ::testing::WithParamInterface<IndexedCase> {};

// A grey PNG has no palette of its own, so the loader has to make the table; the pixels must
// remain levels, now used as indices into it.
TEST_P(GreyPng, BecomesIndexedWithGreyRamp) {
    const IndexedCase c = GetParam();
    const int levels = 1 << c.depth;
    PngFixture png;
    png.width = 6;
    png.height = 3;
    png.colourType = PNG_COLOR_TYPE_GRAY;
    png.bitDepth = c.depth;
    png.interlaced = c.interlaced;
    // The brightest level is the transparent one: 3 at depth 2, 255 at depth 8.
    png.transparentGrey = levels - 1;
    // Reaches at most 5 + 2 * 2 = 9 before the modulo. At depths 4 and 8 no pixel therefore has
    // the transparent level, and only the table check covers it.
    auto level = [&](int x, int y) { return (x + 2 * y) % levels; };
    for (int y = 0; y < png.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < png.width; ++x) row.push_back(level(x, y));
        png.rows.push_back(PackRow(row, c.depth));
    }
    const std::string path = folder.Path("grey.png");
    WritePng(path, png);

    ASSERT_EQ(1, DILoadImage(image.get(), U16(path).c_str()));
    ASSERT_EQ(c.expectedBitCount, DIGetBitCount(image.get()));
    for (int i = 0; i < levels; ++i) {
        // The levels spread evenly over 0 to 255, and the division is exact at each depth: 0, 85,
        // 170, 255 at depth 2, and steps of 17 at depth 4.
        const uint8_t g = static_cast<uint8_t>(i * 255 / (levels - 1));
        // The transparent grey of tRNS shows as alpha 0 in its entry.
        EXPECT_EQ((Bgra{g, g, g, uint8_t(i == levels - 1 ? 0 : 255)}), TableEntry(image.get(), i));
    }
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(level(x, y), IndexAt(image.get(), x, y));
}

INSTANTIATE_TEST_SUITE_P(Depths, GreyPng,
                         ::testing::Values(IndexedCase{1, 1, false}, IndexedCase{2, 4, false},
                                           IndexedCase{4, 4, false}, IndexedCase{8, 8, false},
                                           IndexedCase{4, 4, true}));

TEST_F(LoadTest, RgbPngIs24BitsAnd32WithOpaqueAlpha) {
    PngFixture png;
    png.width = 3;
    png.height = 2;
    png.colourType = PNG_COLOR_TYPE_RGB;
    png.rows = {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}};
    const std::string path = folder.Path("rgb.png");
    WritePng(path, png);
    ASSERT_EQ(1, DILoadImage(image.get(), U16(path).c_str()));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    // The last pixel of the last row, 16, 17, 18 in the file, must come back blue first. It also
    // shows that the rows are not upside down and that row padding is skipped.
    const uint8_t* p = PixelAt(image.get(), 2, 1);
    EXPECT_EQ(18, p[0]);
    EXPECT_EQ(17, p[1]);
    EXPECT_EQ(16, p[2]);
    // Loads into the image that now holds 24 bits, so the depth has to change on the way.
    ASSERT_EQ(1, DILoadImage32B(image.get(), U16(path).c_str()));
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    EXPECT_EQ((Bgra{3, 2, 1, 255}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{12, 11, 10, 255}), GetBgra(image.get(), 0, 1));
}

TEST_F(LoadTest, AlphaPngsKeepStraightAlpha) {
    PngFixture rgba;
    rgba.width = 2;
    rgba.height = 1;
    rgba.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    // The second pixel has colour under an alpha of 0. Premultiplying would turn it black and the
    // first pixel's red 30 into about 15, so both pixels would expose it.
    rgba.rows = {{30, 20, 10, 128, 1, 2, 3, 0}};
    WritePng(folder.Path("rgba.png"), rgba);
    PngFixture greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{90, 200, 7, 1}};
    WritePng(folder.Path("ga.png"), greyAlpha);

    // A file with alpha gives 32 bits through either entry, so both must return the same pixels.
    for (auto load : {DILoadImage, DILoadImage32B}) {
        ASSERT_EQ(1, load(image.get(), folder.Path16("rgba.png").c_str()));
        ASSERT_EQ(32, DIGetBitCount(image.get()));
        EXPECT_EQ((Bgra{10, 20, 30, 128}), GetBgra(image.get(), 0, 0));
        EXPECT_EQ((Bgra{3, 2, 1, 0}), GetBgra(image.get(), 1, 0));
        ASSERT_EQ(1, load(image.get(), folder.Path16("ga.png").c_str()));
        EXPECT_EQ((Bgra{90, 90, 90, 200}), GetBgra(image.get(), 0, 0));
        EXPECT_EQ((Bgra{7, 7, 7, 1}), GetBgra(image.get(), 1, 0));
    }
}

TEST_F(LoadTest, SixteenBitPngsReachTheImageAs32Bits) {
    PngFixture rgb16;
    rgb16.width = 1;
    rgb16.height = 1;
    rgb16.colourType = PNG_COLOR_TYPE_RGB;
    rgb16.bitDepth = 16;
    // Both bytes of each sample are equal, so the expected 8-bit value is the same whether the
    // reader drops the low byte or rounds: 0xABAB / 257 is exactly 0xAB.
    rgb16.rows = {{0xAB, 0xAB, 0x12, 0x12, 0xFF, 0xFF}};
    WritePng(folder.Path("rgb16.png"), rgb16);
    // The copy keeps the size and the 16-bit depth; only the colour type and the row change.
    PngFixture rgba16 = rgb16;
    rgba16.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba16.rows = {{0x00, 0x00, 0x40, 0x40, 0x80, 0x80, 0x33, 0x33}};
    WritePng(folder.Path("rgba16.png"), rgba16);

    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgb16.png").c_str()));
    // There is no alpha in this file, yet 32 bits are expected, unlike the 8-bit RGB file, which
    // gives 24.
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    EXPECT_EQ((Bgra{0xFF, 0x12, 0xAB, 255}), GetBgra(image.get(), 0, 0));
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgba16.png").c_str()));
    EXPECT_EQ((Bgra{0x80, 0x40, 0x00, 0x33}), GetBgra(image.get(), 0, 0));
}

TEST_F(LoadTest, JpegGreyColourAndCmyk) {
    // Flat colours survive the transform within a step or two.
    const int w = 16, h = 8;
    WriteJpeg(folder.Path("grey.jpg"), w, h, 1, std::vector<uint8_t>(w * h, 77));
    std::vector<uint8_t> rgb;
    for (int i = 0; i < w * h; ++i) rgb.insert(rgb.end(), {200, 100, 40});
    WriteJpeg(folder.Path("rgb.jpg"), w, h, 3, rgb);
    std::vector<uint8_t> cmyk;
    // Stored as libjpeg writes CMYK: inverted, so this is red 255 * 200 / 255 etc.
    for (int i = 0; i < w * h; ++i) cmyk.insert(cmyk.end(), {255, 128, 0, 200});
    WriteJpeg(folder.Path("cmyk.jpg"), w, h, 4, cmyk);

    // Colours may be off by 2, which allows for JPEG rounding; alpha is not coded in the file and
    // must match exactly.
    auto near = [](Bgra a, Bgra b) {
        return std::abs(a.b - b.b) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.r - b.r) <= 2 &&
               a.a == b.a;
    };
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("grey.jpg").c_str()));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    // Samples the grey ramp at 0, 51, 102, 153, 204 and 255.
    for (int i = 0; i < 256; i += 51)
        EXPECT_EQ((Bgra{uint8_t(i), uint8_t(i), uint8_t(i), 255}), TableEntry(image.get(), i));
    // With entry i holding grey i, the index is the grey level itself.
    EXPECT_NEAR(77, IndexAt(image.get(), 3, 3), 1);

    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgb.jpg").c_str()));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    const uint8_t* p = PixelAt(image.get(), 5, 5);
    // A 24-bit pixel has no alpha byte, so 255 is filled in to let the same comparison serve.
    EXPECT_TRUE(near((Bgra{p[0], p[1], p[2], 255}), Bgra{40, 100, 200, 255}));

    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("cmyk.jpg").c_str()));
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    // Each channel is scaled by the inverted black of 200: red 255 * 200 / 255 = 200, green 128 *
    // 200 / 255 = about 100, blue 0.
    EXPECT_TRUE(near(GetBgra(image.get(), 2, 2), Bgra{0, 100, 200, 255}))
        << GetBgra(image.get(), 2, 2);
    ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("grey.jpg").c_str()));
    EXPECT_TRUE(near(GetBgra(image.get(), 1, 1), Bgra{77, 77, 77, 255}));
}

TEST_F(LoadTest, GifFirstFrameOnItsScreenWithTransparentIndex) {
    const std::string path = folder.Path("frame.gif");
    WriteGif(path, FramedGif());

    ASSERT_EQ(1, DILoadImage(image.get(), U16(path).c_str()));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    // The image has the size of the GIF's screen, not of the smaller frame that lies on it.
    ASSERT_EQ(6, DIGetWidth(image.get()));
    ASSERT_EQ(9, DIGetHeight(image.get()));
    EXPECT_EQ((Bgra{0, 0, 255, 255}), TableEntry(image.get(), 1));
    // The transparent entry keeps its blue colour and only its alpha becomes 0.
    EXPECT_EQ((Bgra{255, 0, 0, 0}), TableEntry(image.get(), 3));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 6; ++x) {
            // The frame is 4 x 7 pixels with its corner at (1, 1), which leaves a border one pixel
            // wide on all sides.
            const bool inside = x >= 1 && x < 5 && y >= 1 && y < 8;
            // Inside, the indices cycle through 0, 1 and 2, so 3 appears only where the frame does
            // not reach and the transparent index has filled the screen.
            EXPECT_EQ(inside ? (x - 1 + y - 1) % 3 : 3, *PixelAt(image.get(), x, y)) << x << "," << y;
        }
    ASSERT_EQ(1, DILoadImage32B(image.get(), U16(path).c_str()));
    EXPECT_EQ((Bgra{255, 0, 0, 0}), GetBgra(image.get(), 0, 0));
    // Pixel (2, 1) is (1, 0) within the frame: index 1, red. The next one to the right has index
    // 2, green.
    EXPECT_EQ((Bgra{0, 0, 255, 255}), GetBgra(image.get(), 2, 1));
    EXPECT_EQ((Bgra{0, 255, 0, 255}), GetBgra(image.get(), 3, 1));
}

TEST_F(LoadTest, TiffIs24BitsOr32WithAlpha) {
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The same colours as the RGB picture, with alphas of 40, 0, 255 and 99 added. The low colour
    // values would collapse to 0 or 1 under the small alphas if they were premultiplied.
    const std::vector<uint8_t> rgba = {1, 2, 3, 40, 4, 5, 6, 0, 7, 8, 9, 255, 10, 11, 12, 99};
    // The pixels expected are the same for each compression, since all three are lossless.
    for (int compression : {COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_ADOBE_DEFLATE}) {
        WriteTiff(folder.Path("rgb.tif"), 2, 2, 3, rgb, compression);
        WriteTiff(folder.Path("rgba.tif"), 2, 2, 4, rgba, compression);
        ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgb.tif").c_str()));
        ASSERT_EQ(24, DIGetBitCount(image.get()));
        const uint8_t* p = PixelAt(image.get(), 1, 1);
        EXPECT_EQ(12, p[0]);
        EXPECT_EQ(10, p[2]);
        ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("rgb.tif").c_str()));
        EXPECT_EQ((Bgra{6, 5, 4, 255}), GetBgra(image.get(), 1, 0));
        ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgba.tif").c_str()));
        ASSERT_EQ(32, DIGetBitCount(image.get()));
        EXPECT_EQ((Bgra{3, 2, 1, 40}), GetBgra(image.get(), 0, 0));
        EXPECT_EQ((Bgra{6, 5, 4, 0}), GetBgra(image.get(), 1, 0));
        EXPECT_EQ((Bgra{12, 11, 10, 99}), GetBgra(image.get(), 1, 1));
    }
}

TEST_F(LoadTest, SixteenBitTiffGoesThroughTheGeneralReader) {
    // Big-endian samples are written as libtiff gets them: native order.
    std::vector<uint16_t> samples = {0xFFFF, 0x8000, 0x0000, 0x1234, 0x5678, 0x9ABC};
    std::vector<uint8_t> bytes(samples.size() * 2);
    // Copies the samples without reordering their bytes, so this holds whatever the byte order of
    // the machine.
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    WriteTiff(folder.Path("rgb16.tif"), 2, 1, 3, bytes, COMPRESSION_NONE, 16);
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("rgb16.tif").c_str()));
    // 16-bit TIFF is expected as 24 bits, where 16-bit RGB PNG gives 32.
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    const uint8_t* p = PixelAt(image.get(), 0, 0);
    // Blue first: the samples 0x0000, 0x8000 and 0xFFFF each come down to their high byte.
    EXPECT_EQ(0x00, p[0]);
    EXPECT_EQ(0x80, p[1]);
    EXPECT_EQ(0xFF, p[2]);
}

TEST_F(LoadTest, WebpWithAndWithoutAlpha) {
    // Already blue first, the order of Bgra, so the values can be compared without swapping.
    const std::vector<uint8_t> bgra = {10, 20, 30, 128, 40, 50, 60, 0, 70, 80, 90, 255, 1, 2, 3, 4};
    WriteWebpLossless(folder.Path("alpha.webp"), 2, 2, bgra, true);
    WriteWebpLossless(folder.Path("opaque.webp"), 2, 2, bgra, false);
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("alpha.webp").c_str()));
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    // Pixels 0 and 3 are checked but not pixel 1, whose alpha is 0: a lossless WebP encoder may
    // discard the colour under full transparency.
    EXPECT_EQ((Bgra{10, 20, 30, 128}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{1, 2, 3, 4}), GetBgra(image.get(), 1, 1));
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("opaque.webp").c_str()));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    // Pixel (0, 1) is the third in the list: 70, 80, 90.
    const uint8_t* p = PixelAt(image.get(), 0, 1);
    EXPECT_EQ(70, p[0]);
    EXPECT_EQ(80, p[1]);
    EXPECT_EQ(90, p[2]);
    ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("opaque.webp").c_str()));
    // This source pixel had alpha 0. Written without alpha it keeps its colour and loads as
    // opaque.
    EXPECT_EQ((Bgra{40, 50, 60, 255}), GetBgra(image.get(), 1, 0));
}

TEST_F(LoadTest, WebpWithoutAlphaIsOpaqueWhateverItsPixelsCarry) {
    // Few colours, so the encoder stores a palette; its entries carry alphas
    // 0 (the encoder keeps no colour under it) and 77, and then the header is
    // made to say the picture has no alpha.
    const std::vector<uint8_t> bgra = {0, 0, 0, 0, 40, 50, 60, 77, 0, 0, 0, 0, 40, 50, 60, 77};
    WriteWebpLossless(folder.Path("p.webp"), 2, 2, bgra, true);
    std::vector<uint8_t> bytes = ReadFileBytes(folder.Path("p.webp"));
    // The 12-byte RIFF header is followed by the chunk name, its 4-byte size, and at offset 20 the
    // lossless signature 0x2F. The two asserts make sure that the byte patched below is where this
    // layout puts it.
    ASSERT_EQ(0, std::memcmp(bytes.data() + 12, "VP8L", 4));
    ASSERT_EQ(0x2F, bytes[20]);
    // Four bytes after the signature hold 14 bits of width, 14 of height, the alpha bit and 3 of
    // version. Alpha is thus bit 28, which is 0x10 in the last of the four. The pixel data is left
    // alone and still carries its alphas.
    bytes[24] &= static_cast<uint8_t>(~0x10);  // the bit that says alpha is used
    WriteFileBytes(folder.Path("p.webp"), bytes);

    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("p.webp").c_str()));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("p.webp").c_str()));
    // Alphas of 0 and 77 must both come out as 255; passing the stored values through would fail
    // here and on the next line.
    EXPECT_EQ((Bgra{0, 0, 0, 255}), GetBgra(image.get(), 0, 0));
    EXPECT_EQ((Bgra{40, 50, 60, 255}), GetBgra(image.get(), 1, 0));
    EXPECT_EQ((Bgra{0, 0, 0, 255}), GetBgra(image.get(), 0, 1));
    EXPECT_EQ((Bgra{40, 50, 60, 255}), GetBgra(image.get(), 1, 1));
}

TEST_F(LoadTest, ChoosesTheDecoderByContentNotName) {
    PngFixture png;
    png.width = 1;
    png.height = 1;
    png.colourType = PNG_COLOR_TYPE_RGB;
    png.rows = {{9, 8, 7}};
    // A PNG under a .jpg name: a loader that trusted the extension would give it to the JPEG
    // decoder and fail.
    WritePng(folder.Path("picture.jpg"), png);
    ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("picture.jpg").c_str()));
    EXPECT_EQ((Bgra{7, 8, 9, 255}), GetBgra(image.get(), 0, 0));
}

TEST_F(LoadTest, SameShapeOverwritesPixelsAndColoursButKeepsHeaderFields) {
    PngFixture png;
    png.width = 2;
    png.height = 2;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    // Only two colours, so that the other entries of a 256-entry table can show whether the load
    // touched them.
    png.paletteRgb = {1, 2, 3, 4, 5, 6};
    png.rows = {{0, 1}, {1, 0}};
    const std::string path = folder.Path("p.png");
    WritePng(path, png);
    // Gives the image the width, height and depth the file will load with, which is the condition
    // for its storage to be reused.
    ASSERT_EQ(1, DISetContent(image.get(), 2, 2, 8));
    BITMAPINFO* info = DIGetBitmapInfo(image.get());
    // Values the file does not contain are planted in the header, in the table beyond the palette
    // and in a pixel, to tell what the load writes from what it leaves.
    info->bmiHeader.biXPelsPerMeter = 2835;
    info->bmiColors[200] = {9, 9, 9, 9};
    *PixelAt(image.get(), 0, 0) = 77;
    ASSERT_EQ(1, DILoadImage(image.get(), U16(path).c_str()));
    // The same address means that the bitmap was filled in place and not replaced, so pointers a
    // caller took earlier still hold.
    EXPECT_EQ(info, DIGetBitmapInfo(image.get()));
    EXPECT_EQ(2835, info->bmiHeader.biXPelsPerMeter);
    // The planted 77 is gone, so the pixels really were written.
    EXPECT_EQ(0, *PixelAt(image.get(), 0, 0));
    EXPECT_EQ(1, *PixelAt(image.get(), 1, 0));
    EXPECT_EQ((Bgra{6, 5, 4, 255}), TableEntry(image.get(), 1));
    // Entries beyond the decoded palette stay as they were.
    EXPECT_EQ((Bgra{9, 9, 9, 9}), TableEntry(image.get(), 200));
}

}  // namespace
