// Every cut of a valid file of each format and depth: a load either refuses
// it, leaving the image as it was and printing nothing, or (where the format
// lets a file end early, as a bitmap's last row padding or its end marker)
// gives exactly the picture of the whole file.
#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstring>
#include <functional>

#include "IoTestSupport.h"

namespace {

// Bytes that differ from place to place.
std::vector<uint8_t> Pattern(size_t n, unsigned seed) {
    // The i >> 3 term keeps the bytes from repeating every 256 places, as i * 37 alone would: with
    // seed 1, place 0 holds 11 and place 256 holds 43.
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 37 + seed * 11 + (i >> 3));
    return v;
}

// An odd width leaves rows that do not fill whole units: 9 one-bit pixels take two bytes, and 9
// pixels of 24 bits take 27 bytes, padded to 28 in a bitmap.
const int kW = 9, kH = 5;

std::vector<uint8_t> Bmp(int bitCount, uint32_t headerSize = 40) {
    BmpDescription s;
    s.headerSize = headerSize;
    s.width = kW;
    s.height = kH;
    s.bitCount = bitCount;
    // The 12-byte header goes with three-byte colour entries, the others with four: 768 or 1024
    // bytes at 8 bits.
    if (bitCount <= 8) s.table = Pattern(size_t(headerSize == 12 ? 3 : 4) << bitCount, 1);
    // Rounds a row up to whole 32-bit words: 9 * 24 = 216 bits give 7 words, so 28 bytes. The
    // padding is filled with pattern bytes too, not with zeros.
    const size_t pitch = ((size_t(kW) * bitCount + 31) / 32) * 4;
    s.pixels = Pattern(pitch * kH, 2);
    return MakeBmp(s);
}

std::vector<uint8_t> BmpFields(int bitCount, std::vector<uint32_t> masks, uint32_t headerSize) {
    BmpDescription s;
    s.headerSize = headerSize;
    s.width = kW;
    s.height = kH;
    s.bitCount = bitCount;
    // Compression 3 means that the masks say which bits of a pixel belong to which channel, in the
    // order red, green, blue and, where given, alpha.
    s.compression = 3;
    s.masks = std::move(masks);
    s.pixels = Pattern(((size_t(kW) * bitCount + 31) / 32) * 4 * kH, 3);
    return MakeBmp(s);
}

// Every row: a run of five, four pixels in absolute mode, end of line; then
// the end of the bitmap.
std::vector<uint8_t> BmpRle(int bitCount) {
    BmpDescription s;
    s.width = kW;
    s.height = kH;
    s.bitCount = bitCount;
    // Compression 1 is run-length coding for 8-bit pixels, 2 the one for 4-bit pixels.
    s.compression = bitCount == 8 ? 1 : 2;
    s.table = Pattern(size_t(4) << bitCount, 4);
    for (int y = 0; y < kH; ++y) {
        // 5 + 4 pixels make up the width of 9. At 4 bits a run alternates between two half bytes,
        // so 0x1F gives 1, F, 1, F, 1, and four literal pixels take two bytes. Literal data must
        // end on an even count, which four and two bytes do without padding.
        if (bitCount == 8) s.pixels.insert(s.pixels.end(), {5, uint8_t(y * 40), 0, 4, 7, 200, 9, uint8_t(y)});
        else s.pixels.insert(s.pixels.end(), {5, uint8_t(0x1F + y), 0, 4, 0x3C, uint8_t(y * 16 + 2)});
        s.pixels.insert(s.pixels.end(), {0, 0});
    }
    s.pixels.insert(s.pixels.end(), {0, 1});
    return MakeBmp(s);
}

using Maker = std::function<std::vector<uint8_t>(const ScratchFolder&)>;

// Writes with the given codec writer to a file and hands back its bytes.
Maker Written(std::function<void(const std::string&)> write) {
    // Nothing is written yet: the maker runs inside the test, long after the case list was built,
    // so it holds its own copy of write and uses the folder of the running test.
    return [write](const ScratchFolder& folder) {
        const std::string path = folder.Path("written");
        write(path);
        return ReadFileBytes(path);
    };
}

