// What saving and loading through GDI+ under Wine adds to the shared saving
// tests: its GIF encoder's files, and files the platform writes itself from
// its own bitmaps, loaded back.
#include <gtest/gtest.h>

#include "IoTestSupport.h"

namespace {

class PlatformSaves : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// Wine's GIF encoder, given the 32-bit picture of the white route, writes a
// 24-byte GIF without image data and reports success. What the library
// decides is only that an empty file is no save: a result of 1 leaves a file
// with something in it, a result of 0 leaves the old file as it was.
TEST_F(PlatformSaves, GifSavesLeaveAFileWithContentOrTheOldOne) {
    const std::string path = folder.Path("kept.gif");
    const std::vector<uint8_t> old(10, 0x5A);
    WriteFileBytes(path, old);
    ImagePtr image = AlphaPicture();
    const int result = DISaveEx(image.get(), U16(path).c_str(), L"image/gif");
    const std::vector<uint8_t> now = ReadFileBytes(path);
    if (result == 1) {
        EXPECT_FALSE(now.empty());
        EXPECT_NE(old, now);
    } else {
        EXPECT_EQ(old, now);
    }
    EXPECT_EQ((std::vector<std::string>{"kept.gif"}), folder.Entries());
}

// Files the platform writes from its own bitmaps, loaded by the library.
TEST_F(PlatformSaves, ItsOwnFilesLoadAtTheirDepth) {
    std::vector<uint8_t> bgra;
    for (int i = 0; i < 8; ++i) bgra.insert(bgra.end(), {uint8_t(i * 30), uint8_t(100 + i), uint8_t(200 - i), uint8_t(i * 36)});
    const PlatformPicture argb = Argb32Picture(4, 2, bgra);
    ImagePtr image = NewImage();
    for (const char* name : {"argb.png", "argb.tif"}) {
        ASSERT_TRUE(WriteWithPlatform(folder.Path(name), name[5] == 'p' ? L"image/png" : L"image/tiff", argb));
        for (auto load : {DILoadImage, DILoadImage32B}) {
            ASSERT_EQ(1, load(image.get(), folder.Path16(name).c_str())) << name;
            ASSERT_EQ(32, DIGetBitCount(image.get())) << name;
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ((Bgra{bgra[4 * i], bgra[4 * i + 1], bgra[4 * i + 2], bgra[4 * i + 3]}),
                          GetBgra(image.get(), i % 4, i / 4))
                    << name << " " << i;
        }
    }
    // An indexed GIF: the platform's encoder keeps indices and colours.
    const PlatformPicture indexed =
        Indexed8Picture(3, 2, {0, 1, 2, 0, 2, 1, 0, 0}, {0xFF000000u, 0xFF102030u, 0xFF405060u});
    ASSERT_TRUE(WriteWithPlatform(folder.Path("i.gif"), L"image/gif", indexed));
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("i.gif").c_str()));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    EXPECT_EQ((Bgra{0x30, 0x20, 0x10, 255}), TableEntry(image.get(), 1));
    EXPECT_EQ((Bgra{0x60, 0x50, 0x40, 255}), TableEntry(image.get(), 2));
    const int indices[2][3] = {{0, 1, 2}, {2, 1, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(indices[y][x], *PixelAt(image.get(), x, y)) << x << "," << y;
}

TEST_F(PlatformSaves, LoadingIntoTheSameShapeKeepsTheOtherHeaderFields) {
    const PlatformPicture indexed = Indexed8Picture(2, 2, {0, 1, 0, 0, 1, 0, 0, 0}, {0xFF000000u, 0xFF040506u});
    ASSERT_TRUE(WriteWithPlatform(folder.Path("p.gif"), L"image/gif", indexed));
    ImagePtr image = NewImage(2, 2, 8);
    BITMAPINFO* info = DIGetBitmapInfo(image.get());
    info->bmiHeader.biXPelsPerMeter = 2835;
    *PixelAt(image.get(), 0, 0) = 77;
    ASSERT_EQ(1, DILoadImage(image.get(), folder.Path16("p.gif").c_str()));
    EXPECT_EQ(info, DIGetBitmapInfo(image.get()));
    EXPECT_EQ(2835, info->bmiHeader.biXPelsPerMeter);
    EXPECT_EQ(0, *PixelAt(image.get(), 0, 0));
    EXPECT_EQ(1, *PixelAt(image.get(), 1, 0));
    EXPECT_EQ((Bgra{6, 5, 4, 255}), TableEntry(image.get(), 1));
}

TEST_F(PlatformSaves, TheDecoderIsChosenByContentNotName) {
    ASSERT_TRUE(WriteWithPlatform(folder.Path("picture.jpg"), L"image/png", Argb32Picture(1, 1, {7, 8, 9, 255})));
    ImagePtr image = NewImage();
    ASSERT_EQ(1, DILoadImage32B(image.get(), folder.Path16("picture.jpg").c_str()));
    EXPECT_EQ((Bgra{7, 8, 9, 255}), GetBgra(image.get(), 0, 0));
}

}  // namespace
