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

// Compares whole stored bytes, so at 8 bits it is the palette index that must match. The byte
// count comes from a alone, so both pictures need the same depth. Below 8 bits it would be 0 and
// the comparison would succeed whatever the pixels hold.
bool SamePixel(const DibImage& a, int ax, int ay, const DibImage& b, int bx, int by) {
    return std::memcmp(a.PixelAddress(ax, ay), b.PixelAddress(bx, by), a.BitCount() / 8) == 0;
}

// The odd heights and widths have a middle row or column that must stay in place, and at 1x1 a
// flip moves nothing.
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
            // The second flip goes through RunPixelFilter and the first through RunPixelFilterAs,
            // so getting the original back also needs both ways of running a filter to agree.
            FCPixelFlip again;
            RunPixelFilter(image, again);
            EXPECT_TRUE(SamePicture(&image, original.get()));

            // The image equals the original again here, so the mirrored pixels can be checked
            // against it directly.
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
    // Whole pictures are compared because SamePixel compares no bytes at 4 bits.
    EXPECT_TRUE(SamePicture(&image, original.get()));
}

TEST(Geometric, QuarterTurnClockwise) {
    for (int bits : {8, 16, 24, 32}) {
        auto original = RandomImage(5, 3, bits, 9);
        // Marks one palette entry, since the turn gives the picture a new shape and must still
        // carry its colour table over. RGBQUAD stores blue, green, red, so the 2 checked below is
        // the green level.
        if (bits == 8) original->ColourTable()[7] = RGBQUAD{1, 2, 3, 0};
        DibImage image;
        image.CopyFrom(*original);
        // Turning 5x3 gives 3x5, where pixel (x, y) comes from (y, 2 - x): (2, 0) from the old
        // top-left (0, 0), and (2, 4) from the old top-right (4, 0).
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
        // Three more turns complete the circle, so the picture must be the original again. The
        // middle one goes through RunPixelFilter to cover that path as well.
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
            // Stretching the shorter axis by 40/24 turns the inscribed ellipse into a circle of
            // radius 20. Pixel (0, 12) has dx = -20 and dy = 0, so it lies on the edge and must be
            // untouched.
            const double dx = (x - 20.0), dy = (y - 12.0) * (40.0 / 24.0);
            if (std::sqrt(dx * dx + dy * dy) >= 20.0) {
                ASSERT_TRUE(SamePixel(image, x, y, *original, x, y)) << x << "," << y;
            } else if (!SamePixel(image, x, y, *original, x, y)) {
                ++changed;
            }
        }
    }
    // Inside the ellipse a moved pixel may happen to equal the old one, so only some change is
    // demanded. Without this a filter that did nothing would pass.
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
        // With no whirl the angle is 0 and with no pinch the factor is 1, so each sampling point
        // inside the circle falls on its own pixel before clamping.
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
                // Sampling needs a right and a lower neighbour, which limits the position to 16 -
                // 2 = 14. Pixel (15, 8) is 7 from the centre, thus inside, and takes (14, 8).
                const uint8_t* want = original->PixelAddress(sx, sy);
                // A sample with alpha 0 comes out as white with alpha 0, whatever colour the
                // transparent source pixel held.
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
    // By the formulas of ReferenceWhirlPinch, a side of one pixel puts the whole picture on or
    // outside the ellipse. In the 2x2 picture only (1, 1), the exact centre, lies inside, and
    // there the clamp limit is 0.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{7, 1}, std::pair{2, 2}}) {
        auto original = RandomImage(w, h, 32, 6);
        DibImage image;
        image.CopyFrom(*original);
        FCPixelWhirlPinch filter(3.0, 0.7);
        RunPixelFilterAs(image, filter);
        EXPECT_EQ(image.Width(), w);
    }
}