Maker Png(int colourType, int bitDepth, bool interlaced = false) {
    return Written([=](const std::string& path) {
        PngFixture png;
        png.width = kW;
        png.height = kH;
        png.colourType = colourType;
        png.bitDepth = bitDepth;
        png.interlaced = interlaced;
        // Palette and grey pictures have one channel.
        const int channels = colourType == PNG_COLOR_TYPE_RGB         ? 3
                             : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                             : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                       : 1;
        // Rounds up to whole bytes: 9 one-bit pixels need 2, and 9 RGB pixels of 16 bits need 54.
        const size_t rowBytes = (size_t(kW) * channels * bitDepth + 7) / 8;
        // A seed for each row makes the rows differ, so a row that is missing or repeated changes
        // the picture.
        for (int y = 0; y < kH; ++y) png.rows.push_back(Pattern(rowBytes, 5 + y));
        if (colourType == PNG_COLOR_TYPE_PALETTE) {
            // Three bytes for each of the 2^bitDepth entries, so every index that the pattern can
            // produce has a colour.
            png.paletteRgb = Pattern(3 << bitDepth, 6);
            png.paletteAlpha = {255, 0, 90};
        }
        WritePng(path, png);
    });
}

Maker Jpeg(int components) {
    return Written([=](const std::string& path) {
        // 16 by 8 is a whole number of 8 by 8 blocks; the component count 1, 3 or 4 gives grey,
        // colour or CMYK.
        WriteJpeg(path, 16, 8, components, Pattern(size_t(16) * 8 * components, 7), 90);
    });
}

Maker Gif(bool interlaced) {
    return Written([=](const std::string& path) {
        GifFixture gif;
        gif.screenWidth = gif.width = kW;
        gif.screenHeight = gif.height = kH;
        gif.interlaced = interlaced;
        gif.indices = Pattern(size_t(kW) * kH, 8);
        // Keeps indices inside the 32 colours. Place 21 holds 777 + 88 + 2 = 867, which becomes 3,
        // so the transparent entry is really used.
        for (uint8_t& i : gif.indices) i &= 31;
        // No channel carries into the next: the last colour, i = 31, is 0x5F8EBD.
        for (int i = 0; i < 32; ++i) gif.colours.push_back(0x010203u * i + 0x405060u);
        gif.transparent = 3;
        WriteGif(path, gif);
    });
}

// Laid out with the directory first, so that cuts fall into the pixel data.
Maker Tiff(TiffFixture t) {
    // The lambda fills in the pixels of its own copy of t, hence mutable.
    return [t](const ScratchFolder& folder) mutable {
        const std::string path = folder.Path("written.tif");
        // The size is worked out here, after TiffWith has made its changes, so a new width counts.
        // Below 8 bits each row is rounded up to bytes, for one sample: the 16 by 16 fax picture
        // takes 2 * 16 = 32 bytes.
        const size_t bytes = t.bitsPerSample < 8
                                 ? (size_t(t.width) * t.bitsPerSample + 7) / 8 * t.height
                                 : size_t(t.width) * t.height * t.samples * t.bitsPerSample / 8;
        t.pixels = Pattern(bytes, 9);
        WriteTiffFixture(path, t);
        return DirectoryFirst(ReadFileBytes(path));
    };
}

// Works on a copy and returns it, so that a layout can be adjusted within the expression that
// builds the case list.
TiffFixture TiffWith(TiffFixture t, std::function<void(TiffFixture&)> change) {
    change(t);
    return t;
}

