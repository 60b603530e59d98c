/*
 * Checks alpha resizing, mask stretching and rectangle clipping against plain reference loops and
 * values worked out by hand. Each reference maps a destination pixel through Grid to a source
 * position, blends the neighbours with Lerp2 and writes into a clone of the destination taken
 * before the tested call, since both operations build on what the destination already holds. Whole
 * images are compared, so a stray write outside the rectangle shows as well. The clipping tests go
 * from a table of rectangles to the Ex entries, which must draw the same as the plain ones given
 * clipped rectangles.
 */
#include <gtest/gtest.h>

#include <climits>

#include "TestImages.h"
#include "geometry/AlphaResize.h"
#include "geometry/SamplingGrid.h"

namespace {

struct Rect {
    int x, y, w, h;
};

// Grid position of destination (j, i): the source column and row, their
// fractions, and whether the pixel is on the last column or row.
struct GridPoint {
    int c, r, fx, fy;
    bool last;
};

// Positions count in 4096ths of a source pixel, with the step rounded down. Both destination sides
// must be at least 2, because the step divides by the side less one.
GridPoint Grid(Rect s, Rect d, int j, int i) {
    const int stepX = ((s.w - 1) * 4096) / (d.w - 1), stepY = ((s.h - 1) * 4096) / (d.h - 1);
    GridPoint g{s.x + (j * stepX) / 4096, s.y + (i * stepY) / 4096, (j * stepX) % 4096,
                (i * stepY) % 4096, j == d.w - 1 || i == d.h - 1};
    // The rounded step can fall short of the end: 20 source columns onto 7 give 77824 / 6 = 12970,
    // and 6 * 12970 = 77820 lands in column 18, not 19. The last column is therefore set outright;
    // its fraction goes unused, as callers do not blend when last is set.
    if (j == d.w - 1) g.c = s.x + s.w - 1;
    if (i == d.h - 1) g.r = s.y + s.h - 1;
    return g;
}

// Rounds down three times, once for each row and once between the rows; a single division at the
// end could give other bytes. Values 10 and 13 at fx = 2048 make 47104 / 4096 = 11.5, kept as 11.
int Lerp2(int p00, int p10, int p01, int p11, int fx, int fy) {
    const int top = (p00 * (4096 - fx) + p10 * fx) / 4096;
    const int bottom = (p01 * (4096 - fx) + p11 * fx) / 4096;
    return (top * (4096 - fy) + bottom * fy) / 4096;
}

// The alpha comes from the top left source pixel alone, while the colours are interpolated. On the
// last column and row the colour is taken unblended and the destination keeps its old alpha.
void ReferenceAlphaOver(DibImage* source, Rect s, DibImage* destination, Rect d) {
    for (int i = 0; i < d.h; ++i)
        for (int j = 0; j < d.w; ++j) {
            const GridPoint g = Grid(s, d, j, i);
            uint8_t* out = PixelAt(destination, d.x + j, d.y + i);
            const uint8_t* p00 = PixelAt(source, g.c, g.r);
            const int a = p00[3];
            for (int k = 0; k < 3; ++k) {
                int v = p00[k];
                if (!g.last) {
                    // A neighbour is read only for a non-zero fraction. A source one pixel wide
                    // has step 0, so fx stays 0 and column c + 1, outside the rectangle, is not
                    // touched.
                    const int c1 = g.fx ? g.c + 1 : g.c, r1 = g.fy ? g.r + 1 : g.r;
                    v = Lerp2(p00[k], PixelAt(source, c1, g.r)[k], PixelAt(source, g.c, r1)[k],
                              PixelAt(source, c1, r1)[k], g.fx, g.fy);
                }
                out[k] = uint8_t((v * a + out[k] * (255 - a)) / 255);
            }
            // The loop above writes only the three colours, so out[3] still holds the old alpha
            // here. With a = 128, an old alpha of 255 gives 127 + 128 = 255 and an old alpha of 0
            // gives 128.
            if (!g.last) out[3] = uint8_t(((255 - a) * out[3]) / 255 + a);
        }
}

// Scales the destination alpha by the mask level, on the last column and row too, though there the
// level is taken unblended.
void ReferenceStretchMask(DibImage* mask, Rect s, DibImage* destination, Rect d) {
    for (int i = 0; i < d.h; ++i)
        for (int j = 0; j < d.w; ++j) {
            const GridPoint g = Grid(s, d, j, i);
            auto m = [&](int x, int y) { return int(*PixelAt(mask, x, y)); };
            int level = m(g.c, g.r);
            if (!g.last) {
                const int c1 = g.fx ? g.c + 1 : g.c, r1 = g.fy ? g.r + 1 : g.r;
                level = Lerp2(level, m(c1, g.r), m(g.c, r1), m(c1, r1), g.fx, g.fy);
            }
            uint8_t* out = PixelAt(destination, d.x + j, d.y + i);
            // Only level 0 wipes the colours. Level 1 on alpha 200 also rounds the alpha down to
            // 0, but leaves the colours in place.
            if (level == 0) std::memset(out, 0, 4);
            out[3] = uint8_t(out[3] * level / 255);
        }
}

// Source rectangle first, then destination. The pairs cover equal size, both sides enlarged, both
// reduced, a single source pixel, a single source column, and a 2 x 2 destination in which only
// the top left pixel is blended.
const Rect kPairs[][2] = {
    {{0, 0, 20, 20}, {0, 0, 20, 20}},  {{3, 2, 9, 14}, {1, 0, 30, 17}},
    {{0, 0, 20, 20}, {4, 5, 7, 3}},    {{6, 6, 1, 1}, {0, 0, 5, 5}},
    {{2, 9, 1, 8}, {10, 2, 12, 12}},   {{0, 0, 20, 2}, {2, 2, 2, 2}},
};

TEST(AlphaResize, MatchesPlainFormulasOnRandomImages) {
    uint32_t seed = 100;
    for (const auto& pair : kPairs) {
        ImagePtr source = NewImage(20, 20, 32), actual = NewImage(32, 24, 32);
        FillRandom(source.get(), seed++);
        FillRandom(actual.get(), seed++);
        ImagePtr expected = CloneImage(actual.get());
        const Rect s = pair[0], d = pair[1];
        ASSERT_EQ(DIImageAlphaResize(actual.get(), source.get(), d.x, d.y, d.w, d.h, s.x, s.y, s.w,
                                     s.h, 0),
                  1);
        ReferenceAlphaOver(source.get(), s, expected.get(), d);
        EXPECT_TRUE(SamePixels(actual.get(), expected.get())) << d.x << " " << d.y;
    }
}

TEST(AlphaResize, ModeIsIgnored) {
    ImagePtr source = NewImage(9, 9, 32), first = NewImage(14, 6, 32);
    FillRandom(source.get(), 1);
    FillRandom(first.get(), 2);
    ImagePtr original = CloneImage(first.get());
    ASSERT_EQ(DIImageAlphaResize(first.get(), source.get(), 0, 0, 14, 6, 0, 0, 9, 9, 0), 1);
    for (int mode : {1, 2, 3, 77}) {
        // Each mode starts from the untouched destination; drawing over an earlier result would
        // compose twice and could differ for that reason alone.
        ImagePtr other = CloneImage(original.get());
        ASSERT_EQ(DIImageAlphaResize(other.get(), source.get(), 0, 0, 14, 6, 0, 0, 9, 9, mode), 1);
        EXPECT_TRUE(SamePixels(other.get(), first.get())) << mode;
    }
}

// With a = 255 the composition (v * 255 + 0) / 255 is just v, so the colours must equal those of
// DIImageResize in mode 0.
TEST(AlphaResize, OpaqueSourceReplacesColoursAndAlphaExceptOnTheLastLines) {
    ImagePtr source = NewImage(6, 6, 32), destination = NewImage(9, 9, 32);
    FillRandom(source.get(), 8);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) PixelAt(source.get(), x, y)[3] = 255;
    FillBgra(destination.get(), {1, 2, 3, 40});
    ASSERT_EQ(DIImageAlphaResize(destination.get(), source.get(), 0, 0, 9, 9, 0, 0, 6, 6, 0), 1);
    ImagePtr resized = NewImage(9, 9, 32);
    ASSERT_EQ(DIImageResize(resized.get(), source.get(), 0), 1);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const Bgra got = GetBgra(destination.get(), x, y), want = GetBgra(resized.get(), x, y);
            // Alpha is set to 0 on both sides so that this line compares colours only.
            EXPECT_EQ((Bgra{got.b, got.g, got.r, 0}), (Bgra{want.b, want.g, want.r, 0}));
            EXPECT_EQ(got.a, x == 8 || y == 8 ? 40 : 255) << x << "," << y;
        }
}

