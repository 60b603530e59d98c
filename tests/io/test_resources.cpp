// Bitmap resources of a real module loaded at run time, and of the test
// program itself (bitmap 201: one 24-bit pixel 33, 44, 55), each made the way
// the target carries resources (ResourceModules.h).
#include <gtest/gtest.h>

#include "IoTestSupport.h"
#include "ResourceModules.h"

namespace {

class Resources : public ::testing::Test {
protected:
    ModulePtr module = OpenTestResources();
    ImagePtr image = NewImage();
    void SetUp() override { ASSERT_NE(nullptr, module.get()) << LastModuleError(); }
};

TEST_F(Resources, EightBitsWithTwoColoursCopiesTwoEntriesAndRowsAt48) {
    ASSERT_EQ(1, DILoadImageFromResource(image.get(), 101, module.get()));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    ASSERT_EQ(2, DIGetWidth(image.get()));
    const BITMAPINFO* info = DIGetBitmapInfo(image.get());
    EXPECT_EQ(0u, info->bmiHeader.biClrUsed);
    EXPECT_EQ(8u, info->bmiHeader.biSizeImage);
    EXPECT_EQ(1, info->bmiColors[0].rgbBlue);
    EXPECT_EQ(7, info->bmiColors[1].rgbReserved);
    EXPECT_EQ(0, info->bmiColors[2].rgbBlue);
    // Stored rows as in the resource: bottom row first.
    EXPECT_EQ(0, *PixelAt(image.get(), 0, 0));
    EXPECT_EQ(1, *PixelAt(image.get(), 1, 0));
    EXPECT_EQ(1, *PixelAt(image.get(), 0, 1));
}

TEST_F(Resources, NumbersMatchOnTheirLow16Bits) {
    ASSERT_EQ(1, DILoadImageFromResource(image.get(), 102 + 0x30000, module.get()));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    EXPECT_EQ(9, PixelAt(image.get(), 0, 0)[0]);
    EXPECT_EQ(7, PixelAt(image.get(), 0, 0)[2]);
}

TEST_F(Resources, NullModuleMeansTheRunningProgram) {
    ASSERT_EQ(1, DILoadImageFromResource(image.get(), 201, nullptr));
    EXPECT_EQ(33, PixelAt(image.get(), 0, 0)[0]);
    EXPECT_EQ(0, DILoadImageFromResource(image.get(), 101, nullptr));
}

TEST_F(Resources, RefusedResourcesLeaveTheImage) {
    ASSERT_EQ(1, DISetContent(image.get(), 2, 2, 8));
    FillRandom(image.get(), 3);
    const ImageSnapshot before(image.get());
    // Newer header, top-down, compressed, short, wrong size, too many colours,
    // missing.
    for (int id : {103, 104, 105, 106, 107, 108, 999}) {
        EXPECT_EQ(0, DILoadImageFromResource(image.get(), id, module.get())) << id;
        EXPECT_TRUE(before.Matches(image.get())) << id;
    }
    EXPECT_EQ(0, DILoadImageFromResource(nullptr, 101, module.get()));
}

TEST_F(Resources, AModuleWithoutTableHasNoResources) {
    ModulePtr other = OpenModuleWithoutResources();
    ASSERT_NE(nullptr, other.get());
    EXPECT_EQ(0, DILoadImageFromResource(image.get(), 101, other.get()));
}

}  // namespace
