// Zoom, motion and alpha-weighted box blurs: worked numbers, and the optimised
// kernels against plain loops written from the formulas on random images.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "FilterTestImages.h"
#include "TestImages.h"
#include "filters/effects/Blur.h"

namespace {

using kelto::ApplyGaussBlur;
using kelto::ApplyMotionBlur;
using kelto::ApplyZoomBlur;

// Fills the two request values these blurs are tested with: value 0 is the depth or radius and
// value 3 the direction of the motion blur. The other values stay 0.
FilterRequest Request(int id, int v0, int v3 = 0) {
    FilterRequest r{};
    r.id = id;
    r.value[0] = v0;
    r.value[3] = v3;
    return r;
}

// Random bytes, with about a third of the pixels fully transparent so that
// windows and rays with no weight at all occur.
ImagePtr RandomImage(int w, int h, int bitCount, uint32_t seed) {
    ImagePtr image = NewImage(w, h, bitCount);
    FillRandom(image.get(), seed);
    if (bitCount == 32) {
        // A second generator decides which pixels lose their alpha. Their colours stay random, so
        // a kernel that forgets to weight by alpha gives visibly wrong means.
        std::mt19937 rng(seed ^ 0x5bd1e995u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (rng() % 3 == 0) PixelAt(image.get(), x, y)[3] = 0;
    }
    return image;
}

// Pixel of an image by stored row s (bottom-up), as the zoom blur walks them.
const uint8_t* Stored(DibImage* image, int x, int s) {
    return PixelAt(image, x, DIGetHeight(image) - 1 - s);
}

// ZoomBlur as written: sample k at cx + trunc(dx (50 + k) / 50), stopping at
// the first sample outside the picture.
void ReferenceZoom(DibImage* source, DibImage* destination, int64_t depth) {
    const int w = DIGetWidth(source), h = DIGetHeight(source), bpp = DIGetBitCount(source) / 8;
    const int64_t cx = w / 2, cy = h / 2;
    for (int s = 0; s < h; ++s) {
        for (int x = 0; x < w; ++x) {
            const int64_t dx = x - cx, dy = s - cy;
            int64_t n = 0, sum[3] = {0, 0, 0}, sa = 0;
            for (int64_t k = 0; k < depth; ++k) {
                // The product is formed before the division, which cuts towards zero on both sides
                // of the centre. With dx = 4, sample 12 gives 248 / 50 = 4 and sample 13 gives 252
                // / 50 = 5, so the ray moves on one column there.
                const int64_t col = cx + dx * (50 + k) / 50, row = cy + dy * (50 + k) / 50;
                // The ray ends here for good. Samples outside the picture are not counted in n, so
                // pixels near the border are averaged over fewer samples.
                if (col < 0 || col >= w || row < 0 || row >= h) break;
                const uint8_t* p = Stored(source, int(col), int(row));
                // Transparent samples are counted too: they lower the mean alpha but add nothing
                // to the colour sums.
                ++n;
                if (bpp == 3) {
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                } else if (p[3] > 0) {
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    sa += p[3];
                }
            }
            uint8_t* out = const_cast<uint8_t*>(Stored(destination, x, s));
            if (bpp == 3) {
                for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / n);
            } else {
                // Colours are divided by the sum of alphas, alpha by the number of samples. When
                // the mean alpha is cut to 0, as with a sum of 5 over 10 samples, the colour bytes
                // are not written and keep what the destination held. A non-zero mean also means
                // that sa is not 0.
                const int64_t alpha = sa / n;
                if (alpha != 0)
                    for (int c = 0; c < 3; ++c) out[c] = uint8_t(sum[c] / sa);
                out[3] = uint8_t(alpha);
            }
        }
    }
}

// MotionBlur as written: window sums over positions, sliding with the end
// pixel standing in, the last two pixels of the travel untouched.
void ReferenceMotion(DibImage* image, int64_t depth, bool leftward) {
    const int w = DIGetWidth(image), bpp = DIGetBitCount(image) / 8;
    int64_t d = std::min<int64_t>(depth, w - 2);
    // The lower limit is applied last and wins: a width of 3 first limits the window to 1, which
    // is then raised to 2.
    d = std::max<int64_t>(d, 2);
    if (w < 3) return;
    for (int y = 0; y < DIGetHeight(image); ++y) {
        // Position j counts along the direction of travel, so a leftward blur starts at the right
        // edge and the loops below serve both directions.
        auto at = [&](int64_t j) { return PixelAt(image, leftward ? int(w - 1 - j) : int(j), y); };
        std::vector<std::vector<int>> row(static_cast<size_t>(w), std::vector<int>(static_cast<size_t>(bpp)));
        for (int j = 0; j < w; ++j)
            for (int c = 0; c < bpp; ++c) row[size_t(j)][size_t(c)] = at(j)[c];
        // Positions w - 2 and w - 1 are never written, which is why a width of 3 changes a single
        // column per row.
        for (int j = 0; j <= w - 3; ++j) {
            for (int c = 0; c < bpp; ++c) {
                int64_t sum = 0;
                // The window runs forward from j over d positions. Past the end the last pixel is
                // repeated, so the divisor stays d.
                for (int64_t k = 0; k < d; ++k)
                    sum += row[size_t(std::min<int64_t>(j + k, w - 1))][size_t(c)];
                at(j)[c] = uint8_t(sum / d);
            }
        }
    }
}

// The alpha-weighted window average by direct sums over a picture surrounded
// by transparent white: output (x, y) reads picture (x - ox .. + r - 1, ...).
void ReferenceBox(DibImage* picture, DibImage* output, int64_t ox, int64_t oy, int64_t r) {
    const int pw = DIGetWidth(picture), ph = DIGetHeight(picture);
    const int pbpp = DIGetBitCount(picture) / 8, obpp = DIGetBitCount(output) / 8;
    for (int y = 0; y < DIGetHeight(output); ++y) {
        for (int x = 0; x < DIGetWidth(output); ++x) {
            int64_t s[3] = {0, 0, 0}, sa = 0;
            for (int64_t j = 0; j < r; ++j) {
                for (int64_t i = 0; i < r; ++i) {
                    const int64_t px = x - ox + i, py = y - oy + j;
                    // Places outside the picture add no weight, so colours near the border do not
                    // fade towards white, yet they still count in the r * r that divides alpha.
                    if (px < 0 || px >= pw || py < 0 || py >= ph) continue;  // alpha 0
                    const uint8_t* p = PixelAt(picture, int(px), int(py));
                    const int64_t a = pbpp == 4 ? p[3] : 255;
                    for (int c = 0; c < 3; ++c) s[c] += p[c] * a;
                    sa += a;
                }
            }
            uint8_t* out = PixelAt(output, x, y);
            // With no weight in the window the colour is written as 0, unlike in the zoom blur,
            // which leaves such bytes alone.
            for (int c = 0; c < 3; ++c) out[c] = uint8_t(sa ? s[c] / sa : 0);
            if (obpp == 4) out[3] = uint8_t(sa / (r * r));
        }
    }
}

// ------------------------------------------------------------------ zoom

TEST(ZoomBlur, MatchesReferenceOnRandomImages) {
    struct Case {
        int w, h, bitCount, depth;
    };
    // The last two: a table of sampled columns just within its limit, and one
    // just beyond it, which samples pixel by pixel.
    const Case cases[] = {{17, 13, 32, 30}, {16, 16, 32, 255}, {9, 21, 24, 12},
                          {1, 7, 32, 40},   {40, 3, 24, 255},  {5, 5, 32, 1},
                          {2100, 2, 24, 1900}, {2100, 2, 32, 2100}};
    uint32_t seed = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bitCount << " depth "
                                        << c.depth);
        ImagePtr source = RandomImage(c.w, c.h, c.bitCount, seed++);
        // Both images start as copies of the source because the zoom leaves the colour bytes of
        // transparent results unwritten. Different starting bytes would show up as false
        // mismatches.
        ImagePtr expected = CloneImage(source.get());
        ReferenceZoom(source.get(), expected.get(), c.depth);
        ImagePtr actual = CloneImage(source.get());
        const FilterRequest request = Request(1, c.depth);
        ASSERT_EQ(ApplyZoomBlur(actual.get(), source.get(), &request), 1);
        ExpectSameBytes(actual.get(), expected.get());
    }
}

