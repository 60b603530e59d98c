// DIBltDraw onto the target's own device (Canvas.h): a cairo image surface on
// Linux, a memory device context with a DIB section on Windows.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "DeviceTestSupport.h"
#include "io/device/ImagePalette.h"

using namespace device_test;

namespace {

// What a draw must leave: inside the part of the rectangle that lies in the
// image, the image's colours opaque; everywhere else the background.
void ExpectDrawn(Canvas& canvas, const DibImage& image, int xDest, int yDest, int width,
                 int height, int xSrc, int ySrc) {
    int mismatches = 0;
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const int64_t sx = int64_t{x} - xDest + xSrc, sy = int64_t{y} - yDest + ySrc;
            const bool inside = sx >= xSrc && sx < int64_t{xSrc} + width && sy >= ySrc &&
                                sy < int64_t{ySrc} + height && sx >= 0 && sx < image.Width() &&
                                sy >= 0 && sy < image.Height();
            const uint32_t want =
                inside ? ReferenceColour(image, static_cast<int>(sx), static_cast<int>(sy))
                       : kBackground;
            const uint32_t got = canvas.At(x, y);
            if (got != want && ++mismatches <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got
                              << ", want " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

class BltDrawDepth : public ::testing::TestWithParam<int> {};

TEST_P(BltDrawDepth, WholeImageLandsUprightAtDestination) {
    auto image = RandomImage(37, 23, GetParam(), 11);
    Canvas canvas(50, 40);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 6, 9, -1, -1, 0, 0), 23);
    ExpectDrawn(canvas, *image, 6, 9, 37, 23, 0, 0);
}

TEST_P(BltDrawDepth, SubRectanglesAndRectanglesReachingOutside) {
    // The result counts the image's rows from the rectangle's top one to the
    // bottom, as SetDIBitsToDevice does; nothing to draw gives 0.
    struct Case {
        int xDest, yDest, width, height, xSrc, ySrc, lines;
    };
    const Case cases[] = {
        {0, 0, 10, 5, 3, 7, 16},      // inside, away from every edge
        {4, 2, 9, 30, 0, 10, 13},     // runs past the bottom of the image
        {-5, -3, 20, 20, 2, 1, 22},   // destination starts left of and above the surface
        {10, 10, 50, 50, -4, -6, 23}, // source starts before the image
        {45, 35, 30, 30, 0, 0, 23},   // runs off the surface
        {0, 0, 8, -1, 30, 0, 23},     // negative height: all rows
        {2, 3, 0, 5, 0, 0, 0},        // nothing to draw
        {0, 0, 10, 10, 40, 0, 0},     // wholly right of the image
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "rect " << c.xDest << "," << c.yDest << " "
                                          << c.width << "x" << c.height << " from " << c.xSrc
                                          << "," << c.ySrc);
        auto image = RandomImage(37, 23, GetParam(), 5);
        Canvas canvas(50, 40);
        EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), c.xDest, c.yDest, c.width, c.height,
                            c.xSrc, c.ySrc),
                  c.lines);
        ExpectDrawn(canvas, *image, c.xDest, c.yDest, c.width < 0 ? 37 : c.width,
                    c.height < 0 ? 23 : c.height, c.xSrc, c.ySrc);
    }
}

// Wide and tall enough to be drawn in several tiles.
TEST_P(BltDrawDepth, LargeImageDrawnInPiecesWithoutSeams) {
    auto image = RandomImage(9001, 70, GetParam(), 3);
    Canvas canvas(9003, 71);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 1, 1, -1, -1, 0, 0), 70);
    ExpectDrawn(canvas, *image, 1, 1, 9001, 70, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, BltDrawDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

TEST(BltDraw, RowsCountFromTheTop) {
    // Rows 10 to 29 of 100: each row carries its own number in blue.
    DibImage image;
    ASSERT_TRUE(image.SetContent(4, 100, 24));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 4; ++x) image.PixelAddress(x, y)[0] = static_cast<uint8_t>(y);
    Canvas canvas(4, 30);
    EXPECT_EQ(DIBltDraw(&image, canvas.Device(), 0, 5, -1, 20, 0, 10), 90);
    for (int y = 0; y < 30; ++y) {
        const uint32_t want = y >= 5 && y < 25 ? 0xFF000000u | uint32_t(y - 5 + 10) : kBackground;
        EXPECT_EQ(canvas.At(2, y), want) << "row " << y;
    }
}

