// Files written by the codecs and then cut short or damaged, and files of
// absurd size: every load gives 0, leaves the image as it was, and prints
// nothing.
#include <gtest/gtest.h>

#include <png.h>

#include "HeaderOnlyFiles.h"
#include "IoTestSupport.h"

namespace {

// Builds one 40 x 30 picture in five formats with the real codecs, then hands the loader
// shortened, altered or oversized versions and expects each to be refused. WriteGoodFiles supplies
// the starting files in a fresh scratch folder for each test, and ExpectRefused does the checking.
// One test goes the other way and shows that stray bytes after a finished JPEG scan do not cause a
// refusal.
class BadFiles : public ::testing::Test {
protected:
    ScratchFolder folder;
    ImagePtr image = NewImage(3, 2, 32);
    void SetUp() override { FillRandom(image.get(), 17); }

    // The leading :: picks the shared helper; without it the name would find this member, which
    // takes one argument, and the call would not compile.
    void ExpectRefused(const std::string& name) { ::ExpectRefused(folder.Path16(name), name); }

    // A real file of each format, written by its codec, and the same cut short
    // and with damaged bytes in its pixel data.
    std::vector<std::string> WriteGoodFiles() {
        const int w = 40, h = 30;
        std::vector<uint8_t> rgb, bgra;
        for (int i = 0; i < w * h; ++i) {
            // The casts wrap on purpose: pixel 40 gets 280, 520 and 40, stored as 24, 8 and 40, so
            // the picture is not flat.
            rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i)});
            bgra.insert(bgra.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i), uint8_t(i * 3)});
        }
        PngFixture png;
        png.width = w;
        png.height = h;
        png.colourType = PNG_COLOR_TYPE_RGB;
        for (int y = 0; y < h; ++y)
            png.rows.emplace_back(rgb.begin() + y * w * 3, rgb.begin() + (y + 1) * w * 3);
        WritePng(folder.Path("good.png"), png);
        WriteJpeg(folder.Path("good.jpg"), w, h, 3, rgb, 90);
        // 5 is the TIFF compression code for LZW.
        WriteTiff(folder.Path("good.tif"), w, h, 3, rgb, 5);
        WriteWebpLossless(folder.Path("good.webp"), w, h, bgra, true);
        GifFixture gif;
        gif.screenWidth = gif.width = w;
        gif.screenHeight = gif.height = h;
        // The table has 256 entries so that any byte is a valid index; all are black because these
        // tests never look at the GIF's colours.
        gif.colours = std::vector<uint32_t>(256, 0);
        for (int i = 0; i < w * h; ++i) gif.indices.push_back(uint8_t(i * 31));
        WriteGif(folder.Path("good.gif"), gif);
        // The order is relied on: the JPEG tests take entry 1 and the oversized TIFF is made from
        // entry 2.
        return {"good.png", "good.jpg", "good.tif", "good.webp", "good.gif"};
    }
};

TEST_F(BadFiles, FilesCutShort) {
    for (const std::string& name : WriteGoodFiles()) {
        const std::vector<uint8_t> whole = ReadFileBytes(folder.Path(name));
        ImagePtr check = NewImage();
        // The whole file must load first, or the refusals below would prove nothing about the
        // cuts.
        ASSERT_EQ(1, DILoadImage(check.get(), folder.Path16(name).c_str())) << name;
        // The cuts run from little more than a signature to a nearly complete file. Dropping 30
        // bytes takes the PNG's 12-byte IEND chunk and part of the chunk before it. The
        // subtraction is unsigned, so the files must be longer than 30 bytes.
        for (size_t keep : {size_t{8}, size_t{40}, whole.size() / 2, whole.size() - 30}) {
            WriteFileBytes(folder.Path("cut-" + name), std::vector<uint8_t>(whole.begin(), whole.begin() + keep));
            ExpectRefused("cut-" + name);
        }
    }
}

TEST_F(BadFiles, DamagedPixelData) {
    const std::vector<std::string> names = WriteGoodFiles();
    // Bytes in the middle of the compressed stream: a CRC, an LZW code or an
    // entropy-coded segment no longer holds.
    for (const std::string& name : {std::string("good.png"), std::string("good.webp")}) {
        std::vector<uint8_t> bytes = ReadFileBytes(folder.Path(name));
        // XOR with a nonzero value changes each of the 16 bytes, whatever it held.
        for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 16; ++i) bytes[i] ^= 0x5A;
        WriteFileBytes(folder.Path("bad-" + name), bytes);
        ExpectRefused("bad-" + name);
    }
}

