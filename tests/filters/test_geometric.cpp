// Geometric pixel filters: flips, the quarter turn, whirl-and-pinch, ribbon.
#include <gtest/gtest.h>

#include <cmath>

#include "FilterTestImages.h"
#include "filters/effects/Geometric.h"
#include "filters/engine/PixelFilterDriver.h"

using namespace kelto;

namespace {

std::unique_ptr<DibImage> RandomImage(int width, int height, int bits, uint32_t seed) {
    auto image = std::make_unique<DibImage>();
    image->SetContent(width, height, bits);
    FillRandom(image.get(), seed);
    return image;
}

bool SamePixel(const DibImage& a, int ax, int ay, const DibImage& b, int bx, int by) {
    return std::memcmp(a.PixelAddress(ax, ay), b.PixelAddress(bx, by), a.BitCount() / 8) == 0;
}

TEST(Geometric, FlipsMirrorAndRestore) {
    for (int bits : {8, 16, 24, 32}) {
        for (auto [w, h] : {std::pair{5, 4}, std::pair{4, 5}, std::pair{1, 1}, std::pair{7, 3}}) {
            auto original = RandomImage(w, h, bits, 5);
            DibImage image;
            image.CopyFrom(*original);
            FCPixelFlip flip;
            RunPixelFilterAs(image, flip);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_TRUE(SamePixel(image, x, y, *original, x, h - 1 - y)) << bits;
            FCPixelFlip again;
            RunPixelFilter(image, again);
            EXPECT_TRUE(SamePicture(&image, original.get()));

            FCPixelFlipHorz mirror;
            RunPixelFilterAs(image, mirror);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_TRUE(SamePixel(image, x, y, *original, w - 1 - x, y)) << bits;
            FCPixelFlipHorz back;
            RunPixelFilterAs(image, back);
            EXPECT_TRUE(SamePicture(&image, original.get()));
        }
    }
}

TEST(Geometric, FlipsRefuseBelow8Bits) {
    auto original = RandomImage(8, 4, 4, 2);
    DibImage image;
    image.CopyFrom(*original);
    FCPixelFlip flip;
    RunPixelFilterAs(image, flip);
    FCPixelFlipHorz mirror;
    RunPixelFilterAs(image, mirror);
    EXPECT_TRUE(SamePicture(&image, original.get()));
}

TEST(Geometric, QuarterTurnClockwise) {
    for (int bits : {8, 16, 24, 32}) {
        auto original = RandomImage(5, 3, bits, 9);
        if (bits == 8) original->ColourTable()[7] = RGBQUAD{1, 2, 3, 0};
        DibImage image;
        image.CopyFrom(*original);
        FCPixelRotate90 turn;
        RunPixelFilterAs(image, turn);
        ASSERT_EQ(image.Width(), 3);
        ASSERT_EQ(image.Height(), 5);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x)
                ASSERT_TRUE(SamePixel(image, x, y, *original, y, 3 - 1 - x)) << bits;
        // The new top-left pixel is the old bottom-left pixel.
        EXPECT_TRUE(SamePixel(image, 0, 0, *original, 0, 2));
        if (bits == 8) {
            EXPECT_EQ(image.ColourTable()[7].rgbGreen, 2);
        }
        for (int i = 0; i < 3; ++i) {
            FCPixelRotate90 more;
            if (i == 1) {
                RunPixelFilter(image, more);
            } else {
                RunPixelFilterAs(image, more);
            }
        }
        EXPECT_EQ(image.Width(), 5);
        EXPECT_TRUE(SamePicture(&image, original.get()));
    }
}

TEST(Geometric, WhirlPinchKeepsEverythingOnOrOutsideTheEllipse) {
    auto original = RandomImage(40, 24, 32, 3);
    DibImage image;
    image.CopyFrom(*original);
    FCPixelWhirlPinch filter(2.0, 0.5);
    RunPixelFilterAs(image, filter);
    int changed = 0;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 40; ++x) {
            const double dx = (x - 20.0), dy = (y - 12.0) * (40.0 / 24.0);
            if (std::sqrt(dx * dx + dy * dy) >= 20.0) {
                ASSERT_TRUE(SamePixel(image, x, y, *original, x, y)) << x << "," << y;
            } else if (!SamePixel(image, x, y, *original, x, y)) {
                ++changed;
            }
        }
    }
    EXPECT_GT(changed, 0);
    EXPECT_TRUE(SamePixel(image, 0, 0, *original, 0, 0));
    EXPECT_TRUE(SamePixel(image, 39, 23, *original, 39, 23));
}