TEST(ZoomBlur, DepthZeroCopiesAndNegativeDepthWritesNothing) {
    ImagePtr source = RandomImage(6, 5, 32, 7);
    ImagePtr destination = NewImage(6, 5, 32);
    FillBgra(destination.get(), {1, 2, 3, 4});
    // Both calls report 1. A negative depth leaves the destination as it was, while 0 copies the
    // source, so the result code does not tell the two apart.
    FilterRequest request = Request(1, -5);
    ImagePtr before = CloneImage(destination.get());
    EXPECT_EQ(ApplyZoomBlur(destination.get(), source.get(), &request), 1);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));

    request.value[0] = 0;
    EXPECT_EQ(ApplyZoomBlur(destination.get(), source.get(), &request), 1);
    EXPECT_TRUE(SamePixels(destination.get(), source.get()));
}

TEST(ZoomBlur, DepthOneKeepsPixelsButTransparentOnesWriteOnlyAlpha) {
    ImagePtr source = NewImage(3, 2, 32);
    FillBgra(source.get(), {10, 20, 30, 255});
    SetBgra(source.get(), 0, 0, {90, 80, 70, 0});
    ImagePtr destination = NewImage(3, 2, 32);
    FillBgra(destination.get(), {1, 2, 3, 4});
    // At depth 1 the one sample is the pixel itself. For the opaque pixel the weighted mean gives
    // 10 * 255 / 255 = 10; for the transparent one alpha becomes 0 and the destination's 1, 2, 3
    // remain.
    const FilterRequest request = Request(1, 1);
    ASSERT_EQ(ApplyZoomBlur(destination.get(), source.get(), &request), 1);
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{1, 2, 3, 0}));
    EXPECT_EQ(GetBgra(destination.get(), 2, 1), (Bgra{10, 20, 30, 255}));
}

