// TIFF files written by libtiff in many layouts: damaged strips refused,
// strips that libtiff only warns about kept, every orientation upright, and
// 16-bit alpha kept at its precision until the colours are straight.
#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstring>

#include "IoTestSupport.h"

namespace {

// Each Load goes into the same image, so a later load in a test replaces the picture of an earlier
// one; argb picks the loader that is asked for 32 bits.
class TiffReader : public ::testing::Test {
protected:
    ScratchFolder folder;
    ImagePtr image = NewImage();
    int Load(const std::string& name, bool argb = false) {
        return (argb ? DILoadImage32B : DILoadImage)(image.get(), folder.Path16(name).c_str());
    }
};

// 8-bit samples that differ from pixel to pixel and from sample to sample.
std::vector<uint8_t> Gradient(int width, int height, int samples) {
    // Samples are interleaved and wrap at 256: pixel (1, 0) is 7, 67, 127 and, for a fourth
    // sample, 7 + 180 + 100 = 287, stored as 31.
    std::vector<uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s)
                pixels.push_back(static_cast<uint8_t>(x * 7 + y * 5 + s * 60 + (s == 3 ? 100 : 0)));
    return pixels;
}

// One layout to be damaged; what names it in the failure messages, since all cases of a test run
// in one loop.
struct DamageCase {
    const char* what;
    TiffFixture tiff;
};

// A 32 by 32 picture of 8-bit samples with its pixels filled in, 3072 bytes for three samples.
// Callers may still change tiling or orientation afterwards, as neither alters the number of
// pixels.
TiffFixture Layout(int samples, int planar, int compression, int photometric = PHOTOMETRIC_RGB) {
    TiffFixture t = TiffLayout(32, 32, samples, 8, compression, planar, 16);
    t.photometric = photometric;
    t.pixels = Gradient(t.width, t.height, samples);
    return t;
}

TEST_F(TiffReader, StripsCutAwayAreRefusedInEveryLayout) {
    TiffFixture tiled = Layout(4, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE);
    // Tiles of 16 split the 32-pixel picture, so a cut can leave the first tiles whole and lose
    // later ones.
    tiled.tileSize = 16;
    TiffFixture lower = Layout(3, PLANARCONFIG_CONTIG, COMPRESSION_NONE);
    // The bottom row is stored first here, so the cut takes away the top of the picture instead of
    // its bottom.
    lower.orientation = ORIENTATION_BOTLEFT;
    const DamageCase cases[] = {
        {"rgb lzw", Layout(3, PLANARCONFIG_CONTIG, COMPRESSION_LZW)},
        {"planes lzw", Layout(3, PLANARCONFIG_SEPARATE, COMPRESSION_LZW)},
        {"planes uncompressed", Layout(3, PLANARCONFIG_SEPARATE, COMPRESSION_NONE)},
        {"ycbcr jpeg", Layout(3, PLANARCONFIG_CONTIG, COMPRESSION_JPEG, PHOTOMETRIC_YCBCR)},
        {"rgba tiles deflate", tiled},
        {"rgb bottom-up", lower},
    };
    for (const DamageCase& c : cases) {
        WriteTiffFixture(folder.Path("written.tif"), c.tiff);
        // libtiff normally writes the directory behind the strips. Without moving it to the front,
        // the cut would remove the directory, and the test would no longer be about missing pixel
        // data.
        const std::vector<uint8_t> whole = DirectoryFirst(ReadFileBytes(folder.Path("written.tif")));
        WriteFileBytes(folder.Path("whole.tif"), whole);
        // The undamaged file has to load first; otherwise a layout that the library cannot read at
        // all would pass as refused.
        ASSERT_EQ(1, Load("whole.tif")) << c.what;
        ASSERT_EQ(32, DIGetHeight(image.get())) << c.what;
        // Keeps the first 60 percent, so a file of 3200 bytes ends after 1920, with the directory
        // complete and strips or tiles missing behind it.
        WriteFileBytes(folder.Path("cut.tif"),
                       std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 6 / 10));
        ExpectRefused(folder.Path16("cut.tif"), c.what);
    }
}

