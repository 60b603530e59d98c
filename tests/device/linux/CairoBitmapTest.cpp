// DICreateHBitmap on Linux: an RGB24 cairo image surface of the picture,
// upright.
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"

using namespace device_test;

namespace {

// Turns images of each supported depth into cairo surfaces with DICreateHBitmap and compares them
// with ReferenceColour pixel by pixel. Cairo rows run from the top and are stride bytes apart, so
// a picture left bottom-up would fail. SurfacePtr destroys the surface, which the caller owns.
class CreateHBitmapDepth : public ::testing::TestWithParam<int> {};

TEST_P(CreateHBitmapDepth, HoldsThePictureUpright) {
    auto image = RandomImage(29, 13, GetParam(), 17);
    SurfacePtr bitmap(DICreateHBitmap(image.get()));
    ASSERT_NE(bitmap, nullptr);
    ASSERT_EQ(cairo_surface_status(bitmap.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_surface_get_type(bitmap.get()), CAIRO_SURFACE_TYPE_IMAGE);
    EXPECT_EQ(cairo_image_surface_get_format(bitmap.get()), CAIRO_FORMAT_RGB24);
    ASSERT_EQ(cairo_image_surface_get_width(bitmap.get()), 29);
    ASSERT_EQ(cairo_image_surface_get_height(bitmap.get()), 13);
    const uint8_t* data = cairo_image_surface_get_data(bitmap.get());
    const int stride = cairo_image_surface_get_stride(bitmap.get());
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 29; ++x) {
            const uint32_t got = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            // RGB24 leaves the top byte unused.
            ASSERT_EQ(got & 0xFFFFFFu, ReferenceColour(*image, x, y) & 0xFFFFFFu)
                << x << "," << y;
        }

    // The bitmap belongs to the caller: it outlives the image.
    image.reset();
    Canvas canvas(29, 13);
    cairo_set_source_surface(canvas.Device(), bitmap.get(), 0, 0);
    cairo_paint(canvas.Device());
    // The canvas starts with alpha 0x7F; painting an RGB24 source, which counts as opaque, raises
    // it to 0xFF. The last pixel shows the paint reached the far corner.
    EXPECT_EQ(canvas.At(28, 12) >> 24, 0xFFu);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, CreateHBitmapDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

// Cairo image surfaces stop at 32767 pixels a side. At 1 bit the row takes just 5000 bytes, so
// width, not memory, is the obstacle.
TEST(CreateHBitmap, NullWiderThanACairoSurface) {
    DibImage wide;
    ASSERT_TRUE(wide.SetContent(40000, 1, 1));
    EXPECT_EQ(DICreateHBitmap(&wide), nullptr);
}

}  // namespace