Maker Webp(bool lossless, bool alpha) {
    return Written([=](const std::string& path) {
        const std::vector<uint8_t> bgra = Pattern(size_t(kW) * kH * 4, 10);
        if (lossless) {
            WriteWebpLossless(path, kW, kH, bgra, alpha);
            return;
        }
        // The encoder allocates out, which has to go back through WebPFree after the copy. If
        // encoding fails, size is 0 and the file stays empty, which the test's check of the length
        // reports.
        uint8_t* out = nullptr;
        size_t size = 0;
        if (alpha) {
            size = WebPEncodeBGRA(bgra.data(), kW, kH, kW * 4, 80, &out);
        } else {
            std::vector<uint8_t> bgr;
            // Drops every fourth byte, leaving 135 of 180, so that the encoder gets a picture
            // without alpha and rows of 27 bytes.
            for (size_t i = 0; i < bgra.size(); i += 4) bgr.insert(bgr.end(), {bgra[i], bgra[i + 1], bgra[i + 2]});
            size = WebPEncodeBGR(bgr.data(), kW, kH, kW * 3, 80, &out);
        }
        WriteFileBytes(path, std::vector<uint8_t>(out, out + size));
        WebPFree(out);
    });
}

// For bytes that are already complete when the case list is built; the folder is not needed.
Maker Fixed(std::vector<uint8_t> bytes) {
    return [bytes](const ScratchFolder&) { return bytes; };
}

struct SweepCase {
    // Also becomes the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    Maker make;
};

// Same shape, depth, pixels and colour table.
bool SamePicture(DibImage* a, DibImage* b) {
    if (DIGetBitCount(a) != DIGetBitCount(b) || DIGetWidth(a) != DIGetWidth(b) ||
        DIGetHeight(a) != DIGetHeight(b) || !SamePixels(a, b))
        return false;
    // Above 8 bits pixels hold their colours themselves. Up to 8 bits equal indices could still
    // show different colours, so the tables are compared as well: 4 << 8 = 1024 bytes at 8 bits.
    if (DIGetBitCount(a) > 8) return true;
    const size_t tableBytes = size_t(4) << DIGetBitCount(a);
    return std::memcmp(DIGetBitmapInfo(a)->bmiColors, DIGetBitmapInfo(b)->bmiColors, tableBytes) == 0;
}

class TruncatedFile : public ::testing::TestWithParam<SweepCase> {
protected:
    ScratchFolder folder;
};

TEST_P(TruncatedFile, EveryCutIsRefusedOrGivesTheWholePicture) {
    const std::vector<uint8_t> whole = GetParam().make(folder);
    // Stops at once if the maker produced nothing, as a loop over no cuts would pass without
    // testing a thing.
    ASSERT_GT(whole.size(), 16u);
    // The name has no extension, so a loader must tell the format from the contents.
    const std::string path = folder.Path("cut");
    const std::u16string path16 = folder.Path16("cut");
    WriteFileBytes(path, whole);
    // Each loader gets its own reference picture, since the two may give different depths for the
    // same file.
    ImagePtr wholeOwn = NewImage(), whole32 = NewImage();
    ASSERT_EQ(1, DILoadImage(wholeOwn.get(), path16.c_str()));
    ASSERT_EQ(1, DILoadImage32B(whole32.get(), path16.c_str()));

    // What goes to standard output or error while the cuts are loaded: nothing.
    testing::internal::CaptureStdout();
    // Both streams are captured until the loop is over.
    testing::internal::CaptureStderr();
    // A failed check inside the loop would print into the capture, so the first failure is kept as
    // text, ends the loop and is reported afterwards.
    std::string failure;
    int accepted = 0;
    // Starts with an empty file and ends one byte short of the whole.
    for (size_t keep = 0; keep < whole.size() && failure.empty(); ++keep) {
        WriteFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + keep));
        // Each loader is tried on an image that already holds a picture and on an empty one. The
        // old picture differs in size from the file's, so a load that fails half-way cannot hide
        // its changes.
        ImagePtr shapedOwn = NewImage(3, 2, 32), shaped32 = NewImage(3, 2, 32);
        FillRandom(shapedOwn.get(), 1);
        FillRandom(shaped32.get(), 2);
        // The snapshots must come after the random fill and before the loads, as they are what a
        // refused load is compared with.
        const ImageSnapshot beforeOwn(shapedOwn.get()), before32(shaped32.get());
        ImagePtr emptyOwn = NewImage(), empty32 = NewImage();
        const int results[] = {DILoadImage(shapedOwn.get(), path16.c_str()),
                               DILoadImage32B(shaped32.get(), path16.c_str()),
                               DILoadImage(emptyOwn.get(), path16.c_str()),
                               DILoadImage32B(empty32.get(), path16.c_str())};
        // All four loads must agree: a sum of 0 is a refusal and 4 an acceptance, while results
        // such as 1, 0, 1, 0 add up to 2 and count as a failure.
        const int sum = results[0] + results[1] + results[2] + results[3];
        accepted += sum == 4;
        const bool ok =
            sum == 0 ? beforeOwn.Matches(shapedOwn.get()) && before32.Matches(shaped32.get()) &&
                           DIGetBitmapInfo(emptyOwn.get()) == nullptr &&
                           DIGetBitmapInfo(empty32.get()) == nullptr
                     : sum == 4 && SamePicture(shapedOwn.get(), wholeOwn.get()) &&
                           SamePicture(emptyOwn.get(), wholeOwn.get()) &&
                           SamePicture(shaped32.get(), whole32.get()) &&
                           SamePicture(empty32.get(), whole32.get());
        if (!ok)
            failure = "the first " + std::to_string(keep) + " of " + std::to_string(whole.size()) +
                      " bytes give results " + std::to_string(results[0]) +
                      std::to_string(results[1]) + std::to_string(results[2]) +
                      std::to_string(results[3]) + (sum == 0 ? ", images changed" : ", another picture");
    }
    // Ends both captures before the checks below, so that their own messages reach the real
    // output.
    const std::string printed =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    // Goes into the test report, where it shows how many cuts still gave the whole picture.
    RecordProperty("accepted_cuts", accepted);
    EXPECT_EQ("", failure) << GetParam().name;
    EXPECT_EQ("", printed) << GetParam().name;
}