// The file keeps its full length, so all strips are where the directory says and the damage shows
// only while decoding. Uncompressed layouts are left out, because changed bytes there are simply
// other pixels.
TEST_F(TiffReader, GarbledCompressedStripsAreRefused) {
    TiffFixture lower = Layout(3, PLANARCONFIG_CONTIG, COMPRESSION_LZW);
    lower.orientation = ORIENTATION_BOTLEFT;
    const DamageCase cases[] = {
        {"planes lzw", Layout(3, PLANARCONFIG_SEPARATE, COMPRESSION_LZW)},
        {"rgb bottom-up lzw", lower},
        {"rgb deflate", Layout(3, PLANARCONFIG_CONTIG, COMPRESSION_ADOBE_DEFLATE)},
    };
    for (const DamageCase& c : cases) {
        WriteTiffFixture(folder.Path("written.tif"), c.tiff);
        // The xor below changes ten bytes and leaves the last ten alone. Its start, size - 20, is
        // unsigned, so the file must have at least 20 bytes.
        std::vector<uint8_t> bytes = DirectoryFirst(ReadFileBytes(folder.Path("written.tif")));
        // Inside the last strip or tile, which ends the file.
        for (size_t i = bytes.size() - 20; i < bytes.size() - 10; ++i) bytes[i] ^= 0xA5;
        WriteFileBytes(folder.Path("garbled.tif"), bytes);
        ExpectRefused(folder.Path16("garbled.tif"), c.what);
    }
}

// A fax strip whose code stops before its last rows: libtiff warns, fills
// the rest white, and other decoders show it.
TEST_F(TiffReader, FaxStripEndingEarlyStillDecodes) {
    const int width = 64, height = 16;
    TiffFixture fax;
    fax.width = width;
    fax.height = height;
    fax.samples = 1;
    fax.bitsPerSample = 1;
    // In this photometric a set bit is black, which is why the packing loop sets bits for black
    // pixels.
    fax.photometric = PHOTOMETRIC_MINISWHITE;
    fax.compression = COMPRESSION_CCITTFAX4;
    // One strip holds the whole picture, so strip 0 read below is the complete fax code.
    fax.rowsPerStrip = height;
    // Row y: black from x = 2y to x = 2y + 8, white elsewhere.
    auto black = [](int x, int y) { return x >= 2 * y && x < 2 * y + 8; };
    for (int y = 0; y < height; ++y)
        for (int byte = 0; byte < width / 8; ++byte) {
            // The highest bit is the leftmost pixel: row 1 is black from x = 2 to 9, which packs
            // to 0x3F, 0xC0 and then zeros.
            uint8_t v = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (black(byte * 8 + bit, y)) v |= static_cast<uint8_t>(0x80 >> bit);
            fax.pixels.push_back(v);
        }
    WriteTiffFixture(folder.Path("full.tif"), fax);

    std::vector<uint8_t> code;
    {
        TIFF* tif = TIFFOpen(folder.Path("full.tif").c_str(), "r");
        ASSERT_NE(nullptr, tif);
        // The raw calls copy the compressed bytes without decoding them, so that the code itself
        // can be shortened and stored again.
        code.resize(static_cast<size_t>(TIFFRawStripSize(tif, 0)));
        ASSERT_EQ(static_cast<tmsize_t>(code.size()), TIFFReadRawStrip(tif, 0, code.data(), code.size()));
        TIFFClose(tif);
    }
    {
        // The tags repeat those of full.tif, because the copied code makes sense only with the
        // same width, compression and photometric.
        TIFF* tif = TIFFOpen(folder.Path("short.tif").c_str(), "w");
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
        // The strip's recorded length is that of the shortened code, so directory and data agree
        // and nothing is missing from the file. Only the code stops before row 16, unlike the cut
        // files above.
        TIFFWriteRawStrip(tif, 0, code.data(), static_cast<tmsize_t>(code.size() / 2));
        TIFFClose(tif);
    }
    {
        // The file is what it should be: libtiff decodes its strip with
        // warnings and no error.
        int messages[2] = {0, 0};  // warnings, errors
        // Handlers set through the options belong to this one open file, so the process-wide
        // libtiff handlers stay as they are.
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        // The lambda captures nothing, as it must become a plain function pointer; the counter
        // arrives through the user pointer. Returning 1 tells libtiff that the message is dealt
        // with.
        auto count = [](TIFF*, void* n, const char*, const char*, va_list) {
            ++*static_cast<int*>(n);
            return 1;
        };
        TIFFOpenOptionsSetWarningHandlerExtR(options, count, &messages[0]);
        TIFFOpenOptionsSetErrorHandlerExtR(options, count, &messages[1]);
        TIFF* tif = TIFFOpenExt(folder.Path("short.tif").c_str(), "r", options);
        TIFFOpenOptionsFree(options);
        ASSERT_NE(nullptr, tif);
        std::vector<uint8_t> strip(static_cast<size_t>(TIFFStripSize(tif)));
        TIFFReadEncodedStrip(tif, 0, strip.data(), static_cast<tmsize_t>(strip.size()));
        TIFFClose(tif);
        EXPECT_GT(messages[0], 0);
        EXPECT_EQ(0, messages[1]);
    }

    ASSERT_EQ(1, Load("short.tif"));
    // The one-bit picture comes out as 24-bit, so looking at a single channel of a pixel is enough
    // to tell black from white.
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    ASSERT_EQ(width, DIGetWidth(image.get()));
    ASSERT_EQ(height, DIGetHeight(image.get()));
    for (int x = 0; x < width; ++x) {
        const uint8_t level = black(x, 0) ? 0 : 255;
        EXPECT_EQ(level, PixelAt(image.get(), x, 0)[1]) << x;
    }
    EXPECT_EQ(255, PixelAt(image.get(), 0, height - 1)[0]);
}