TEST(ZoomBlur, CentreIsColumnHalfWidthStoredRowHalfHeight) {
    // 4 x 4: the centre is column 2, stored row 2, which is row 1 from the top.
    ImagePtr source = RandomImage(4, 4, 24, 11);
    ImagePtr destination = NewImage(4, 4, 24);
    // At the centre dx and dy are 0, so all 255 samples hit the same pixel and the mean is that
    // pixel. A centre placed one row off would mix in neighbours.
    const FilterRequest request = Request(1, 255);
    ASSERT_EQ(ApplyZoomBlur(destination.get(), source.get(), &request), 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(PixelAt(destination.get(), 2, 1)[c], PixelAt(source.get(), 2, 1)[c]);
}

TEST(ZoomBlur, HugeDepthStopsAtTheBorderQuickly) {
    // Every ray but the centre's leaves a 23 x 19 picture within 50 * 23
    // samples, so INT_MAX samples give what 5000 give.
    ImagePtr source = RandomImage(23, 19, 32, 5);
    ImagePtr expected = CloneImage(source.get());
    // The centre's own ray never leaves the picture, but its mean is the centre pixel for any
    // number of samples, so 5000 is enough for it as well.
    ReferenceZoom(source.get(), expected.get(), 5000);
    ImagePtr actual = CloneImage(source.get());
    const FilterRequest request = Request(1, INT_MAX);
    ASSERT_EQ(ApplyZoomBlur(actual.get(), source.get(), &request), 1);
    ExpectSameBytes(actual.get(), expected.get());
}

TEST(ZoomBlur, LongRaysOfBrightPixelsDoNotWrapTheSums) {
    // One row 2700 pixels wide: next to the centre a ray takes 67450 samples,
    // and 67450 * 255 * 255 exceeds 32 bits. Every mean of equal pixels is
    // the pixel.
    ImagePtr source = NewImage(2700, 1, 32);
    FillBgra(source.get(), {255, 254, 1, 255});
    ImagePtr destination = NewImage(2700, 1, 32);
    // The centre is column 1350. At column 1351, dx is 1 and the ray leaves once (50 + k) / 50
    // reaches 1350, which is at k = 67450. The weighted sum is then 67450 * 65025 = 4385936250,
    // above 4294967295.
    const FilterRequest request = Request(1, INT_MAX);
    ASSERT_EQ(ApplyZoomBlur(destination.get(), source.get(), &request), 1);
    for (int x = 0; x < 2700; ++x)
        ASSERT_EQ(GetBgra(destination.get(), x, 0), (Bgra{255, 254, 1, 255})) << x;
}

TEST(ZoomBlur, SameImageSamplesThePictureAsItWas) {
    ImagePtr source = RandomImage(15, 11, 32, 9);
    // A copy and not a new image: where the mean alpha is 0 the old colours remain, and in the
    // in-place call those are the source's own.
    ImagePtr separate = CloneImage(source.get());
    const FilterRequest request = Request(1, 40);
    ASSERT_EQ(ApplyZoomBlur(separate.get(), source.get(), &request), 1);
    // This call has to come second, since it overwrites the source of the first.
    ASSERT_EQ(ApplyZoomBlur(source.get(), source.get(), &request), 1);
    EXPECT_TRUE(SamePixels(source.get(), separate.get()));
}

// A source whose header the host narrowed keeps the pitch of its old width:
// the destination of the narrowed shape is written with its own pitch.
TEST(ZoomBlur, SourceWithAnEditedHeaderWritesTheDestinationByItsOwnPitch) {
    ImagePtr wide = RandomImage(10, 4, 32, 3);
    // The rows stay 40 bytes apart although 5 pixels take up just 20.
    DIGetBitmapInfo(wide.get())->bmiHeader.biWidth = 5;
    // The same 5 x 4 picture laid out with the pitch that belongs to its width, to give the
    // expected result.
    ImagePtr narrow = NewImage(5, 4, 32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) SetBgra(narrow.get(), x, y, GetBgra(wide.get(), x, y));
    ImagePtr expected = NewImage(5, 4, 32), destination = NewImage(5, 4, 32);
    const FilterRequest request = Request(1, 12);
    ASSERT_EQ(ApplyZoomBlur(expected.get(), narrow.get(), &request), 1);
    ASSERT_EQ(ApplyZoomBlur(destination.get(), wide.get(), &request), 1);
    EXPECT_TRUE(SamePixels(destination.get(), expected.get()));
}

// ---------------------------------------------------------------- motion

TEST(MotionBlur, WorkedRowRepeatsTheEndPixel) {
    ImagePtr source = NewImage(6, 1, 24);
    const uint8_t values[] = {10, 20, 30, 40, 50, 60};
    for (int x = 0; x < 6; ++x) PixelAt(source.get(), x, 0)[0] = values[x];
    ImagePtr destination = NewImage();
    const FilterRequest request = Request(2, 4, 0);
    ASSERT_EQ(ApplyMotionBlur(destination.get(), source.get(), &request), 1);
    // The width of 6 allows a window of 4. Position 2 averages 30 to 60 and gives 45, position 3
    // repeats the end pixel, (40 + 50 + 60 + 60) / 4 = 52, and the last two positions keep 50 and
    // 60.
    const uint8_t expected[] = {25, 35, 45, 52, 50, 60};
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(destination.get(), x, 0)[0], expected[x]) << x;
}