// With a = 0 each byte becomes out * 255 / 255, so the random destination must come back
// unchanged.
TEST(AlphaResize, TransparentSourceChangesNothingAndHalfAlphaComposes) {
    ImagePtr source = NewImage(4, 4, 32), destination = NewImage(6, 6, 32);
    FillBgra(source.get(), {200, 100, 50, 0});
    FillRandom(destination.get(), 3);
    ImagePtr before = CloneImage(destination.get());
    ASSERT_EQ(DIImageAlphaResize(destination.get(), source.get(), 0, 0, 6, 6, 0, 0, 4, 4, 0), 1);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));

    // Over transparent black the colours scale by 128 / 255: 200 gives 100.4, 100 gives 50.2 and
    // 50 gives 25.1, all rounded down. Pixel (0, 0) is off the last column and row, so its alpha
    // is written too.
    FillBgra(source.get(), {200, 100, 50, 128});
    FillBgra(destination.get(), {0, 0, 0, 0});
    ASSERT_EQ(DIImageAlphaResize(destination.get(), source.get(), 0, 0, 3, 3, 0, 0, 4, 4, 0), 1);
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{100, 50, 25, 128}));
    FillBgra(destination.get(), {0, 0, 0, 255});
    ASSERT_EQ(DIImageAlphaResize(destination.get(), source.get(), 0, 0, 3, 3, 0, 0, 4, 4, 0), 1);
    EXPECT_EQ(GetBgra(destination.get(), 0, 0).a, 255);
}

