// The logical palette of indexed images and when drawing makes it.
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "io/device/ImagePalette.h"

using namespace device_test;

namespace {

TEST(Palette, DescriptionCarriesVersionCountAndRedGreenBlue) {
    for (int bitCount : {1, 4, 8}) {
        SCOPED_TRACE(bitCount);
        auto image = RandomImage(3, 3, bitCount, 21);
        const int n = 1 << bitCount;
        image->ColourTable()[n - 1] = {10, 20, 30, 99};  // blue, green, red, reserved
        kelto::PaletteDescriptionPtr d = kelto::BuildPaletteDescription(*image);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, 0x300);
        EXPECT_EQ(d->entryCount, n);
        const kelto::DevicePaletteEntry* e = d->entries;
        EXPECT_EQ(e[n - 1].red, 30);
        EXPECT_EQ(e[n - 1].green, 20);
        EXPECT_EQ(e[n - 1].blue, 10);
        for (int i = 0; i < n; ++i) {
            const RGBQUAD& q = image->ColourTable()[i];
            ASSERT_EQ(e[i].red, q.rgbRed);
            ASSERT_EQ(e[i].green, q.rgbGreen);
            ASSERT_EQ(e[i].blue, q.rgbBlue);
            ASSERT_EQ(e[i].flags, 0);
        }
    }
}

TEST(Palette, NoneAboveEightBitsOrWithoutPixels) {
    DibImage empty;
    EXPECT_EQ(kelto::GetPalette(empty), nullptr);
    for (int bitCount : {16, 24, 32}) {
        auto image = RandomImage(2, 2, bitCount, 1);
        EXPECT_EQ(kelto::GetPalette(*image), nullptr);
        EXPECT_EQ(kelto::BuildPaletteDescription(*image), nullptr);
    }
}

TEST(Palette, DrawingMakesItOnceFromTheTableOfThatMoment) {
    auto image = RandomImage(5, 5, 8, 3);
    image->ColourTable()[7] = {10, 20, 30, 0};
    Canvas canvas(5, 5);
    ASSERT_EQ(image->Palette(), nullptr);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.cr.get(), 0, 0, -1, -1, 0, 0), 5);
    const kelto::PlatformPalette* first = image->Palette();
    ASSERT_NE(first, nullptr);

    image->ColourTable()[7] = {1, 2, 3, 0};
    EXPECT_EQ(DIBltDraw(image.get(), canvas.cr.get(), 0, 0, -1, -1, 0, 0), 5);
    EXPECT_EQ(image->Palette(), first);

    const kelto::DevicePalette* palette = kelto::GetPalette(*image);
    ASSERT_EQ(palette, first);
    ASSERT_EQ(palette->EntryCount(), 256);
    kelto::DevicePaletteEntry e{};
    ASSERT_EQ(palette->GetEntries(7, 1, &e), 1);
    EXPECT_EQ(e.red, 30);
    EXPECT_EQ(e.green, 20);
    EXPECT_EQ(e.blue, 10);
    EXPECT_EQ(palette->GetEntries(256, 1, &e), 0);
    EXPECT_EQ(palette->GetEntries(250, 10, nullptr), 0);

    // Re-shaping drops it.
    ASSERT_TRUE(image->SetContent(6, 5, 8));
    EXPECT_EQ(image->Palette(), nullptr);
}

TEST(Palette, TrueColourDrawingMakesNone) {
    for (int bitCount : {16, 24, 32}) {
        auto image = RandomImage(3, 3, bitCount, 4);
        Canvas canvas(3, 3);
        EXPECT_EQ(DIBltDraw(image.get(), canvas.cr.get(), 0, 0, -1, -1, 0, 0), 3);
        EXPECT_EQ(image->Palette(), nullptr);
    }
}

}  // namespace