TEST(MotionBlur, MatchesReferenceOnRandomImages) {
    struct Case {
        int w, h, bitCount, depth, direction;
    };
    // These cover both limits of the window: depths 0, 1 and INT_MIN become 2, and INT_MAX on 12
    // columns becomes 10. Widths 1 and 2 must come out unchanged. Direction 2 is expected to run
    // like 0, as only 1 means leftward.
    const Case cases[] = {{19, 5, 32, 7, 0}, {19, 5, 32, 7, 1},  {3, 4, 24, 0, 0},
                          {4, 2, 32, 1, 1},  {30, 3, 24, 50, 0}, {12, 6, 32, INT_MAX, 1},
                          {12, 6, 24, INT_MIN, 2}, {2, 3, 32, 5, 0}, {1, 3, 24, 5, 1}};
    uint32_t seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bitCount << " depth "
                                        << c.depth << " dir " << c.direction);
        ImagePtr source = RandomImage(c.w, c.h, c.bitCount, seed++);
        ImagePtr expected = CloneImage(source.get());
        ReferenceMotion(expected.get(), c.depth, c.direction == 1);
        // The destination has no header, so the blur has to give it the source's shape as well.
        ImagePtr actual = NewImage();
        const FilterRequest request = Request(2, c.depth, c.direction);
        ASSERT_EQ(ApplyMotionBlur(actual.get(), source.get(), &request), 1);
        ExpectSameBytes(actual.get(), expected.get());
        // In place gives the same.
        ASSERT_EQ(ApplyMotionBlur(source.get(), source.get(), &request), 1);
        ExpectSameBytes(source.get(), expected.get());
    }
}