TEST(StretchMask, MatchesPlainFormulasOnRandomImages) {
    uint32_t seed = 200;
    for (const auto& pair : kPairs) {
        ImagePtr mask = NewImage(20, 20, 8), actual = NewImage(32, 24, 32);
        FillRandom(mask.get(), seed++);
        FillRandom(actual.get(), seed++);
        // Enough zero levels to exercise the clearing.
        for (int y = 0; y < 20; y += 3) std::memset(PixelAt(mask.get(), 0, y), 0, 20);
        ImagePtr expected = CloneImage(actual.get());
        const Rect s = pair[0], d = pair[1];
        ASSERT_EQ(DIImageStretchMask(actual.get(), mask.get(), d.x, d.y, d.w, d.h, s.x, s.y, s.w,
                                     s.h),
                  1);
        ReferenceStretchMask(mask.get(), s, expected.get(), d);
        EXPECT_TRUE(SamePixels(actual.get(), expected.get())) << d.x << " " << d.y;
    }
}

// A uniform mask blends to its own level whatever the fractions, so the results can be read off:
// 255 keeps the alpha, 128 turns 255 into 128, and 0 clears all four bytes.
TEST(StretchMask, FullLevelKeepsZeroClearsHalfHalves) {
    ImagePtr mask = NewImage(5, 5, 8), destination = NewImage(7, 7, 32);
    FillRandom(destination.get(), 4);
    ImagePtr before = CloneImage(destination.get());
    std::memset(DIGetBits(mask.get()), 255, DIGetDataSize(mask.get()));
    ASSERT_EQ(DIImageStretchMask(destination.get(), mask.get(), 0, 0, 7, 7, 0, 0, 5, 5), 1);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));

    std::memset(DIGetBits(mask.get()), 128, DIGetDataSize(mask.get()));
    FillBgra(destination.get(), {9, 8, 7, 255});
    ASSERT_EQ(DIImageStretchMask(destination.get(), mask.get(), 0, 0, 7, 7, 0, 0, 5, 5), 1);
    EXPECT_EQ(GetBgra(destination.get(), 3, 3), (Bgra{9, 8, 7, 128}));

    std::memset(DIGetBits(mask.get()), 0, DIGetDataSize(mask.get()));
    // The rectangle starts at (1, 1), so (5, 5) is its last corner and must be cleared, while (0,
    // 0) lies outside and keeps the half level result.
    ASSERT_EQ(DIImageStretchMask(destination.get(), mask.get(), 1, 1, 5, 5, 0, 0, 5, 5), 1);
    EXPECT_EQ(GetBgra(destination.get(), 5, 5), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{9, 8, 7, 128}));
}

