// The BMP writer's bytes, and that a failed save never damages the target.
#include <gtest/gtest.h>

#include <cstring>

#include "IoTestSupport.h"

namespace {

// Reads four bytes, lowest first; at + 3 must lie inside b, so the tests assert the file's size
// before calling. The top byte is widened to uint32_t because shifting 0x80 or more by 24 as an
// int would reach the sign bit.
uint32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

class SaveBmp : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// The size is 14 bytes of file header, 40 of info header and one row of 3 pixel bytes padded to 4.
// The file header holds the total size at offset 2 and the start of the pixels at offset 10.
TEST_F(SaveBmp, OnePixelOf24BitsIs58Bytes) {
    ImagePtr image = NewImage(1, 1, 24);
    uint8_t* p = PixelAt(image.get(), 0, 0);
    p[0] = 1, p[1] = 2, p[2] = 3;
    ASSERT_EQ(1, DISave(image.get(), folder.Path16("one.bmp").c_str()));
    const std::vector<uint8_t> file = ReadFileBytes(folder.Path("one.bmp"));
    ASSERT_EQ(58u, file.size());
    EXPECT_EQ('B', file[0]);
    EXPECT_EQ('M', file[1]);
    EXPECT_EQ(58u, Le32At(file, 2));
    EXPECT_EQ(0u, Le32At(file, 6));
    EXPECT_EQ(54u, Le32At(file, 10));
    EXPECT_EQ(0, std::memcmp(&file[14], DIGetBitmapInfo(image.get()), 40));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 0}), std::vector<uint8_t>(file.begin() + 54, file.end()));
    // The writer leaves nothing else behind.
    EXPECT_EQ((std::vector<std::string>{"one.bmp"}), folder.Entries());
}

// With all 256 entries written, the pixels start at 14 + 40 + 256 * 4 = 1078, and two rows padded
// to 4 bytes each end the file at 1086.
TEST_F(SaveBmp, EightBitsWriteTheColourTableTheHeaderDeclares) {
    ImagePtr image = NewImage(2, 2, 8);
    BITMAPINFO* info = DIGetBitmapInfo(image.get());
    for (int i = 0; i < 256; ++i) info->bmiColors[i] = {uint8_t(i), uint8_t(255 - i), 7, 0};
    FillRandom(image.get(), 1);
    ASSERT_EQ(1, DISave(image.get(), folder.Path16("full.bmp").c_str()));
    std::vector<uint8_t> file = ReadFileBytes(folder.Path("full.bmp"));
    ASSERT_EQ(1086u, file.size());
    EXPECT_EQ(1086u, Le32At(file, 2));
    EXPECT_EQ(1078u, Le32At(file, 10));
    EXPECT_EQ(0, std::memcmp(&file[14], info, 1064));
    EXPECT_EQ(0, std::memcmp(&file[1078], DIGetBits(image.get()), 8));

    // Only the header changes here. Sixteen entries take 64 bytes, so the pixels now start at 14 +
    // 40 + 64 = 118 and are still copied as they stand.
    info->bmiHeader.biClrUsed = 16;
    ASSERT_EQ(1, DISave(image.get(), folder.Path16("sixteen.bmp").c_str()));
    file = ReadFileBytes(folder.Path("sixteen.bmp"));
    ASSERT_EQ(126u, file.size());
    EXPECT_EQ(118u, Le32At(file, 10));
    EXPECT_EQ(0, std::memcmp(&file[14], info, 104));
    EXPECT_EQ(0, std::memcmp(&file[118], DIGetBits(image.get()), 8));
}

TEST_F(SaveBmp, ThirtyTwoBitsKeepAlphaAndNoSizeMeansHeadersOnly) {
    ImagePtr image = NewImage(2, 1, 32);
    SetBgra(image.get(), 0, 0, {1, 2, 3, 4});
    ASSERT_EQ(1, DISave(image.get(), folder.Path16("alpha.bmp").c_str()));
    std::vector<uint8_t> file = ReadFileBytes(folder.Path("alpha.bmp"));
    ASSERT_EQ(62u, file.size());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(file.begin() + 54, file.begin() + 58));

    // biSizeImage, the seventh field, is 0, so no pixel bytes are written, although 3 by 3 pixels
    // at 24 bits would need 36.
    BITMAPINFOHEADER header{40, 3, 3, 1, 24, 0, 0, 0, 0, 0, 0};
    ImagePtr empty(DICreateIndirect(reinterpret_cast<BITMAPINFO*>(&header), nullptr));
    ASSERT_EQ(3, DIGetWidth(empty.get()));
    ASSERT_EQ(1, DISave(empty.get(), folder.Path16("headers.bmp").c_str()));
    file = ReadFileBytes(folder.Path("headers.bmp"));
    ASSERT_EQ(54u, file.size());
    EXPECT_EQ(54u, Le32At(file, 2));
}

TEST_F(SaveBmp, RefusalsCreateNoFile) {
    ImagePtr empty = NewImage();
    EXPECT_EQ(0, DISave(empty.get(), folder.Path16("empty.bmp").c_str()));
    EXPECT_EQ(0, DISave(nullptr, folder.Path16("null.bmp").c_str()));
    ImagePtr image = NewImage(1, 1, 24);
    EXPECT_EQ(0, DISave(image.get(), nullptr));
    const KeltoString bad = folder.Path16("bad") + KeltoChar(0xDC00) + u".bmp"_k;
    EXPECT_EQ(0, DISave(image.get(), bad.c_str()));
    EXPECT_EQ(0, DISave(image.get(), folder.Path16("missing/folder.bmp").c_str()));
    // A header that claims a larger colour table than the block holds.
    ImagePtr edited = NewImage(1, 1, 24);
    DIGetBitmapInfo(edited.get())->bmiHeader.biBitCount = 8;
    EXPECT_EQ(0, DISave(edited.get(), folder.Path16("edited.bmp").c_str()));
    // One check after all the refusals covers each of them, and would also show a temporary file
    // left behind.
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