TEST(BltDraw, ReplacesDestinationWithOpaquePixels) {
    // Alpha of a 32-bit image is not drawn; colour bytes are, even at alpha 0.
    DibImage image;
    ASSERT_TRUE(image.SetContent(2, 1, 32));
    const uint32_t pixels[2] = {0x00A0B0C0u, 0x80010203u};
    std::memcpy(image.Row(0), pixels, sizeof pixels);
    Canvas canvas(2, 1);
    EXPECT_EQ(DIBltDraw(&image, canvas.Device(), 0, 0, -1, -1, 0, 0), 1);
    EXPECT_EQ(canvas.At(0, 0), 0xFFA0B0C0u);
    EXPECT_EQ(canvas.At(1, 0), 0xFF010203u);
}

TEST(BltDraw, ExtremeCoordinatesDrawOnlyWhatLiesInside) {
    auto image = RandomImage(16, 16, 8, 2);
    // Rectangles that meet the image but land off the surface report its
    // rows; those that meet nothing report 0.
    struct Case {
        int xDest, yDest, width, height, xSrc, ySrc, lines;
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 16},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0},
        {0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN, 0},
        {INT_MIN, 0, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MAX, INT_MIN, 5, 5, INT_MAX, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), c.xDest, c.yDest, c.width, c.height,
                            c.xSrc, c.ySrc),
                  c.lines);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) ASSERT_EQ(canvas.At(x, y), kBackground);
    }
    // A huge rectangle whose source start is clipped to the image corner.
    Canvas canvas(20, 20);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), -100, -100, INT_MAX, INT_MAX, -100, -100),
              16);
    ExpectDrawn(canvas, *image, -100, -100, INT_MAX, INT_MAX, -100, -100);
}

TEST(BltDraw, RefusesWhatCannotBeDrawn) {
    Canvas canvas(8, 8);
    auto image = RandomImage(4, 4, 24, 1);
    DibImage empty;
    EXPECT_EQ(DIBltDraw(nullptr, canvas.Device(), 0, 0, -1, -1, 0, 0), 0);
    EXPECT_EQ(DIBltDraw(image.get(), nullptr, 0, 0, -1, -1, 0, 0), 0);
    EXPECT_EQ(DIBltDraw(&empty, canvas.Device(), 0, 0, -1, -1, 0, 0), 0);

    // A header edited to claim more rows than the buffer holds.
    auto edited = RandomImage(4, 4, 24, 1);
    edited->Header()->biHeight = 4000;
    EXPECT_EQ(DIBltDraw(edited.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 0);
    // Compressed rows cannot be read.
    auto compressed = RandomImage(4, 4, 8, 1);
    compressed->Header()->biCompression = 1;
    EXPECT_EQ(DIBltDraw(compressed.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 0);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.At(x, y), kBackground);
}

TEST(BltDraw, IndexBeyondTheColourTableIsBlackAndStaysInsideTheHeader) {
    // Its indices reach 255 but the block holds two entries.
    auto image = ColourTableEditedToEightBits();
    ASSERT_NE(image, nullptr);
    Canvas canvas(4, 1);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 0, 0, -1, 1, 0, 0), 2);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(canvas.At(x, 0), 0xFF000000u | kEditedTableColours[x]) << "pixel " << x;
    // Its palette holds 256 entries, the missing ones black.
    const kelto::DevicePalette* palette = kelto::GetPalette(*image);
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->EntryCount(), 256);
    kelto::DevicePaletteEntry e[3];
    ASSERT_EQ(palette->GetEntries(0, 3, e), 3);
    EXPECT_EQ(e[1].red, 6);
    EXPECT_EQ(e[2].red | e[2].green | e[2].blue, 0);
}

TEST(BltDraw, ColourTableEntriesInUseLimitTheLookup) {
    // biClrUsed 2 on an 8-bit picture: indices past it draw black.
    auto image = RandomImage(3, 1, 8, 8);
    image->Header()->biClrUsed = 2;
    const uint8_t indices[3] = {0, 1, 2};
    std::memcpy(image->Row(0), indices, 3);
    Canvas canvas(3, 1);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 1);
    EXPECT_EQ(canvas.At(0, 0), ReferenceColour(*image, 0, 0, 2));
    EXPECT_EQ(canvas.At(1, 0), ReferenceColour(*image, 1, 0, 2));
    EXPECT_EQ(canvas.At(2, 0), 0xFF000000u);
}

}  // namespace
