// Files that are missing, empty, not pictures or not files, and names that
// are not valid UTF-16 or too long: every load gives 0, leaves the image as it
// was, and prints nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "IoTestSupport.h"

namespace {

class BadNames : public ::testing::Test {
protected:
    ScratchFolder folder;
    ImagePtr image = NewImage(3, 2, 32);
    void SetUp() override { FillRandom(image.get(), 17); }

    void ExpectRefused(const std::string& name) { ::ExpectRefused(folder.Path16(name), name); }
};

TEST_F(BadNames, MissingEmptyAndUnknownFiles) {
    ExpectRefused("missing.png");
    WriteFileBytes(folder.Path("empty.png"), {});
    ExpectRefused("empty.png");
    WriteFileBytes(folder.Path("text.png"), {'h', 'e', 'l', 'l', 'o'});
    ExpectRefused("text.png");
    std::filesystem::create_directory(std::filesystem::u8path(folder.Path("folder.png")));
    ExpectRefused("folder.png");
}

TEST_F(BadNames, NamesThatAreNotValidUtf16) {
    BmpDescription good;
    good.pixels = std::vector<uint8_t>(16, 7);
    WriteFileBytes(folder.Path("good.bmp"), MakeBmp(good));
    ASSERT_EQ(1, DILoadImage(NewImage().get(), folder.Path16("good.bmp").c_str()));
    const KeltoString lone = folder.Path16("good") + KeltoChar(0xD800) + u".bmp"_k;
    const KeltoString tooLong = folder.Path16(std::string(1100, 'a'));
    const ImageSnapshot before(image.get());
    for (const KeltoString& path : {lone, tooLong}) {
        EXPECT_EQ(0, DILoadImage(image.get(), path.c_str()));
        EXPECT_EQ(0, DILoadImage32B(image.get(), path.c_str()));
    }
    EXPECT_EQ(0, DILoadImage(image.get(), nullptr));
    EXPECT_EQ(0, DILoadImage(nullptr, folder.Path16("good.bmp").c_str()));
    EXPECT_EQ(0, DILoadImage32B(nullptr, folder.Path16("good.bmp").c_str()));
    EXPECT_TRUE(before.Matches(image.get()));
}

}  // namespace