// The picture shown upright, 3 wide and 2 high, as colour numbers:
//   0 1 2
//   3 4 5
struct OrientationCase {
    int orientation;
    // Orientations 5 to 8 store the picture turned by a quarter, so their rows are 2 wide and
    // there are 3 of them.
    int storedWidth;
    std::vector<int> stored;  // colour numbers as the rows are stored
};

class TiffOrientation : public TiffReader, public ::testing::WithParamInterface<OrientationCase> {};

// The three channels of a colour differ, so swapped channels show as well as misplaced pixels; the
// largest value, 30 * 5 + 3 = 153, fits a byte.
Bgra Colour(int n) { return {uint8_t(30 * n + 3), uint8_t(30 * n + 2), uint8_t(30 * n + 1), 255}; }

TEST_P(TiffOrientation, ComesOutUpright) {
    const OrientationCase c = GetParam();
    TiffFixture t;
    t.width = c.storedWidth;
    t.height = 6 / c.storedWidth;
    for (int n : c.stored) {
        const Bgra colour = Colour(n);
        // TIFF samples go in as red, green, blue, the reverse of the order in which Bgra and the
        // loaded pixels hold them.
        t.pixels.insert(t.pixels.end(), {colour.r, colour.g, colour.b});
    }
    t.orientation = c.orientation;
    // Every stored row is a strip of its own, so turning the picture has to work across strip
    // borders.
    t.rowsPerStrip = 1;
    WriteTiffFixture(folder.Path("o.tif"), t);
    for (bool argb : {false, true}) {
        ASSERT_EQ(1, Load("o.tif", argb));
        ASSERT_EQ(3, DIGetWidth(image.get()));
        ASSERT_EQ(2, DIGetHeight(image.get()));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const Bgra expected = Colour(3 * y + x);
                const uint8_t* p = PixelAt(image.get(), x, y);
                // The fourth byte is looked at only after the 32-bit load, where it must be an
                // opaque 255.
                EXPECT_EQ(expected, (Bgra{p[0], p[1], p[2], argb ? p[3] : uint8_t(255)}))
                    << "orientation " << c.orientation << " at " << x << "," << y;
            }
    }
}

// Orientation 6, for example, stores the right-hand column first, from top to bottom: rows {2, 5},
// {1, 4}, {0, 3} must come out as 0 1 2 over 3 4 5.
INSTANTIATE_TEST_SUITE_P(
    AllEight, TiffOrientation,
    ::testing::Values(OrientationCase{1, 3, {0, 1, 2, 3, 4, 5}},
                      OrientationCase{2, 3, {2, 1, 0, 5, 4, 3}},
                      OrientationCase{3, 3, {5, 4, 3, 2, 1, 0}},
                      OrientationCase{4, 3, {3, 4, 5, 0, 1, 2}},
                      OrientationCase{5, 2, {0, 3, 1, 4, 2, 5}},
                      OrientationCase{6, 2, {2, 5, 1, 4, 0, 3}},
                      OrientationCase{7, 2, {5, 2, 4, 1, 3, 0}},
                      OrientationCase{8, 2, {3, 0, 4, 1, 5, 2}}),
    [](const ::testing::TestParamInfo<OrientationCase>& info) {
        return "orientation" + std::to_string(info.param.orientation);
    });