TEST(ClipResizeRects, ShrinksTheSourceInProportion) {
    // Both arrays hold x, y, width and height of the destination, then of the source. Refused
    // cases leave out empty because it is not compared for them. The extreme inputs have sums
    // beyond 32 bits and must be refused, not wrap into a rectangle that seems to fit.
    struct Case {
        int wd, hd;
        int in[8];
        bool ok;
        int out[8];
    } cases[] = {
        // A negative origin moves the source start right: t = -20.
        {90, 50, {-10, 0, 100, 50, 0, 0, 200, 100}, true, {0, 0, 90, 50, 20, 0, 180, 100}},
        // Past the right edge the source width shrinks: 20 - (5 * 20) / 10.
        {100, 100, {95, 0, 10, 10, 0, 0, 20, 20}, true, {95, 0, 5, 10, 0, 0, 10, 20}},
        {100, 100, {0, -4, 10, 10, 0, 0, 20, 20}, true, {0, 0, 10, 6, 0, 8, 20, 12}},
        {100, 40, {0, 35, 10, 10, 3, 3, 20, 20}, true, {0, 35, 10, 5, 3, 3, 20, 10}},
        {100, 100, {99, 0, 10, 10, 0, 0, 20, 20}, false, {}},  // clips to one column
        {100, 100, {0, 0, 1, 10, 0, 0, 20, 20}, false, {}},    // below 2 from the start
        {100, 100, {-9, 0, 10, 10, 0, 0, 20, 20}, false, {}},
        {100, 100, {100, 0, 10, 10, 0, 0, 20, 20}, false, {}},
        {0, 0, {0, 0, 10, 10, 0, 0, 20, 20}, false, {}},       // no destination image
        {100, 100, {INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX}, false,
         {}},
        {100, 100, {INT_MIN + 1, 0, INT_MAX, 10, INT_MIN, 0, INT_MAX, 20}, false, {}},
        {100, 100, {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN, INT_MIN, INT_MIN}, false,
         {}},
    };
    for (const Case& c : cases) {
        int v[8];
        // The clipping changes its arguments in place, so it gets a copy and the case stays as
        // written.
        std::copy(std::begin(c.in), std::end(c.in), v);
        const bool ok = kelto::ClipResizeRects(c.wd, c.hd, v[0], v[1], v[2], v[3], v[4], v[5],
                                               v[6], v[7]);
        EXPECT_EQ(ok, c.ok) << c.in[0] << " " << c.in[1];
        if (ok) {
            for (int k = 0; k < 8; ++k) EXPECT_EQ(v[k], c.out[k]) << k;
        }
    }
}

TEST(ClipResizeRects, ExEntriesDrawTheClippedCall) {
    ImagePtr source = NewImage(200, 100, 32), destination = NewImage(90, 50, 32);
    FillRandom(source.get(), 31);
    FillRandom(destination.get(), 32);
    ImagePtr expected = CloneImage(destination.get());
    ASSERT_EQ(DIImageAlphaResizeEx(destination.get(), source.get(), -10, 0, 100, 50, 0, 0, 200,
                                   100, 0),
              1);
    // Ten of the 100 destination columns hang out on the left. At two source columns for each, the
    // source start moves to 20 and its width drops to 180.
    ASSERT_EQ(DIImageAlphaResize(expected.get(), source.get(), 0, 0, 90, 50, 20, 0, 180, 100, 0),
              1);
    EXPECT_TRUE(SamePixels(destination.get(), expected.get()));

    ImagePtr mask = NewImage(20, 20, 8), masked = NewImage(100, 12, 32);
    FillRandom(mask.get(), 33);
    FillRandom(masked.get(), 34);
    ImagePtr maskedExpected = CloneImage(masked.get());
    ASSERT_EQ(DIImageStretchMaskEx(masked.get(), mask.get(), 95, 0, 10, 10, 0, 0, 20, 20), 1);
    ASSERT_EQ(DIImageStretchMask(maskedExpected.get(), mask.get(), 95, 0, 5, 10, 0, 0, 10, 20), 1);
    EXPECT_TRUE(SamePixels(masked.get(), maskedExpected.get()));

    // Each call leaves one destination line inside, column 99 of 100 and then row 11 of 12. That
    // is below the minimum of 2, so both return 0 and draw nothing.
    ImagePtr before = CloneImage(masked.get());
    EXPECT_EQ(DIImageStretchMaskEx(masked.get(), mask.get(), 99, 0, 10, 10, 0, 0, 20, 20), 0);
    EXPECT_EQ(DIImageAlphaResizeEx(masked.get(), source.get(), 0, 11, 10, 10, 0, 0, 20, 20, 0), 0);
    EXPECT_TRUE(SamePixels(masked.get(), before.get()));
}

