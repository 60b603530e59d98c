// DIBltDraw onto cairo contexts in the states only cairo has: transformed and
// clipped, drawing into a recording surface, or in an error state.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DeviceTestSupport.h"

using namespace device_test;

namespace {

TEST(BltDraw, FollowsTheContextTransformationAndClip) {
    auto image = RandomImage(10, 10, 24, 9);
    Canvas canvas(30, 30);
    cairo_translate(canvas.Device(), 7, 4);
    cairo_rectangle(canvas.Device(), 0, 0, 6, 30);
    cairo_clip(canvas.Device());
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 2, 3, -1, -1, 0, 0), 10);
    // Drawn at (9, 7) in surface pixels, cut at surface column 13.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= 9 && x < 13 && y >= 7 && y < 17;
            ASSERT_EQ(canvas.At(x, y), inside ? ReferenceColour(*image, x - 9, y - 7) : kBackground)
                << x << "," << y;
        }
}

TEST(BltDraw, RecordingKeepsItsOwnCopyOfThePixels) {
    auto image = RandomImage(12, 8, 32, 4);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) expected.push_back(ReferenceColour(*image, x, y));

    SurfacePtr recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    {
        ContextPtr cr(cairo_create(recording.get()));
        EXPECT_EQ(DIBltDraw(image.get(), cr.get(), 0, 0, -1, -1, 0, 0), 8);
    }
    // The replay below must show the rows as they were drawn.
    std::memset(image->Bits(), 0xEE, image->DataSize());
    image.reset();

    Canvas canvas(12, 8);
    cairo_set_source_surface(canvas.Device(), recording.get(), 0, 0);
    cairo_paint(canvas.Device());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(canvas.At(x, y), expected[y * 12 + x]);
}

TEST(BltDraw, RefusesAContextInAnErrorState) {
    Canvas canvas(8, 8);
    auto image = RandomImage(4, 4, 24, 1);
    ContextPtr broken(cairo_create(canvas.surface.get()));
    cairo_scale(broken.get(), 0, 0);
    ASSERT_NE(cairo_status(broken.get()), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(DIBltDraw(image.get(), broken.get(), 0, 0, -1, -1, 0, 0), 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.At(x, y), kBackground);
}

}  // namespace