// The whirl-and-pinch written out plainly from its formulas: inverse mapping,
// clamp, four neighbours and the alpha-weighted bilinear sample.
void ReferenceWhirlPinch(const DibImage& source, DibImage& out, double whirl, double pinch) {
    const double pi = 3.141592653589793;
    const int w = source.Width(), h = source.Height(), bytes = source.BitCount() / 8;
    const double cx = w * 0.5, cy = h * 0.5;
    // The shorter axis is stretched so that distances are measured in a circle: 23x17 gives sy =
    // 23/17 and a radius of 11.5.
    double sx = 1, sy = 1;
    if (w < h) sx = double(h) / w;
    else if (h < w) sy = double(w) / h;
    const double radius = std::max(cx, cy);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x - cx) * sx, dy = (y - cy) * sy;
            const double d = std::sqrt(dx * dx + dy * dy);
            // Pixels on or outside the ellipse are not written, so out must already hold a copy of
            // the source.
            if (d >= radius) continue;
            const double e = d / radius;
            // The factor is 1 at the edge, so the effect joins the untouched surroundings without
            // a jump. A positive pinch samples farther out: at e = 1/3 the sine is 0.5, and pinch
            // 0.5 gives about 1.41.
            const double f = std::pow(std::sin(e * pi / 2), -pinch);
            const double dxp = f * dx, dyp = f * dy;
            // The angle falls from the full whirl at the centre to 0 at the edge; halfway out a
            // quarter of it is left.
            const double a = whirl * ((1 - e) * (1 - e));
            // The rotation happens in the stretched circle space; dividing by sx and sy afterwards
            // returns to pixel coordinates.
            double px = (std::cos(a) * dxp - std::sin(a) * dyp) / sx + cx;
            double py = (std::sin(a) * dxp + std::cos(a) * dyp) / sy + cy;
            // Keeps x0 + 1 and y0 + 1 within the picture: at width 23 the limit is 21. There the
            // fraction is 0, so the last column gets no weight.
            px = std::max(0.0, std::min(px, w - 2.0));
            py = std::max(0.0, std::min(py, h - 2.0));
            const int x0 = int(px), y0 = int(py);
            const uint8_t* p[4] = {source.PixelAddress(x0, y0), source.PixelAddress(x0 + 1, y0),
                                   source.PixelAddress(x0, y0 + 1), source.PixelAddress(x0 + 1, y0 + 1)};
            double fx = std::fmod(px, 1.0), fy = std::fmod(py, 1.0);
            double al[4];
            for (int i = 0; i < 4; ++i) al[i] = bytes == 4 ? p[i][3] : 255;
            // The alpha is cut to a whole number before the colours are divided by it, so a
            // quotient can exceed 255 and needs the limit below.
            const int alpha = int((1 - fy) * ((1 - fx) * al[0] + fx * al[1]) +
                                  fy * ((1 - fx) * al[2] + fx * al[3]));
            uint8_t result[4] = {255, 255, 255, 0};
            if (alpha != 0) {
                result[3] = uint8_t(alpha);
                for (int k = 0; k < 3; ++k) {
                    const double v = ((p[1][k] * fx * al[1] + p[0][k] * al[0] * (1 - fx)) * (1 - fy) +
                                      (p[3][k] * fx * al[3] + p[2][k] * al[2] * (1 - fx)) * fy) / alpha;
                    result[k] = uint8_t(std::min(int(v), 255));  // saturated, not wrapped
                }
            }
            std::memcpy(out.PixelAddress(x, y), result, bytes);
        }
    }
}

TEST(Geometric, WhirlPinchMatchesPlainFormulas) {
    struct Case {
        int width, height, bits;
        double whirl, pinch;
    };
    // All sides are odd, so the centre falls between pixels and d is never 0. The reference has no
    // special case for the centre, where a positive pinch would give an infinite factor.
    for (const Case& c : {Case{23, 17, 32, 2.0, 0.5}, Case{17, 23, 24, -4.0, -0.7},
                          Case{31, 31, 32, 6.283185307179586, 1.0}, Case{13, 9, 24, 0.3, 0.0}}) {
        auto original = RandomImage(c.width, c.height, c.bits, 31);
        // Every second pixel of the middle row gets alpha 0 or 1 in turn, which brings in the
        // small alpha sums where truncation shows.
        if (c.bits == 32)
            for (int x = 0; x < c.width; x += 2) original->PixelAddress(x, c.height / 2)[3] = x % 4 ? 1 : 0;
        DibImage image, expected;
        image.CopyFrom(*original);
        expected.CopyFrom(*original);
        FCPixelWhirlPinch filter(c.whirl, c.pinch);
        RunPixelFilterAs(image, filter);
        ReferenceWhirlPinch(*original, expected, c.whirl, c.pinch);
        EXPECT_TRUE(SamePicture(&image, &expected)) << c.width << "x" << c.height << " " << c.bits;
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
    // Only the fractions of the position matter: 0.5 across and 0 down. The alpha is 127.5 cut to
    // 127, and the red is 200 * 127.5 / 127 = 200.8, cut to 200.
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
    // The first corner weighs 0.006, so the alpha sum is 1.53, cut to 1. The colour would be 255 *
    // 1.53 = 390 and is held at 255.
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
        // Frequency 0 makes the cosine 1 in every column, so all take the full shift: 75 percent
        // of the height of 100 at swing 100.
        FCPixelRibbon filter(100, 0);
        RunPixelFilterAs(image, filter);
        for (int x = 0; x < 6; ++x) EXPECT_EQ(filter.shift[x], 75);
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (y < 25) {
                    ASSERT_TRUE(SamePixel(image, x, y, *original, x, y + 75));
                } else {
                    // From row 25 on the source row would be 100 or more, past the bottom, so all
                    // bytes including alpha are 0.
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
    // The largest shift, 30 rows here. Multiplying before the integer divisions keeps the
    // precision.
    const int n = 40 * 100 * 75 / 100 / 100;
    const double k = 30 * 3.141592653589793 / 40 / 10;
    for (int x = 0; x < 40; ++x) {
        // The wave runs between 0 and n, and adding 0.5 rounds to the nearest row: column 0 shifts
        // by 30, column 13, near the trough, by 0.
        const int s = static_cast<int>(n * (std::cos(x * k) + 1) * 0.5 + 0.5);
        ASSERT_EQ(filter.shift[x], s);
        for (int y = 0; y < 40; ++y) {
            const uint8_t* got = image.PixelAddress(x, y);
            // Rows taken from the cleared top rows of the copy, and rows past
            // the bottom, are zero.
            if (y + s < 40 && y + s >= n) {
                // Only source rows 30 to 39 survive in any column. Column 0 shows them at rows 0
                // to 9, and column 13 leaves them where they were.
                ASSERT_TRUE(SamePixel(image, x, y, *original, x, y + s));
            } else {
                for (int b = 0; b < 4; ++b) ASSERT_EQ(got[b], 0);
            }
        }
    }
}

}  // namespace