TEST(Geometric, WhirlPinchIdentityOnASquare) {
    for (int bits : {24, 32}) {
        auto original = RandomImage(16, 16, bits, 8);
        if (bits == 32) {
            // Some pixels transparent.
            for (int x = 0; x < 16; x += 3) original->PixelAddress(x, 5)[3] = 0;
        }
        DibImage image;
        image.CopyFrom(*original);
        FCPixelWhirlPinch filter(0.0, 0.0);
        RunPixelFilterAs(image, filter);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const double dx = x - 8.0, dy = y - 8.0;
                const uint8_t* got = image.PixelAddress(x, y);
                if (std::sqrt(dx * dx + dy * dy) >= 8.0) {
                    ASSERT_TRUE(SamePixel(image, x, y, *original, x, y));
                    continue;
                }
                // Inside, the last column and row take their left / upper neighbour.
                const int sx = std::min(x, 14), sy = std::min(y, 14);
                const uint8_t* want = original->PixelAddress(sx, sy);
                if (bits == 32 && want[3] == 0) {
                    EXPECT_EQ(got[0], 255);
                    EXPECT_EQ(got[1], 255);
                    EXPECT_EQ(got[2], 255);
                    EXPECT_EQ(got[3], 0);
                } else {
                    EXPECT_EQ(0, std::memcmp(got, want, bits / 8)) << x << "," << y;
                }
            }
        }
    }
}

// The exact centre of an even-sized picture (where the pinch factor has no
// value) keeps its own pixel, and nothing there turns undefined.
TEST(Geometric, WhirlPinchCentreSamplesItself) {
    for (double pinch : {1.0, 0.5, 0.0, -1.0}) {
        auto original = RandomImage(10, 10, 24, 4);
        DibImage image;
        image.CopyFrom(*original);
        FCPixelWhirlPinch filter(6.0, pinch);
        RunPixelFilterAs(image, filter);
        EXPECT_TRUE(SamePixel(image, 5, 5, *original, 5, 5)) << pinch;
    }
}

TEST(Geometric, WhirlPinchOnTinyPicturesStaysInside) {
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}, std::pair{2, 2}}) {
        auto original = RandomImage(w, h, 32, 6);
        DibImage image;
        image.CopyFrom(*original);
        FCPixelWhirlPinch filter(3.0, 0.7);
        RunPixelFilterAs(image, filter);
        EXPECT_EQ(image.Width(), w);
    }
}

TEST(Geometric, SampleBilinearWeightsByAlpha) {
    const uint8_t opaqueRed[4] = {0, 0, 200, 255}, clear[4] = {0, 0, 0, 0};
    const uint8_t* const allClear[4] = {clear, clear, clear, clear};
    uint8_t out[4];
    SampleBilinear(0.5, 0.5, true, allClear, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 255);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 0);
    // Transparent neighbours do not darken the colour.
    const uint8_t* const half[4] = {opaqueRed, clear, opaqueRed, clear};
    SampleBilinear(10.5, 3.0, true, half, out);
    EXPECT_EQ(out[2], 200);
    EXPECT_EQ(out[3], 127);
    // Without alpha every weight counts.
    SampleBilinear(0.5, 0.0, false, half, out);
    EXPECT_EQ(out[2], 100);
    EXPECT_EQ(out[3], 255);
    // A truncated alpha below the weights' sum saturates the colour.
    const uint8_t white[4] = {255, 255, 255, 255};
    const uint8_t* const corner[4] = {white, clear, clear, clear};
    SampleBilinear(0.994, 0.0, true, corner, out);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[0], 255);
}

TEST(Geometric, RibbonWithoutSwingChangesNothing) {
    auto original = RandomImage(30, 20, 32, 1);
    DibImage image;
    image.CopyFrom(*original);
    FCPixelRibbon filter(0, 40);
    RunPixelFilterAs(image, filter);
    EXPECT_TRUE(SamePicture(&image, original.get()));
}

TEST(Geometric, RibbonWithFrequencyZeroMovesUp) {
    for (int bits : {24, 32}) {
        auto original = RandomImage(6, 100, bits, 2);
        DibImage image;
        image.CopyFrom(*original);
        FCPixelRibbon filter(100, 0);
        RunPixelFilterAs(image, filter);
        for (int x = 0; x < 6; ++x) EXPECT_EQ(filter.shift[x], 75);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (y < 25) {
                    ASSERT_TRUE(SamePixel(image, x, y, *original, x, y + 75));
                } else {
                    for (int k = 0; k < bits / 8; ++k) ASSERT_EQ(image.PixelAddress(x, y)[k], 0);
                }
            }
        }
    }
}

TEST(Geometric, RibbonShiftsAndClamps) {
    auto original = RandomImage(40, 40, 32, 12);
    DibImage image;
    image.CopyFrom(*original);
    FCPixelRibbon filter(500, 30);  // swing clamped to 100
    EXPECT_EQ(filter.swing, 100);
    EXPECT_EQ(FCPixelRibbon(5, -3).frequency, 0);
    RunPixelFilterAs(image, filter);
    const int n = 40 * 100 * 75 / 100 / 100;
    const double k = 30 * 3.141592653589793 / 40 / 10;
    for (int x = 0; x < 40; ++x) {
        const int s = static_cast<int>(n * (std::cos(x * k) + 1) * 0.5 + 0.5);
        ASSERT_EQ(filter.shift[x], s);
        for (int y = 0; y < 40; ++y) {
            const uint8_t* got = image.PixelAddress(x, y);
            // Rows taken from the cleared top rows of the copy, and rows past
            // the bottom, are zero.
            if (y + s < 40 && y + s >= n) {
                ASSERT_TRUE(SamePixel(image, x, y, *original, x, y + s));
            } else {
                for (int b = 0; b < 4; ++b) ASSERT_EQ(got[b], 0);
            }
        }
    }
}

}  // namespace
