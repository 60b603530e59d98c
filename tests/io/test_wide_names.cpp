// File names beyond ASCII reach the file system as the host wrote them: saved
// and loaded under the same name, by our BMP writer and through an encoder.
#include <gtest/gtest.h>

#include "IoTestSupport.h"

namespace {

TEST(WideNames, SaveAndLoadUnderTheSameName) {
    ScratchFolder folder;
    // Two-, three- and four-byte characters (the last a surrogate pair).
    const std::string bmp = "Bild \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80.bmp";
    const std::string png = "\xE5\x9B\xBE\xE7\x89\x87 \xCE\xB1.png";
    ImagePtr image = NewImage(3, 2, 32);
    FillRandom(image.get(), 21);
    for (int x = 0; x < 3; ++x) SetBgra(image.get(), x, 0, {uint8_t(x), 2, 3, 255});
    ASSERT_EQ(1, DISave(image.get(), folder.Path16(bmp).c_str()));
    ASSERT_EQ(1, DISaveEx(image.get(), folder.Path16(png).c_str(), u"image/png"_k.c_str()));
    EXPECT_EQ((std::vector<std::string>{bmp, png}), folder.Entries());
    EXPECT_EQ(14u + 40 + 3 * 2 * 4, ReadFileBytes(folder.Path(bmp)).size());
    for (const std::string& name : {bmp, png}) {
        ImagePtr loaded = NewImage();
        ASSERT_EQ(1, DILoadImage32B(loaded.get(), folder.Path16(name).c_str())) << name;
        EXPECT_EQ(3, DIGetWidth(loaded.get())) << name;
        EXPECT_EQ((Bgra{2, 2, 3, 255}), GetBgra(loaded.get(), 2, 0)) << name;
    }
}

}  // namespace
