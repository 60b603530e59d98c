/*
 * Checks the nearest and the smooth rotation against a plain version of the same formulas. Turn
 * computes the size of the result and the source position of its first pixel; ReferenceRotate
 * walks the result, maps each pixel back into the source, and either copies the nearest pixel or
 * calls ReferenceSample per channel. The mix of float and double in these helpers belongs to the
 * expected result, because images are compared byte for byte. Further tests cover known sizes,
 * turning an image in place, reuse of the destination's buffer, refusals, empty images and extreme
 * angles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "TestImages.h"
#include "geometry/Rotate.h"

namespace {

// The turn written out pixel by pixel from the formulas.
struct ReferenceTurn {
    // Sine and cosine are stored as float, so their rounding enters each position computed from
    // them.
    float s, c;
    int width, height;
    // The source position that the destination's pixel (0, 0) maps to.
    float x0, y0;
};

ReferenceTurn Turn(int w, int h, int angle) {
    ReferenceTurn t;
    // The product is formed in double, so no int angle can overflow it, and is then rounded to
    // float before the sine and cosine are taken. Keeping it in double would shift positions
    // slightly and change pixels.
    const float theta = static_cast<float>(angle * 3.1415926535 / 180);
    t.s = static_cast<float>(std::sin(static_cast<double>(theta)));
    t.c = static_cast<float>(std::cos(static_cast<double>(theta)));
    // Integer halves: 5 columns give 2 and an extent of 4, 100 columns give 49 and an extent of
    // 98. Even without a turn the result is therefore smaller than the source. A side of 0 gives
    // -1 / 2 = 0.
    const int hx = (w - 1) / 2, hy = (h - 1) / 2;
    // Corners relative to the centre with y pointing up: top left, top right, bottom left, bottom
    // right. Indices 0 and 3 form one diagonal, 1 and 2 the other.
    const float ax[4] = {float(-hx), float(hx), float(-hx), float(hx)};
    const float ay[4] = {float(hy), float(hy), float(-hy), float(-hy)};
    float x[4], y[4];
    for (int k = 0; k < 4; ++k) {
        x[k] = ax[k] * t.c + ay[k] * t.s;
        y[k] = ay[k] * t.c - ax[k] * t.s;
    }
    // The wider of the two turned diagonals spans the bounding box. For 100 by 50 at 45 degrees it
    // is (98 + 48) * 0.7071 = 103.2, rounded to 103.
    t.width = int(std::max(std::fabs(x[3] - x[0]), std::fabs(x[2] - x[1])) + 0.5);
    t.height = int(std::max(std::fabs(y[3] - y[0]), std::fabs(y[2] - y[1])) + 0.5);
    // The centre of the result is laid on the true centre of the source, which may fall between
    // pixels. For 5 by 5 at 0 degrees the result has 4 columns, so x0 = 2 - 1.5 = 0.5.
    const double hw = (t.width - 1) * 0.5, hh = (t.height - 1) * 0.5;
    t.x0 = float((w - 1) * 0.5 - (t.c * hw + t.s * hh));
    t.y0 = float((h - 1) * 0.5 + t.s * hw - t.c * hh);
    return t;
}

// Returns int so that differences between two channels can be negative.
int Channel(DibImage* image, int x, int y, int k) { return PixelAt(image, x, y)[k]; }

uint8_t ReferenceSample(DibImage* image, float x, float y, int k) {
    const int w = DIGetWidth(image), h = DIGetHeight(image);
    // Outside the picture each channel is 255, alpha included.
    if (x < 0 || x > w - 1 || y < 0 || y > h - 1) return 255;
    const int ix = int(x), iy = int(y);
    const float fx = x - ix, fy = y - iy;
    const float eps = 0.0001f;
    // Close to the last column or row there is no further neighbour to read. The nearness test
    // decides this, not ix, so at x = 1.99995 in a picture 3 wide the value comes from column 1
    // alone.
    const bool right = std::fabs(x - (w - 1)) <= eps, bottom = std::fabs(y - (h - 1)) <= eps;
    const int p00 = Channel(image, ix, iy, k);
    if (right && bottom) return uint8_t(p00);
    if (right) return uint8_t(int(p00 + (Channel(image, ix, iy + 1, k) - p00) * fy));
    if (bottom) return uint8_t(int(p00 + (Channel(image, ix + 1, iy, k) - p00) * fx));
    // Both row blends are truncated to int before the vertical blend, which is truncated again.
    const int a = int(p00 + (Channel(image, ix + 1, iy, k) - p00) * fx);
    const int p01 = Channel(image, ix, iy + 1, k);
    const int b = int(p01 + (Channel(image, ix + 1, iy + 1, k) - p01) * fx);
    return uint8_t(int(a + (b - a) * fy));
}

ImagePtr ReferenceRotate(DibImage* source, int angle, bool smooth) {
    const int w = DIGetWidth(source), h = DIGetHeight(source);
    const ReferenceTurn t = Turn(w, h, angle);
    ImagePtr out = NewImage(t.width, t.height, 32);
    for (int i = 0; i < t.height; ++i)
        for (int j = 0; j < t.width; ++j) {
            // Positions are computed afresh from j and i instead of by adding steps, so rounding
            // errors do not build up along a row.
            const double x = t.x0 + t.c * double(j) + t.s * double(i);
            const double y = t.y0 - t.s * double(j) + t.c * double(i);
            uint8_t* p = PixelAt(out.get(), j, i);
            if (smooth) {
                // The position is narrowed to float before sampling, and the border checks see the
                // narrowed value.
                for (int k = 0; k < 4; ++k) p[k] = ReferenceSample(source, float(x), float(y), k);
                continue;
            }
            // The conversion truncates towards zero, so sums between -1 and 0 also become 0.
            // Position -1.2 gives -0.7 and still takes column 0, which is why the next check
            // compares with -1.
            const int sx = int(x + 0.5), sy = int(y + 0.5);
            // With no columns or no rows sx < w or sy < h fails even for index 0, so nothing is
            // read and the pixel turns white with alpha 0.
            if (x + 0.5 > -1 && sx < w && y + 0.5 > -1 && sy < h)
                std::memcpy(p, PixelAt(source, sx, sy), 4);
            else
                SetBgra(out.get(), j, i, {255, 255, 255, 0});
        }
    return out;
}

// Lets the tests run both variants in one loop.
int Rotate(DibImage* destination, DibImage* source, int angle, bool smooth) {
    return smooth ? DIRotateSmooth(destination, source, angle) : DIRotate(destination, source, angle);
}

TEST(Rotate, SizeIsTheRoundedExtentOfTheTurnedCornerRectangle) {
    // Source size, angle and expected size. The result may shrink to nothing, as 2 by 2 does at 0
    // degrees, and the call still succeeds. An angle of 450 gives the same size as 90.
    struct Case {
        int w, h, angle, dw, dh;
    } cases[] = {
        {5, 5, 0, 4, 4},     {4, 4, 0, 2, 2},       {100, 50, 0, 98, 48}, {100, 50, 90, 48, 98},
        {100, 50, -90, 48, 98}, {100, 50, 45, 103, 103}, {100, 50, 450, 48, 98},
        {2, 2, 0, 0, 0},     {1, 7, 0, 0, 6},       {7, 1, 180, 6, 0},
    };
    for (const Case& c : cases)
        for (bool smooth : {false, true}) {
            // No case ends at 3 by 3, so the destination has to change its size each time.
            ImagePtr source = NewImage(c.w, c.h, 32), destination = NewImage(3, 3, 32);
            ASSERT_EQ(Rotate(destination.get(), source.get(), c.angle, smooth), 1);
            EXPECT_EQ(DIGetWidth(destination.get()), c.dw) << c.w << "x" << c.h << " " << c.angle;
            EXPECT_EQ(DIGetHeight(destination.get()), c.dh) << c.w << "x" << c.h << " " << c.angle;
            EXPECT_EQ(DIGetBitCount(destination.get()), 32);
        }
}

TEST(Rotate, ZeroDegreesOnFiveByFiveTakesTheInnerPixels) {
    ImagePtr source = NewImage(5, 5, 32), nearest = NewImage(), smooth = NewImage();
    FillRandom(source.get(), 5);
    ASSERT_EQ(DIRotate(nearest.get(), source.get(), 0), 1);
    ASSERT_EQ(DIRotateSmooth(smooth.get(), source.get(), 0), 1);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            // X0 = Y0 = 0.5: nearest rounds up to (j + 1, i + 1).
            EXPECT_EQ(GetBgra(nearest.get(), j, i), GetBgra(source.get(), j + 1, i + 1));
            // The smooth result lies midway between four source pixels. Its row blends are
            // truncated first: 10 and 13 give 11.5, which becomes 11.
            for (int k = 0; k < 4; ++k) {
                const int a = int(Channel(source.get(), j, i, k) +
                                  (Channel(source.get(), j + 1, i, k) - Channel(source.get(), j, i, k)) * 0.5f);
                const int b = int(Channel(source.get(), j, i + 1, k) +
                                  (Channel(source.get(), j + 1, i + 1, k) -
                                   Channel(source.get(), j, i + 1, k)) * 0.5f);
                EXPECT_EQ(PixelAt(smooth.get(), j, i)[k], int(a + (b - a) * 0.5f));
            }
        }
}

TEST(Rotate, PositiveAnglesTurnClockwise) {
    // The top-left quarter is marked; after 90 degrees it is the top-right.
    ImagePtr source = NewImage(9, 9, 32), destination = NewImage();
    FillBgra(source.get(), {0, 0, 0, 255});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetBgra(source.get(), x, y, {0, 0, 255, 255});
    ASSERT_EQ(DIRotate(destination.get(), source.get(), 90), 1);
    ASSERT_EQ(DIGetWidth(destination.get()), 8);
    // Destination (6, 1) maps back to about (1.5, 1.5), inside the marked quarter, while (1, 1)
    // maps to about (1.5, 6.5), below it.
    EXPECT_EQ(GetBgra(destination.get(), 6, 1).r, 255);
    EXPECT_EQ(GetBgra(destination.get(), 1, 1).r, 0);
    EXPECT_EQ(GetBgra(destination.get(), 6, 6).r, 0);
    EXPECT_EQ(GetBgra(destination.get(), 1, 6).r, 0);
}

TEST(Rotate, CornersOutsideThePictureAreWhite) {
    ImagePtr source = NewImage(20, 20, 32), nearest = NewImage(), smooth = NewImage();
    FillBgra(source.get(), {10, 20, 30, 40});
    ASSERT_EQ(DIRotate(nearest.get(), source.get(), 45), 1);
    ASSERT_EQ(DIRotateSmooth(smooth.get(), source.get(), 45), 1);
    // The two variants differ outside the picture: nearest leaves alpha 0, smooth sets it to 255.
    EXPECT_EQ(GetBgra(nearest.get(), 0, 0), (Bgra{255, 255, 255, 0}));
    EXPECT_EQ(GetBgra(smooth.get(), 0, 0), (Bgra{255, 255, 255, 255}));
    const int mid = DIGetWidth(nearest.get()) / 2;
    // The source has one colour, so blending cannot change it and both variants must return it
    // exactly at the centre.
    EXPECT_EQ(GetBgra(nearest.get(), mid, mid), (Bgra{10, 20, 30, 40}));
    EXPECT_EQ(GetBgra(smooth.get(), mid, mid), (Bgra{10, 20, 30, 40}));
}

TEST(Rotate, MatchesThePlainFormulasAtManyAngles) {
    // The sizes include a single column and a flat strip; the angles include negative ones and
    // some beyond a full turn.
    const int sizes[][2] = {{17, 11}, {8, 8}, {31, 4}, {1, 9}, {3, 3}};
    const int angles[] = {0, 1, 30, 45, 89, 90, 91, 135, 180, 200, 270, -30, -90, 359, 450, 1000};
    uint32_t seed = 50;
    for (const auto& size : sizes) {
        ImagePtr source = NewImage(size[0], size[1], 32);
        FillRandom(source.get(), seed++);
        for (int angle : angles)
            for (bool smooth : {false, true}) {
                ImagePtr actual = NewImage();
                ASSERT_EQ(Rotate(actual.get(), source.get(), angle, smooth), 1);
                ImagePtr expected = ReferenceRotate(source.get(), angle, smooth);
                // The shapes are asserted first, so that a wrong size is reported as such and the
                // pixel comparison starts from equal dimensions.
                ASSERT_EQ(DIGetWidth(actual.get()), DIGetWidth(expected.get()));
                ASSERT_EQ(DIGetHeight(actual.get()), DIGetHeight(expected.get()));
                EXPECT_TRUE(SamePixels(actual.get(), expected.get()))
                    << size[0] << "x" << size[1] << " " << angle << (smooth ? " smooth" : "");
            }
    }
}

TEST(Rotate, SameImageAsSourceAndDestinationTurnsThroughACopy) {
    for (bool smooth : {false, true}) {
        ImagePtr image = NewImage(23, 14, 32);
        FillRandom(image.get(), 9);
        // The copy is taken before the image is turned onto itself, since that call replaces its
        // pixels and its size.
        ImagePtr copy = CloneImage(image.get()), expected = NewImage();
        ASSERT_EQ(Rotate(expected.get(), copy.get(), 30, smooth), 1);
        ASSERT_EQ(Rotate(image.get(), image.get(), 30, smooth), 1);
        ASSERT_EQ(DIGetWidth(image.get()), DIGetWidth(expected.get()));
        EXPECT_TRUE(SamePixels(image.get(), expected.get()));
    }
}

// A destination that has the turned shape already keeps its buffer, and every
// one of its old pixels is overwritten: the bytes are those of a fresh one,
// and so is the header, whatever the host had written into its other fields.
TEST(Rotate, DestinationOfTheTurnedShapeIsWrittenInItsOwnBuffer) {
    ImagePtr source = NewImage(37, 22, 32);
    FillRandom(source.get(), 12);
    uint32_t seed = 70;
    for (int angle : {0, 30, 90, 135, -17})
        for (bool smooth : {false, true}) {
            // A first turn into an empty image yields the shape, the pixels and the header to
            // expect.
            ImagePtr expected = NewImage();
            ASSERT_EQ(Rotate(expected.get(), source.get(), angle, smooth), 1);
            ImagePtr destination =
                NewImage(DIGetWidth(expected.get()), DIGetHeight(expected.get()), 32);
            // Noise shows any pixel that the second turn fails to overwrite.
            FillRandom(destination.get(), seed++);
            BITMAPINFOHEADER& header = DIGetBitmapInfo(destination.get())->bmiHeader;
            // None of these three fields changes where pixels lie, yet the turn must put them back
            // to the values of a fresh image.
            header.biXPelsPerMeter = 3780;
            header.biClrUsed = 7;
            header.biSizeImage = 1;
            void* bits = DIGetBits(destination.get());
            ASSERT_EQ(Rotate(destination.get(), source.get(), angle, smooth), 1);
            // The same pointer as before the call means the buffer was neither replaced nor moved.
            EXPECT_EQ(DIGetBits(destination.get()), bits);
            EXPECT_EQ(0, std::memcmp(&DIGetBitmapInfo(destination.get())->bmiHeader,
                                     &DIGetBitmapInfo(expected.get())->bmiHeader,
                                     sizeof(BITMAPINFOHEADER)))
                << angle << (smooth ? " smooth" : "");
            EXPECT_TRUE(SamePixels(destination.get(), expected.get()))
                << angle << (smooth ? " smooth" : "");
        }
}

TEST(Rotate, RefusalsLeaveTheDestinationAsItWas) {
    ImagePtr rgb = NewImage(10, 10, 24), empty = NewImage(), destination = NewImage(4, 3, 32);
    FillRandom(destination.get(), 1);
    ImagePtr before = CloneImage(destination.get());
    for (bool smooth : {false, true}) {
        // A source of 24 bits, one without a size and a null on either side are refused by both
        // variants.
        EXPECT_EQ(Rotate(destination.get(), rgb.get(), 30, smooth), 0);
        EXPECT_EQ(Rotate(destination.get(), empty.get(), 30, smooth), 0);
        EXPECT_EQ(Rotate(nullptr, rgb.get(), 30, smooth), 0);
        EXPECT_EQ(Rotate(destination.get(), nullptr, 30, smooth), 0);
    }
    // No pixel bytes, yet a turned size far beyond what can be allocated.
    ImagePtr tall = NewImage(0, INT_MAX, 32);
    ASSERT_TRUE(tall);
    // At 45 degrees both sides would be about 2^31 * 0.7071, or 1.5 billion pixels.
    EXPECT_EQ(DIRotate(destination.get(), tall.get(), 45), 0);
    EXPECT_EQ(DIRotateSmooth(destination.get(), tall.get(), 45), 0);
    ASSERT_EQ(DIGetWidth(destination.get()), 4);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    // Straight up its float height rounds to 2^31, which is no int either.
    EXPECT_EQ(DIRotate(destination.get(), tall.get(), 0), 0);
    ASSERT_EQ(DIGetWidth(destination.get()), 4);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    // A shorter one stays without columns: nothing is written or read.
    ImagePtr shorter = NewImage(0, (1 << 30) + 1, 32);
    // The half height is 2^29, so the turned height is 2^30, which fits an int. With a width of 0
    // the call succeeds and replaces the destination's old shape.
    EXPECT_EQ(DIRotate(destination.get(), shorter.get(), 0), 1);
    EXPECT_EQ(DIGetWidth(destination.get()), 0);
    EXPECT_EQ(DIGetHeight(destination.get()), 1 << 30);
}

// No row or no column to take a pixel from: every turned pixel is outside,
// and nothing before or after the (empty) rows is read.
TEST(Rotate, ImagesWithoutRowsOrColumnsGiveOnlyOutsidePixels) {
    const int sizes[][2] = {{5, 0}, {0, 5}, {40, 0}, {0, 3}};
    for (const auto& size : sizes) {
        ImagePtr source = NewImage(size[0], size[1], 32);
        ASSERT_TRUE(source);
        // At 0, 90 and 180 degrees one side of the result is 0 and there are no pixels to look at.
        // The slanted angles supply them: 5 by 0 at 45 degrees has an extent of 4 * 0.7071 = 2.8
        // and gives 3 by 3.
        for (int angle : {0, 30, 45, 90, 180, -135})
            for (bool smooth : {false, true}) {
                ImagePtr destination = NewImage();
                ASSERT_EQ(Rotate(destination.get(), source.get(), angle, smooth), 1);
                const Bgra outside = smooth ? Bgra{255, 255, 255, 255} : Bgra{255, 255, 255, 0};
                for (int y = 0; y < DIGetHeight(destination.get()); ++y)
                    for (int x = 0; x < DIGetWidth(destination.get()); ++x)
                        ASSERT_EQ(GetBgra(destination.get(), x, y), outside)
                            << size[0] << "x" << size[1] << " " << angle << " " << smooth;
            }
    }
}

TEST(Rotate, AnyIntAngleStaysBounded) {
    ImagePtr source = NewImage(12, 7, 32);
    FillRandom(source.get(), 2);
    for (int angle : {INT_MIN, INT_MIN + 1, INT_MAX, 123456789, -987654321})
        for (bool smooth : {false, true}) {
            ImagePtr destination = NewImage();
            ASSERT_EQ(Rotate(destination.get(), source.get(), angle, smooth), 1);
            // The half sizes are 5 and 3, so the diagonal is the root of 100 + 36, about 11.7. No
            // angle can exceed 12, and 14 leaves some slack.
            EXPECT_LE(DIGetWidth(destination.get()), 14);
            EXPECT_LE(DIGetHeight(destination.get()), 14);
            ImagePtr expected = ReferenceRotate(source.get(), angle, smooth);
            EXPECT_TRUE(SamePixels(destination.get(), expected.get())) << angle;
        }
}

TEST(SampleChannelBilinear, BlendsOnlyTowardsExistingNeighboursAtTheEdges) {
    ImagePtr image = NewImage(3, 2, 32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) SetBgra(image.get(), x, y, {uint8_t(100 * x), uint8_t(50 + 100 * y), 7, 9});
    const DibImage& source = *image;
    // Halfway between blue 0 and 100.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 0.5f, 0.0f, 0), 50);
    // On the right edge only the column itself is blended, downwards.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 2.0f, 0.25f, 1), 75);
    // Within 0.0001 of the last column it counts as the right edge, so column 1 is taken
    // unblended; a blend would give 199.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 1.99995f, 0.5f, 0), 100);
    // On the bottom edge only the row, sideways.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 1.5f, 1.0f, 0), 150);
    // At the bottom right corner the pixel is returned as it is.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 2.0f, 1.0f, 1), 150);
    // The rows blend to 50 and 150, and halfway between them is 100.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 1.5f, 0.5f, 1), 100);
    for (float x : {-0.001f, 2.001f})
        EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, x, 0.5f, 3), 255);
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 1, 1.5f, 2), 255);
    // Positions that are not numbers lie nowhere in the picture.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a check that merely rejects x < 0 or x > last would let
    // it through to the index conversion.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, nan, 0.5f, k), 255);
        EXPECT_EQ(kelto::SampleChannelBilinear(source, 3, 2, 0.5f, nan, k), 255);
    }
    // A size other than the image's could lead outside its rows: refused.
    EXPECT_EQ(kelto::SampleChannelBilinear(source, 30, 20, 10, 10, 2), 255);
}

}  // namespace