// The bitmaps are built while this list is made; the other makers write their files when their
// test runs.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, TruncatedFile,
    ::testing::Values(
        SweepCase{"bmp_1", Fixed(Bmp(1))}, SweepCase{"bmp_4", Fixed(Bmp(4))},
        SweepCase{"bmp_8", Fixed(Bmp(8))}, SweepCase{"bmp_8_core", Fixed(Bmp(8, 12))},
        SweepCase{"bmp_8_os2", Fixed(Bmp(8, 64))}, SweepCase{"bmp_16", Fixed(Bmp(16))},
        SweepCase{"bmp_24", Fixed(Bmp(24))}, SweepCase{"bmp_32", Fixed(Bmp(32))},
        SweepCase{"bmp_rle4", Fixed(BmpRle(4))}, SweepCase{"bmp_rle8", Fixed(BmpRle(8))},
        SweepCase{"bmp_16_565", Fixed(BmpFields(16, {0xF800, 0x07E0, 0x001F}, 40))},
        SweepCase{"bmp_16_4444", Fixed(BmpFields(16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 124))},
        SweepCase{"bmp_32_fields", Fixed(BmpFields(32, {0xFF00, 0xFF0000, 0xFF000000u, 0xFF}, 108))},
        SweepCase{"png_palette_1", Png(PNG_COLOR_TYPE_PALETTE, 1)},
        SweepCase{"png_palette_2", Png(PNG_COLOR_TYPE_PALETTE, 2)},
        SweepCase{"png_palette_4", Png(PNG_COLOR_TYPE_PALETTE, 4)},
        SweepCase{"png_palette_8", Png(PNG_COLOR_TYPE_PALETTE, 8)},
        SweepCase{"png_grey_1", Png(PNG_COLOR_TYPE_GRAY, 1)},
        SweepCase{"png_grey_2", Png(PNG_COLOR_TYPE_GRAY, 2)},
        SweepCase{"png_grey_4", Png(PNG_COLOR_TYPE_GRAY, 4)},
        SweepCase{"png_grey_8", Png(PNG_COLOR_TYPE_GRAY, 8)},
        SweepCase{"png_grey_16", Png(PNG_COLOR_TYPE_GRAY, 16)},
        SweepCase{"png_grey_alpha", Png(PNG_COLOR_TYPE_GRAY_ALPHA, 8)},
        SweepCase{"png_rgb", Png(PNG_COLOR_TYPE_RGB, 8)},
        SweepCase{"png_rgb_interlaced", Png(PNG_COLOR_TYPE_RGB, 8, true)},
        SweepCase{"png_rgba", Png(PNG_COLOR_TYPE_RGB_ALPHA, 8)},
        SweepCase{"png_rgb_16", Png(PNG_COLOR_TYPE_RGB, 16)},
        SweepCase{"png_rgba_16", Png(PNG_COLOR_TYPE_RGB_ALPHA, 16)},
        SweepCase{"jpeg_grey", Jpeg(1)}, SweepCase{"jpeg_colour", Jpeg(3)},
        SweepCase{"jpeg_cmyk", Jpeg(4)}, SweepCase{"gif", Gif(false)},
        SweepCase{"gif_interlaced", Gif(true)},
        SweepCase{"tiff_rgb", Tiff(TiffLayout(16, 16, 3, 8, COMPRESSION_NONE))},
        SweepCase{"tiff_rgb_lzw", Tiff(TiffLayout(16, 16, 3, 8, COMPRESSION_LZW))},
        SweepCase{"tiff_rgba_deflate", Tiff(TiffLayout(16, 16, 4, 8, COMPRESSION_ADOBE_DEFLATE))},
        SweepCase{"tiff_rgb_planes", Tiff(TiffLayout(16, 16, 3, 8, COMPRESSION_LZW, PLANARCONFIG_SEPARATE))},
        SweepCase{"tiff_rgb_16", Tiff(TiffLayout(16, 16, 3, 16, COMPRESSION_NONE))},
        SweepCase{"tiff_rgba_16_premultiplied",
                  Tiff(TiffWith(TiffLayout(16, 16, 4, 16, COMPRESSION_NONE),
                                [](TiffFixture& t) { t.extraSample = EXTRASAMPLE_ASSOCALPHA; }))},
        SweepCase{"tiff_grey", Tiff(TiffLayout(16, 16, 1, 8, COMPRESSION_PACKBITS))},
        SweepCase{"tiff_ycbcr_jpeg",
                  Tiff(TiffWith(TiffLayout(16, 16, 3, 8, COMPRESSION_JPEG),
                                [](TiffFixture& t) {
                                    t.photometric = PHOTOMETRIC_YCBCR;
                                    // 16 rows are the full height, so the picture is a single
                                    // strip.
                                    t.rowsPerStrip = 16;
                                }))},
        SweepCase{"tiff_rgba_tiles",
                  Tiff(TiffWith(TiffLayout(16, 16, 4, 8, COMPRESSION_LZW),
                                [](TiffFixture& t) {
                                    t.tileSize = 16;
                                    // Twice the tile size, so there is more than one tile and a
                                    // cut can fall behind a complete one.
                                    t.width = 32;
                                }))},
        SweepCase{"tiff_fax",
                  Tiff(TiffWith(TiffLayout(16, 16, 1, 1, COMPRESSION_CCITTFAX4),
                                [](TiffFixture& t) { t.photometric = PHOTOMETRIC_MINISWHITE; }))},
        SweepCase{"tiff_rgb_turned",
                  Tiff(TiffWith(TiffLayout(16, 16, 3, 8, COMPRESSION_NONE),
                                [](TiffFixture& t) { t.orientation = ORIENTATION_RIGHTTOP; }))},
        SweepCase{"webp_lossless", Webp(true, true)},
        SweepCase{"webp_lossless_opaque", Webp(true, false)},
        SweepCase{"webp_lossy", Webp(false, false)},
        SweepCase{"webp_lossy_alpha", Webp(false, true)}),
    [](const ::testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.name); });

}  // namespace
