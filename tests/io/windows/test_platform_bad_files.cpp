// Files cut short and headers of absurd size, through the platform's
// decoders. Which cuts GDI+ under Wine still decodes is its own matter (a
// JPEG or GIF cut short may come out with rows it made up); what the library
// decides is that a load is refused with the image as it was, or gives an
// image of the whole picture's shape and depth, and that a size no image may
// have is refused. Wine keeps a file open after GDI+ failed to decode it (it
// cannot be written again in the same process), so every cut has a file of
// its own.
#include <gtest/gtest.h>

#include "HeaderOnlyFiles.h"
#include "IoTestSupport.h"

namespace {

class PlatformBadFiles : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// A picture written by the platform's encoder, its bytes.
std::vector<uint8_t> Written(const ScratchFolder& folder, const wchar_t* type, const PlatformPicture& picture) {
    const std::string path = folder.Path("written");
    if (!WriteWithPlatform(path, type, picture)) return {};
    return ReadFileBytes(path);
}

TEST_F(PlatformBadFiles, CutsAreRefusedOrGiveThePicturesShape) {
    std::vector<uint8_t> bgra;
    for (int i = 0; i < 24 * 16; ++i)
        bgra.insert(bgra.end(), {uint8_t(i * 7), uint8_t(i * 13), uint8_t(i), uint8_t(i * 3)});
    const PlatformPicture argb = Argb32Picture(24, 16, bgra);
    std::vector<uint8_t> indices;
    std::vector<uint32_t> palette;
    for (int i = 0; i < 24 * 16; ++i) indices.push_back(uint8_t(i * 7 % 16));
    for (int i = 0; i < 16; ++i) palette.push_back(0xFF000000u | uint32_t(i * 0x0F0305));
    const PlatformPicture indexed = Indexed8Picture(24, 16, indices, palette);
    struct File {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const File files[] = {
        {"png", Written(folder, L"image/png", argb)},
        {"jpeg", Written(folder, L"image/jpeg", argb)},
        {"tiff", Written(folder, L"image/tiff", argb)},
        {"bmp", Written(folder, L"image/bmp", argb)},
        {"gif", Written(folder, L"image/gif", indexed)},
        {"palette-8.png", ReadFileBytes(FixturePath("palette-8.png"))},
        {"frame.gif", ReadFileBytes(FixturePath("frame.gif"))},
        {"cmyk.jpg", ReadFileBytes(FixturePath("cmyk.jpg"))},
        {"rgb16.tif", ReadFileBytes(FixturePath("rgb16.tif"))},
    };
    for (const File& file : files) {
        ASSERT_GT(file.bytes.size(), 32u) << file.name;
        const std::string base = folder.Path(std::string("cut-") + file.name);
        WriteFileBytes(base, file.bytes);
        ImagePtr whole = NewImage();
        ASSERT_EQ(1, DILoadImage(whole.get(), U16(base).c_str())) << file.name;
        // Every cut near the start, then cuts spread over the rest.
        std::vector<size_t> cuts;
        for (size_t keep = 0; keep < 64; ++keep) cuts.push_back(keep);
        for (int part = 1; part < 32; ++part) cuts.push_back(file.bytes.size() * part / 32);
        cuts.push_back(file.bytes.size() - 1);
        for (size_t keep : cuts) {
            const std::string path = base + "-" + std::to_string(keep);
            const KeltoString path16 = U16(path);
            WriteFileBytes(path, std::vector<uint8_t>(file.bytes.begin(), file.bytes.begin() + keep));
            for (auto load : {DILoadImage, DILoadImage32B}) {
                ImagePtr shaped = NewImage(3, 2, 32);
                FillRandom(shaped.get(), 1);
                const ImageSnapshot before(shaped.get());
                const int result = load(shaped.get(), path16.c_str());
                const bool argb = load == DILoadImage32B;
                if (result == 0) {
                    EXPECT_TRUE(before.Matches(shaped.get())) << file.name << " " << keep;
                } else {
                    EXPECT_EQ(DIGetWidth(whole.get()), DIGetWidth(shaped.get())) << file.name << " " << keep;
                    EXPECT_EQ(DIGetHeight(whole.get()), DIGetHeight(shaped.get())) << file.name << " " << keep;
                    EXPECT_EQ(argb ? 32 : DIGetBitCount(whole.get()), DIGetBitCount(shaped.get()))
                        << file.name << " " << keep;
                }
            }
        }
    }
}

TEST_F(PlatformBadFiles, AbsurdDimensionsAreRefused) {
    const std::pair<const char*, std::vector<uint8_t>> files[] = {
        {"huge.png", PngHeaderOnly(100000, 100000)}, {"wide.png", PngHeaderOnly(0x7FFFFFFF, 1)},
        {"zero.png", PngHeaderOnly(0, 5)},           {"huge.jpg", JpegHeaderOnly(60000, 60000)},
        {"huge.gif", GifHeaderOnly(65535, 65535)},
    };
    for (const auto& [name, bytes] : files) {
        WriteFileBytes(folder.Path(name), bytes);
        ExpectRefused(folder.Path16(name), name);
    }
}

}  // namespace