struct AlphaCase {
    const char* what;
    int extraSample;
    int planar;
    int bitsPerSample;
    int orientation;
};

class AlphaTiff : public TiffReader, public ::testing::WithParamInterface<AlphaCase> {};

// Layouts that go through libtiff's RGBA reader (one row, so bottom-up shows
// it unturned), where libtiff would premultiply straight alpha or cut
// premultiplied samples to 8 bits before dividing.
TEST_P(AlphaTiff, KeepsColourUnderSmallAlpha) {
    const AlphaCase c = GetParam();
    // Straight 8-bit colours and alphas; 16-bit files hold them widened.
    const Bgra straight[] = {{200, 100, 50, 3},  {17, 250, 128, 7},  {90, 10, 240, 40},
                             {33, 66, 99, 128},  {1, 254, 77, 255},  {120, 60, 30, 1},
                             {255, 255, 255, 2}, {0, 0, 0, 9}};
    // Must equal the number of entries in straight, which are written as one row.
    const int width = 8;
    TiffFixture t;
    t.width = width;
    t.height = 1;
    t.samples = 4;
    t.bitsPerSample = c.bitsPerSample;
    t.extraSample = c.extraSample;
    t.planar = c.planar;
    t.orientation = c.orientation;
    const bool wide = c.bitsPerSample == 16;
    // Multiplying by 257 widens a byte exactly: 3 becomes 771 and 255 becomes 65535.
    const uint32_t one = wide ? 257u : 1u, max = wide ? 65535u : 255u;
    // Stores the low byte first, the way a 16-bit sample lies in memory on a little-endian
    // machine.
    auto put = [&](uint32_t v) {
        t.pixels.push_back(static_cast<uint8_t>(v));
        if (wide) t.pixels.push_back(static_cast<uint8_t>(v >> 8));
    };
    for (const Bgra& p : straight) {
        const uint32_t a = p.a * one;
        for (uint32_t level : {p.r, p.g, p.b}) {
            const uint32_t v = level * one;
            // Rounds to nearest: 200 under alpha 3 is 51400 and 771 at 16 bits, giving 605, which
            // divides back to about 200. Cut to 8 bits it would be 2, and 2 * 255 / 3 is 170. Even
            // 65535 * 65535 + 32767 fits in 32 unsigned bits.
            put(c.extraSample == EXTRASAMPLE_ASSOCALPHA ? (v * a + max / 2) / max : v);
        }
        put(a);
    }
    WriteTiffFixture(folder.Path("alpha.tif"), t);
    for (bool argb : {false, true}) {
        ASSERT_EQ(1, Load("alpha.tif", argb)) << c.what;
        ASSERT_EQ(32, DIGetBitCount(image.get()));
        for (int x = 0; x < width; ++x) {
            const Bgra got = GetBgra(image.get(), x, 0), want = straight[x];
            // Alpha is never multiplied or divided, so it must match exactly; the colours may be
            // off by one from rounding.
            EXPECT_EQ(want.a, got.a) << c.what << " at " << x;
            EXPECT_NEAR(want.b, got.b, 1) << c.what << " at " << x;
            EXPECT_NEAR(want.g, got.g, 1) << c.what << " at " << x;
            EXPECT_NEAR(want.r, got.r, 1) << c.what << " at " << x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AlphaTiff,
    ::testing::Values(
        AlphaCase{"premultiplied 16", EXTRASAMPLE_ASSOCALPHA, PLANARCONFIG_CONTIG, 16, 1},
        AlphaCase{"premultiplied 16 planes", EXTRASAMPLE_ASSOCALPHA, PLANARCONFIG_SEPARATE, 16, 1},
        AlphaCase{"straight 16", EXTRASAMPLE_UNASSALPHA, PLANARCONFIG_CONTIG, 16, 1},
        AlphaCase{"straight 8 planes", EXTRASAMPLE_UNASSALPHA, PLANARCONFIG_SEPARATE, 8, 1},
        AlphaCase{"straight 8 bottom up", EXTRASAMPLE_UNASSALPHA, PLANARCONFIG_CONTIG, 8, 4}),
    [](const ::testing::TestParamInfo<AlphaCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of what are
        // replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

}  // namespace