TEST(MotionBlur, NarrowImagesChangeOnlyWhatTheWindowReaches) {
    ImagePtr source = RandomImage(3, 4, 32, 3);
    ImagePtr destination = NewImage();
    // At width 3 the window is 2, so a rightward blur changes column 0 alone, to the mean of
    // columns 0 and 1. Leftward it changes column 2 alone.
    const FilterRequest right = Request(2, 2, 0), left = Request(2, 2, 1);
    ASSERT_EQ(ApplyMotionBlur(destination.get(), source.get(), &right), 1);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(GetBgra(destination.get(), 1, y), GetBgra(source.get(), 1, y));
        EXPECT_EQ(GetBgra(destination.get(), 2, y), GetBgra(source.get(), 2, y));
        const Bgra a = GetBgra(source.get(), 0, y), b = GetBgra(source.get(), 1, y);
        // Alpha is averaged like a colour and does not weight the others.
        EXPECT_EQ(GetBgra(destination.get(), 0, y),
                  (Bgra{uint8_t((a.b + b.b) / 2), uint8_t((a.g + b.g) / 2),
                        uint8_t((a.r + b.r) / 2), uint8_t((a.a + b.a) / 2)}));
    }
    ASSERT_EQ(ApplyMotionBlur(destination.get(), source.get(), &left), 1);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(GetBgra(destination.get(), 0, y), GetBgra(source.get(), 0, y));
        EXPECT_EQ(GetBgra(destination.get(), 1, y), GetBgra(source.get(), 1, y));
    }
}

// ----------------------------------------------------------- box (gauss)

TEST(GaussBlur, MatchesDirectSumsOnRandomImages) {
    struct Case {
        int w, h, bitCount, radius;
    };
    // Odd and even radii place the window differently: 3 covers x - 1 to x + 1, while 2 covers x -
    // 1 and x. Radii 40 and 300 give windows larger than the picture.
    const Case cases[] = {{23, 17, 32, 3}, {23, 17, 32, 2}, {20, 9, 32, 8},  {7, 30, 32, 15},
                          {6, 5, 32, 40},  {16, 12, 24, 5}, {1, 1, 32, 3},   {31, 4, 32, 1},
                          {9, 9, 24, 300}};
    uint32_t seed = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bitCount << " radius "
                                        << c.radius);
        ImagePtr source = RandomImage(c.w, c.h, c.bitCount, seed++);
        // A radius of 1 is raised to 2, so the expected picture has to use the same lower limit.
        const int64_t r = std::max(c.radius, 2);
        ImagePtr expected = NewImage(c.w, c.h, c.bitCount);
        ReferenceBox(source.get(), expected.get(), r / 2, r / 2, r);
        ImagePtr actual = NewImage(c.w, c.h, c.bitCount);
        const FilterRequest request = Request(3, c.radius);
        ASSERT_EQ(ApplyGaussBlur(actual.get(), source.get(), &request), 1);
        ExpectSameBytes(actual.get(), expected.get());
    }
}

TEST(GaussBlur, RgbSourceIntoArgbDestinationCountsAsOpaque) {
    ImagePtr source = RandomImage(14, 11, 24, 29);
    ImagePtr expected = NewImage(14, 11, 32), actual = NewImage(14, 11, 32);
    // The source has no alpha, but the result's alpha still falls towards the border: the corner
    // window holds 4 of its 16 places, and 4 * 255 / 16 = 63.
    ReferenceBox(source.get(), expected.get(), 2, 2, 4);
    const FilterRequest request = Request(3, 4);
    ASSERT_EQ(ApplyGaussBlur(actual.get(), source.get(), &request), 1);
    ExpectSameBytes(actual.get(), expected.get());
}

TEST(GaussBlur, OpaqueCornerSeesFourOfNinePixels) {
    ImagePtr source = NewImage(5, 5, 32);
    FillBgra(source.get(), {0, 0, 0, 255});
    SetBgra(source.get(), 0, 0, {10, 20, 30, 255});
    SetBgra(source.get(), 1, 0, {20, 40, 60, 255});
    SetBgra(source.get(), 0, 1, {30, 60, 90, 255});
    SetBgra(source.get(), 1, 1, {41, 81, 121, 255});
    ImagePtr destination = NewImage(5, 5, 32);
    const FilterRequest request = Request(3, 3);
    ASSERT_EQ(ApplyGaussBlur(destination.get(), source.get(), &request), 1);
    // (10 + 20 + 30 + 41) / 4 = 25, and alpha 4 * 255 / 9 = 113.
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{25, 50, 75, 113}));
    // Around (2, 2) the window covers columns and rows 1 to 3, all nine inside the picture, so
    // alpha stays full.
    EXPECT_EQ(GetBgra(destination.get(), 2, 2).a, 255);
}