// Where the entropy-coded data of the first scan starts: after the SOS segment.
size_t JpegScanStart(const std::vector<uint8_t>& jpeg) {
    // Starts after the two-byte SOI marker. The segment length is big-endian and counts its own
    // two bytes but not the marker: with a length of 12, the data starts at i + 14.
    for (size_t i = 2; i + 3 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return i + 2 + (jpeg[i + 2] << 8 | jpeg[i + 3]);
    // Zero means that no SOS marker was found; a real scan cannot start there, so the caller can
    // assert on it.
    return 0;
}

TEST_F(BadFiles, JpegScanEndingEarlyAtAMarkerIsRefused) {
    const std::string good = WriteGoodFiles()[1];
    const std::vector<uint8_t> whole = ReadFileBytes(folder.Path(good));
    const size_t scan = JpegScanStart(whole);
    ASSERT_GT(scan, 0u);
    ASSERT_EQ(whole[whole.size() - 2], 0xFF);
    ASSERT_EQ(whole[whole.size() - 1], 0xD9);
    // Leaves out the two-byte end marker checked just above.
    const size_t entropyBytes = whole.size() - 2 - scan;
    // Each cut gets a proper end marker again, so the file looks complete and only the missing
    // scan data can give it away. With 0 kept, the end marker follows the SOS segment directly.
    for (size_t keep : {size_t{0}, size_t{1}, entropyBytes / 2, entropyBytes - 8}) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(scan + keep));
        cut.insert(cut.end(), {0xFF, 0xD9});
        WriteFileBytes(folder.Path("early-eoi.jpg"), cut);
        ExpectRefused("early-eoi.jpg");
    }
}

TEST_F(BadFiles, JpegBytesBetweenAFinishedScanAndItsEndMarkerAreHarmless) {
    const std::string good = WriteGoodFiles()[1];
    std::vector<uint8_t> padded = ReadFileBytes(folder.Path(good));
    // Inserts 64 zero bytes just before the final FF D9, leaving the scan data itself intact.
    padded.insert(padded.end() - 2, 64, 0x00);
    WriteFileBytes(folder.Path("padded.jpg"), padded);
    ImagePtr expected = NewImage(), actual = NewImage();
    ASSERT_EQ(1, DILoadImage32B(expected.get(), folder.Path16(good).c_str()));
    ASSERT_EQ(1, DILoadImage32B(actual.get(), folder.Path16("padded.jpg").c_str()));
    EXPECT_TRUE(SamePixels(expected.get(), actual.get()));
}

TEST_F(BadFiles, AbsurdDimensionsAreRefusedBeforeDecoding) {
    WriteFileBytes(folder.Path("huge.png"), PngHeaderOnly(100000, 100000));
    ExpectRefused("huge.png");
    // The largest width a PNG header may state, with a height of 1, so it is the row and not the
    // pixel count that is extreme.
    WriteFileBytes(folder.Path("wide.png"), PngHeaderOnly(0x7FFFFFFF, 1));
    ExpectRefused("wide.png");
    WriteFileBytes(folder.Path("zero.png"), PngHeaderOnly(0, 5));
    ExpectRefused("zero.png");
    WriteFileBytes(folder.Path("huge.jpg"), JpegHeaderOnly(60000, 60000));
    ExpectRefused("huge.jpg");
    WriteFileBytes(folder.Path("huge.gif"), GifHeaderOnly(65535, 65535));
    ExpectRefused("huge.gif");
    std::vector<uint8_t> tiff = ReadFileBytes(folder.Path(WriteGoodFiles()[2]));
    // Width and length sit in the first directory; make them enormous.
    const uint32_t dirAt = tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (uint32_t(tiff[7]) << 24);
    // The directory starts with a two-byte entry count, followed by entries of 12 bytes: tag,
    // type, value count, and the value in bytes 8 to 11.
    const int count = tiff[dirAt] | (tiff[dirAt + 1] << 8);
    for (int e = 0; e < count; ++e) {
        uint8_t* entry = &tiff[dirAt + 2 + 12 * e];
        const int tag = entry[0] | (entry[1] << 8);
        // Tags 256 and 257 are ImageWidth and ImageLength.
        if (tag == 256 || tag == 257) {
            const int type = entry[2] | (entry[3] << 8);
            // Type 3 is a 16-bit value, which becomes 65535. Otherwise four bytes are written,
            // giving 0x00FFFFFF, or 16777215.
            if (type == 3) entry[8] = 0xFF, entry[9] = 0xFF;
            else entry[8] = 0xFF, entry[9] = 0xFF, entry[10] = 0xFF, entry[11] = 0x00;
        }
    }
    WriteFileBytes(folder.Path("huge.tif"), tiff);
    ExpectRefused("huge.tif");
}

}  // namespace
