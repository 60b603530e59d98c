// DICreateHBitmap on Windows: a device-dependent bitmap of the screen's kind
// holding the picture upright, read back through GetDIBits.
#include <gtest/gtest.h>

#include <vector>

#include "DeviceTestSupport.h"

using namespace device_test;

namespace {

// The bitmap's pixels as 0xRRGGBB, rows from the top; its size in width and
// height.
std::vector<uint32_t> Colours(HBITMAP bitmap, int* width, int* height) {
    BITMAP shape{};
    if (GetObjectW(bitmap, sizeof shape, &shape) == 0) return {};
    *width = shape.bmWidth;
    *height = shape.bmHeight;
    BITMAPINFO info = TopDown32(shape.bmWidth, shape.bmHeight);
    std::vector<uint32_t> rows(static_cast<size_t>(shape.bmWidth) * shape.bmHeight);
    HDC screen = GetDC(nullptr);
    const int read = GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), rows.data(),
                               &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (read != shape.bmHeight) return {};
    for (uint32_t& colour : rows) colour &= 0xFFFFFFu;
    return rows;
}

class DeviceBitmapDepth : public ::testing::TestWithParam<int> {};

TEST_P(DeviceBitmapDepth, HoldsThePictureUpright) {
    auto image = RandomImage(29, 13, GetParam(), 17);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 29; ++x) expected.push_back(ReferenceColour(*image, x, y) & 0xFFFFFFu);
    HBITMAP bitmap = DICreateHBitmap(image.get());
    ASSERT_NE(bitmap, nullptr);
    // The bitmap belongs to the caller: it outlives the image.
    image.reset();
    int width = 0, height = 0;
    const std::vector<uint32_t> got = Colours(bitmap, &width, &height);
    DeleteObject(bitmap);
    ASSERT_EQ(width, 29);
    ASSERT_EQ(height, 13);
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << i % 29 << "," << i / 29;
}

INSTANTIATE_TEST_SUITE_P(AllDepths, DeviceBitmapDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

// A 1-bit block whose header was edited to 8 bits: the indices past its
// entries are black, and nothing is read past the block.
TEST(DeviceBitmap, IndexBeyondTheColourTableIsBlack) {
    auto image = ColourTableEditedToEightBits();
    ASSERT_NE(image, nullptr);
    HBITMAP bitmap = DICreateHBitmap(image.get());
    ASSERT_NE(bitmap, nullptr);
    int width = 0, height = 0;
    const std::vector<uint32_t> got = Colours(bitmap, &width, &height);
    DeleteObject(bitmap);
    ASSERT_EQ(got.size(), 8u);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(got[x], kEditedTableColours[x]) << "pixel " << x;
}

}  // namespace