TEST(GaussBlur, RadiusOneIsRadiusTwoAndTransparentStaysZero) {
    ImagePtr source = RandomImage(12, 10, 32, 17);
    ImagePtr one = NewImage(12, 10, 32), two = NewImage(12, 10, 32);
    const FilterRequest r1 = Request(3, 1), r2 = Request(3, 2);
    ASSERT_EQ(ApplyGaussBlur(one.get(), source.get(), &r1), 1);
    ASSERT_EQ(ApplyGaussBlur(two.get(), source.get(), &r2), 1);
    EXPECT_TRUE(SamePixels(one.get(), two.get()));

    ImagePtr clear = NewImage(12, 10, 32);
    FillBgra(clear.get(), {200, 100, 50, 0});
    // In place on a fully transparent picture: the windows have no weight, so the colours 200,
    // 100, 50 must be replaced by 0 and not kept.
    ASSERT_EQ(ApplyGaussBlur(clear.get(), clear.get(), &r2), 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(GetBgra(clear.get(), x, y), (Bgra{0, 0, 0, 0}));
}

TEST(GaussBlur, SameImageGivesWhatSeparateImagesGive) {
    ImagePtr source = RandomImage(21, 14, 32, 19);
    ImagePtr separate = NewImage(21, 14, 32);
    const FilterRequest request = Request(3, 6);
    ASSERT_EQ(ApplyGaussBlur(separate.get(), source.get(), &request), 1);
    ASSERT_EQ(ApplyGaussBlur(source.get(), source.get(), &request), 1);
    EXPECT_TRUE(SamePixels(source.get(), separate.get()));
}

TEST(GaussBlur, HugeRadiusAveragesEverythingWithoutOverflow) {
    // Every window covers the whole picture; alpha sum / INT_MAX^2 is 0.
    ImagePtr source = RandomImage(40, 30, 32, 23);
    int64_t s[3] = {0, 0, 0}, sa = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t* p = PixelAt(source.get(), x, y);
            for (int c = 0; c < 3; ++c) s[c] += p[c] * p[3];
            sa += p[3];
        }
    // The colour is divided by the alpha sum and not by the cut alpha, so it stays the mean of the
    // whole picture although alpha itself becomes 0.
    const Bgra mean{uint8_t(s[0] / sa), uint8_t(s[1] / sa), uint8_t(s[2] / sa), 0};
    ImagePtr destination = NewImage(40, 30, 32);
    const FilterRequest request = Request(3, INT_MAX);
    ASSERT_EQ(ApplyGaussBlur(destination.get(), source.get(), &request), 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(GetBgra(destination.get(), x, y), mean);
}

// 66051 is the largest number of bright opaque pixels that fits: 66051 * 65025 = 4294966275 stays
// below 2^32 = 4294967296, and one more pixel passes it.
TEST(GaussBlur, WindowsOfMoreThan66051BrightPixelsDoNotWrapTheSums) {
    // 259 x 259 opaque pixels under a 259 x 259 window: the centre window
    // holds all 67081 of them, and 67081 * 255 * 255 exceeds 32 bits.
    ImagePtr source = NewImage(259, 259, 32);
    FillBgra(source.get(), {255, 254, 1, 255});
    ImagePtr destination = NewImage(259, 259, 32);
    const FilterRequest request = Request(3, 259);
    ASSERT_EQ(ApplyGaussBlur(destination.get(), source.get(), &request), 1);
    // A radius of 259 starts the window 129 before the pixel, so at column 129 it runs from 0 to
    // 258, the full width.
    EXPECT_EQ(GetBgra(destination.get(), 129, 129), (Bgra{255, 254, 1, 255}));
    // The corner window keeps 130 x 130 of its pixels: 16900 * 255 / 67081.
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{255, 254, 1, 64}));
    // The opposite corner keeps columns and rows 129 to 258, again 130 of each, so its alpha is
    // the same.
    EXPECT_EQ(GetBgra(destination.get(), 258, 258), (Bgra{255, 254, 1, 64}));
}

// ------------------------------------------------- entries and building blocks