TEST(AlphaResize, RefusesWhatItCannotAddressSafely) {
    ImagePtr source = NewImage(10, 10, 32), mask = NewImage(10, 10, 8);
    ImagePtr destination = NewImage(10, 10, 32), rgb = NewImage(10, 10, 24);
    ImagePtr mask32 = NewImage(10, 10, 32), empty = NewImage();
    FillRandom(destination.get(), 41);
    ImagePtr before = CloneImage(destination.get());
    // Destination x, y, width, height, then the source. The rows try destination sides of 1,
    // negative origins, an empty source, rectangles past the 10 x 10 images (6 + 5 = 11), and
    // origins whose sum with the size exceeds INT_MAX.
    const int bad[][8] = {
        {0, 0, 1, 5, 0, 0, 5, 5},   {0, 0, 5, 1, 0, 0, 5, 5},   {-1, 0, 5, 5, 0, 0, 5, 5},
        {0, 0, 5, 5, -1, 0, 5, 5},  {0, 0, 5, 5, 0, 0, 0, 5},   {6, 0, 5, 5, 0, 0, 5, 5},
        {0, 0, 5, 5, 6, 6, 5, 5},   {0, 0, 5, 5, 0, 0, 11, 5},  {INT_MAX, 0, 5, 5, 0, 0, 5, 5},
        {0, 0, 5, 5, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const auto& r : bad) {
        EXPECT_EQ(DIImageAlphaResize(destination.get(), source.get(), r[0], r[1], r[2], r[3], r[4],
                                     r[5], r[6], r[7], 0),
                  0);
        EXPECT_EQ(DIImageStretchMask(destination.get(), mask.get(), r[0], r[1], r[2], r[3], r[4],
                                     r[5], r[6], r[7]),
                  0);
    }
    // Pictures and destinations must have 32 bits per pixel and masks 8; empty images and null
    // pointers are refused as well.
    EXPECT_EQ(DIImageAlphaResize(destination.get(), rgb.get(), 0, 0, 5, 5, 0, 0, 5, 5, 0), 0);
    EXPECT_EQ(DIImageAlphaResize(rgb.get(), source.get(), 0, 0, 5, 5, 0, 0, 5, 5, 0), 0);
    EXPECT_EQ(DIImageStretchMask(destination.get(), mask32.get(), 0, 0, 5, 5, 0, 0, 5, 5), 0);
    EXPECT_EQ(DIImageStretchMask(rgb.get(), mask.get(), 0, 0, 5, 5, 0, 0, 5, 5), 0);
    EXPECT_EQ(DIImageStretchMask(destination.get(), empty.get(), 0, 0, 5, 5, 0, 0, 5, 5), 0);
    EXPECT_EQ(DIImageAlphaResizeEx(empty.get(), source.get(), 0, 0, 5, 5, 0, 0, 5, 5, 0), 0);
    EXPECT_EQ(DIImageStretchMaskEx(nullptr, mask.get(), 0, 0, 5, 5, 0, 0, 5, 5), 0);
    EXPECT_EQ(DIImageAlphaResize(destination.get(), nullptr, 0, 0, 5, 5, 0, 0, 5, 5, 0), 0);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
}

// The blending sums v * a + out * (255 - a) stay in this range too, since their weights add up to
// 255.
TEST(Div255, IsTheFloorForEveryProductOfTwoBytes) {
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(kelto::Div255(x), x / 255) << x;
}

}  // namespace
