// Saves the library refuses before any encoder runs: unknown or miscased
// types, missing arguments, empty images and bad names write nothing.
#include <gtest/gtest.h>

#include "IoTestSupport.h"

namespace {

class SaveExRefusals : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// Apart from the one argument under test, each call gets usable values, so a refusal points to
// that argument. The folder is checked once at the end, which covers every call.
TEST_F(SaveExRefusals, UnknownOrMiscasedTypesAndBadArgumentsWriteNothing) {
    ImagePtr image = NewImage(4, 2, 32);
    FillRandom(image.get(), 4);
    const KeltoString path = folder.Path16("x.png");
    // Types must match exactly: different case, a trailing space or a shortened name is refused
    // rather than taken as PNG.
    EXPECT_EQ(0, DISaveEx(image.get(), path.c_str(), u"IMAGE/PNG"_k.c_str()));
    EXPECT_EQ(0, DISaveEx(image.get(), path.c_str(), u"image/png "_k.c_str()));
    EXPECT_EQ(0, DISaveEx(image.get(), path.c_str(), u"image/pn"_k.c_str()));
    EXPECT_EQ(0, DISaveEx(image.get(), path.c_str(), u"image/x-icon"_k.c_str()));
    EXPECT_EQ(0, DISaveEx(image.get(), path.c_str(), nullptr));
    EXPECT_EQ(0, DISaveEx(image.get(), nullptr, u"image/png"_k.c_str()));
    EXPECT_EQ(0, DISaveEx(nullptr, path.c_str(), u"image/png"_k.c_str()));
    ImagePtr empty = NewImage();
    EXPECT_EQ(0, DISaveEx(empty.get(), path.c_str(), u"image/png"_k.c_str()));
    // A high surrogate followed by a dot has no partner, so the name cannot be converted.
    const KeltoString bad = folder.Path16("x") + KeltoChar(0xD800) + u".png"_k;
    EXPECT_EQ(0, DISaveEx(image.get(), bad.c_str(), u"image/png"_k.c_str()));
    EXPECT_TRUE(folder.Entries().empty());
}

}  // namespace