TEST(BlurEntries, RefuseBadInputAndLeaveTheDestination) {
    using Entry = int (*)(DibImage*, DibImage*, const FilterRequest*);
    const Entry entries[] = {ApplyZoomBlur, ApplyMotionBlur, ApplyGaussBlur};
    ImagePtr good = RandomImage(5, 4, 32, 1);
    ImagePtr grey = NewImage(5, 4, 8);
    ImagePtr empty = NewImage();
    // The entries are called directly, so the id in the request does not choose the blur; one
    // request serves all three.
    const FilterRequest request = Request(1, 3);
    for (Entry entry : entries) {
        ImagePtr destination = RandomImage(5, 4, 32, 2);
        ImagePtr before = CloneImage(destination.get());
        // Each call has a single fault: no request, 8 bits per pixel, a source without a header, a
        // null source and a null destination. The first four must leave the destination as it was,
        // which is checked after them.
        EXPECT_EQ(entry(destination.get(), good.get(), nullptr), 0);
        EXPECT_EQ(entry(destination.get(), grey.get(), &request), 0);
        EXPECT_EQ(entry(destination.get(), empty.get(), &request), 0);
        EXPECT_EQ(entry(destination.get(), nullptr, &request), 0);
        EXPECT_EQ(entry(nullptr, good.get(), &request), 0);
        EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    }
}

TEST(BlurEntries, MismatchedDestinationIsRecreatedFromTheSource) {
    using Entry = int (*)(DibImage*, DibImage*, const FilterRequest*);
    const Entry entries[] = {ApplyZoomBlur, ApplyGaussBlur};
    ImagePtr source = RandomImage(9, 7, 32, 31);
    const FilterRequest request = Request(1, 4);
    for (Entry entry : entries) {
        // The expected picture starts from the source's pixels. A zoom with transparent samples
        // keeps such bytes, so the recreated destinations must start from the same ones to match.
        ImagePtr matching = CloneImage(source.get());
        ASSERT_EQ(entry(matching.get(), source.get(), &request), 1);
        ImagePtr smaller = NewImage(3, 3, 24);
        // This one has the right size and the wrong depth, so comparing width and height alone
        // would not be enough.
        ImagePtr flatter = NewImage(9, 7, 24);
        ASSERT_EQ(entry(smaller.get(), source.get(), &request), 1);
        ASSERT_EQ(entry(flatter.get(), source.get(), &request), 1);
        ExpectSameBytes(smaller.get(), matching.get());
        ExpectSameBytes(flatter.get(), matching.get());
    }
    // The zoom blur also gives an image without header the source's shape.
    ImagePtr matching = CloneImage(source.get()), fresh = NewImage();
    ASSERT_EQ(ApplyZoomBlur(matching.get(), source.get(), &request), 1);
    ASSERT_EQ(ApplyZoomBlur(fresh.get(), source.get(), &request), 1);
    ExpectSameBytes(fresh.get(), matching.get());
}

TEST(GaussBlur, DestinationWithoutPixelsStaysAsItIs) {
    ImagePtr source = RandomImage(9, 7, 32, 37);
    const FilterRequest request = Request(3, 4);
    struct Case {
        int w, h, bitCount;  // bitCount 0: no header at all
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 0, 32}, Case{0, 7, 32}, Case{9, 0, 32},
                         Case{0, 3, 24}, Case{4, 0, 8}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bitCount);
        ImagePtr destination = c.bitCount ? NewImage(c.w, c.h, c.bitCount) : NewImage();
        ASSERT_TRUE(destination);
        // The result is 1 although nothing is drawn. A destination without pixels is neither given
        // the source's shape nor treated as an error.
        EXPECT_EQ(ApplyGaussBlur(destination.get(), source.get(), &request), 1);
        EXPECT_EQ(DIGetWidth(destination.get()), c.w);
        EXPECT_EQ(DIGetHeight(destination.get()), c.h);
        EXPECT_EQ(DIGetBitCount(destination.get()), c.bitCount);
        // Through the dispatcher as well.
        EXPECT_EQ(IRImageFitler(destination.get(), source.get(), &request, nullptr, nullptr), 1);
        EXPECT_EQ(DIGetWidth(destination.get()), c.w);
        EXPECT_EQ(DIGetHeight(destination.get()), c.h);
        EXPECT_EQ(DIGetBitCount(destination.get()), c.bitCount);
    }
    // Source refusals still come first.
    ImagePtr empty = NewImage(), grey = NewImage(9, 7, 8);
    // This destination alone would give 1, so the zeros below show that the source and the request
    // are checked before it.
    ImagePtr destination = NewImage();
    EXPECT_EQ(ApplyGaussBlur(destination.get(), empty.get(), &request), 0);
    EXPECT_EQ(ApplyGaussBlur(destination.get(), grey.get(), &request), 0);
    EXPECT_EQ(ApplyGaussBlur(destination.get(), source.get(), nullptr), 0);
}

TEST(CreatePaddedImage, PlacesThePictureInTransparentWhite) {
    ImagePtr source = RandomImage(3, 2, 32, 41);
    // The four widths are left, top, right and bottom: 1 + 3 + 3 = 7 columns and 2 + 2 + 4 = 8
    // rows, with the picture at columns 1 to 3 and rows 2 and 3.
    std::unique_ptr<DibImage> padded = kelto::CreatePaddedImage(*source, 1, 2, 3, 4);
    ASSERT_TRUE(padded);
    ASSERT_EQ(DIGetWidth(padded.get()), 7);
    ASSERT_EQ(DIGetHeight(padded.get()), 8);
    ASSERT_EQ(DIGetBitCount(padded.get()), 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 7; ++x) {
            const bool inside = x >= 1 && x < 4 && y >= 2 && y < 4;
            EXPECT_EQ(GetBgra(padded.get(), x, y),
                      inside ? GetBgra(source.get(), x - 1, y - 2) : (Bgra{255, 255, 255, 0}));
        }

    ImagePtr rgb = RandomImage(2, 2, 24, 43);
    // Without padding the call still converts: the copy has 32 bits, and pixels that had no alpha
    // become opaque.
    std::unique_ptr<DibImage> widened = kelto::CreatePaddedImage(*rgb, 0, 0, 0, 0);
    ASSERT_TRUE(widened);
    const uint8_t* p = PixelAt(rgb.get(), 1, 1);
    EXPECT_EQ(GetBgra(widened.get(), 1, 1), (Bgra{p[0], p[1], p[2], 255}));

    // A negative width, or a total beyond the int range, gives no image.
    EXPECT_FALSE(kelto::CreatePaddedImage(*source, -1, 0, 0, 0));
    EXPECT_FALSE(kelto::CreatePaddedImage(*source, INT_MAX, 0, INT_MAX, 0));
}

TEST(AlphaBoxBlur, MatchesDirectSumsAndRefusesSmallPadding) {
    ImagePtr padded = RandomImage(14, 12, 32, 47);
    ImagePtr output = NewImage(10, 9, 32), expected = NewImage(10, 9, 32);
    // Here the window starts at the output pixel itself and not half a radius before it, so a
    // caller shifts the picture through the padding. Output 10 x 9 with radius 4 needs 10 + 4 - 1
    // = 13 columns and 9 + 4 - 1 = 12 rows.
    ASSERT_EQ(kelto::AlphaBoxBlur(*padded, *output, 4), 1);
    ReferenceBox(padded.get(), expected.get(), 0, 0, 4);
    ExpectSameBytes(output.get(), expected.get());

    ImagePtr before = CloneImage(output.get());
    // The columns are enough, but the padded picture has 12 rows and this radius needs 13.
    EXPECT_EQ(kelto::AlphaBoxBlur(*padded, *output, 5), 0);  // needs 14 x 13
    EXPECT_EQ(kelto::AlphaBoxBlur(*padded, *output, 0), 0);
    EXPECT_TRUE(SamePixels(output.get(), before.get()));
}

TEST(BlurEntries, RequestsReachTheBlurs) {
    using Entry = int (*)(DibImage*, DibImage*, const FilterRequest*);
    const struct {
        int id;
        Entry entry;
    } blurs[] = {{1, ApplyZoomBlur}, {2, ApplyMotionBlur}, {3, ApplyGaussBlur}};
    ImagePtr source = RandomImage(13, 8, 32, 53);
    for (const auto& blur : blurs) {
        // Value 3 = 1 sends the motion blur leftward, so the direction has to pass through the
        // dispatcher too; a lost value would blur the other way.
        FilterRequest request = Request(blur.id, 5, 1);
        ImagePtr viaRequest = NewImage(13, 8, 32), direct = NewImage(13, 8, 32);
        ASSERT_EQ(IRImageFitler(viaRequest.get(), source.get(), &request, nullptr, nullptr), 1);
        ASSERT_EQ(blur.entry(direct.get(), source.get(), &request), 1);
        EXPECT_TRUE(SamePixels(viaRequest.get(), direct.get())) << blur.id;
    }
}

}  // namespace
