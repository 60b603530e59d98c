/*
 * Checks the mapping of an image onto a quadrilateral in three ways: pixel by pixel, in blocks of
 * two by two, and smoothly blended. Mapping turns distances from the quad's edges into a source
 * pixel and serves both the precise and the block reference; the smooth reference has its own
 * signed version of this. Random quads are drawn by the library and by the matching reference onto
 * copies of one noisy image, which must end up equal. The remaining tests cover the distance and
 * extent helpers, the automatic choice of path, edges of length zero, refusals and coordinates
 * near the int limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "RegionRule.h"
#include "TestImages.h"
#include "geometry/QuadTransform.h"
#include "platform/PolygonRegion.h"

namespace {

// DistanceToLine step by step, for the small coordinates of these tests.
double Distance(POINT q, POINT u, POINT v) {
    // Here g is the length of the segment, j and m are the distances from q to its ends, and t is
    // how far along the line the foot of the perpendicular lies. For (5, 9) and the line from (0,
    // 1) to (20, 1): t = (89 - 289 + 400) / 40 = 5, and 89 - 25 = 64 gives 8.
    const double g = std::sqrt(double((v.x - u.x) * (v.x - u.x) + (v.y - u.y) * (v.y - u.y)));
    // A segment of no length has no direction; its distance is defined as 0.
    if (g == 0) return 0;
    const double j = std::sqrt(double((u.y - q.y) * (u.y - q.y) + (u.x - q.x) * (u.x - q.x)));
    const double m = std::sqrt(double((v.y - q.y) * (v.y - q.y) + (v.x - q.x) * (v.x - q.x)));
    const double t = (j * j - m * m + g * g) / (2 * g);
    const double h = j * j - t * t;
    // Rounding can push the square slightly below 0 for a point on the line, and the root of that
    // would be NaN.
    return h >= 0 ? std::sqrt(h) : 0;
}

struct Mapping {
    // A reference, so the quad has to outlive the Mapping.
    const Quad& q;
    // The source rectangle starts at (a, b) and is c wide and d high; ws and hs are the size of
    // the whole source image.
    int a, b, c, d, ws, hs;
    static int Rounded(POINT u, POINT v) {
        // Edge lengths are rounded to whole pixels, while the distances from the edges stay
        // fractional.
        return int(std::sqrt(double((v.x - u.x) * (v.x - u.x) + (v.y - u.y) * (v.y - u.y))) + 0.5);
    }
    int w() const { return Rounded(q[0], q[1]); }  // top edge
    int A() const { return Rounded(q[0], q[3]); }  // left edge
    void Map(int k, int j, int* sxOut, int* syOut) const {
        const POINT p{k, j};
        // The position follows from the distance to the top edge for rows and to the right edge
        // for columns; the bottom and left edges play no part.
        const double eT = Distance(p, q[0], q[1]), eR = Distance(p, q[1], q[2]);
        const int W = w(), H = A();
        int sx = 0, sy = 0;
        // If one of these four values is exactly 0, both coordinates fall back to 0, without even
        // adding a and b. A point on the top line thus takes the image's first pixel.
        if (!(eT == 0 || eR == 0 || H - eT == 0 || W - eR == 0)) {
            // The column grows with the distance left over from the right edge. With a = 10, c = W
            // = 24 and a point 21 away from that edge it is 10 + 24 * 3 / 24 = 13.
            sx = int(a + c * (W - eR) / (eR + (W - eR)) + 0.5);
            sy = int(b + d * eT / (eT + (H - eT)) + 0.5);
        }
        // The source rectangle may reach past the image, so the result is clamped to existing
        // pixels.
        if (sy >= hs) sy = hs - 1;
        if (sx >= ws) sx = ws - 1;
        if (sy < 0) sy = 0;
        if (sx < 0) sx = 0;
        *sxOut = sx;
        *syOut = sy;
    }
};

void ReferencePrecise(DibImage* destination, DibImage* source, const Quad& q, int a, int b, int c,
                      int d) {
    const Mapping m{q, a, b, c, d, DIGetWidth(source), DIGetHeight(source)};
    // An edge that rounds to 0 draws nothing at all.
    if (m.w() == 0 || m.A() == 0) return;
    for (int j = 0; j < DIGetHeight(destination); ++j)
        for (int k = 0; k < DIGetWidth(destination); ++k) {
            // Pixels outside the quad keep their old contents.
            if (!SampleInside(q, k, j)) continue;
            int sx, sy;
            m.Map(k, j, &sx, &sy);
            std::memcpy(PixelAt(destination, k, j), PixelAt(source, sx, sy), 4);
        }
}

// The block walk over the region's rectangles, as plainly as it is described.
void ReferenceBlocks(DibImage* destination, DibImage* source, const Quad& q, int a, int b, int c,
                     int d) {
    const Mapping m{q, a, b, c, d, DIGetWidth(source), DIGetHeight(source)};
    std::vector<RECT> rects;
    // In a helper an ASSERT leaves just the helper, not the test that called it.
    ASSERT_TRUE(kelto::QuadInsideRects(q.data(), -1000, 1000, &rects));
    const int wd = DIGetWidth(destination), hd = DIGetHeight(destination);
    // Each rectangle is walked in blocks from its own corner. Columns stop before right - 1, so a
    // width of 5 fills columns 0 to 3. Rows run to the bottom, so an odd height writes one row
    // below the rectangle; a later rectangle may write over it, which makes their order matter.
    for (const RECT& r : rects)
        for (int j = r.top; j < r.bottom; j += 2)
            for (int k = r.left; k < r.right - 1; k += 2) {
                int sx, sy;
                // One source pixel, found from the block's upper left corner, fills all four
                // destination pixels.
                m.Map(k, j, &sx, &sy);
                // Clipping is done per pixel, so a block that straddles the border still draws the
                // part inside.
                for (int y = j; y <= j + 1; ++y)
                    for (int x = k; x <= k + 1; ++x)
                        if (x >= 0 && x < wd && y >= 0 && y < hd)
                            std::memcpy(PixelAt(destination, x, y), PixelAt(source, sx, sy), 4);
            }
}

void ReferenceSmooth(DibImage* destination, DibImage* source, const Quad& q, int a, int b, int c,
                     int d) {
    // The source is treated as three rows taller than it is; pixel() below supplies those rows.
    const int wt = DIGetWidth(source), ht = DIGetHeight(source) + 3;
    // The value -1 stands for the full size. The other two references expect their caller to have
    // replaced it.
    if (c == -1) c = wt;
    if (d == -1) d = DIGetHeight(source);
    if (d >= ht) d = ht - 1;
    auto len = [](POINT u, POINT v) { return std::sqrt(double((u.x - v.x) * (u.x - v.x) + (u.y - v.y) * (u.y - v.y))); };
    // Opposite edges are averaged, so a skewed quad is scaled by one width and one height
    // throughout.
    const double hAvg = (len(q[1], q[0]) + len(q[2], q[3])) / 2;
    const double vAvg = (len(q[3], q[0]) + len(q[2], q[1])) / 2;
    if (hAvg < 0.0001 || vAvg < 0.0001) return;
    auto pixel = [&](int x, int y, int k) -> int {
        // Beyond the padded image the colour is white with alpha 0, while the padding rows have
        // all channels 0.
        if (x < 0 || x >= wt || y < 0 || y >= ht) return k == 3 ? 0 : 255;
        if (y >= DIGetHeight(source)) return 0;  // the padding rows
        return PixelAt(source, x, y)[k];
    };
    for (int i = 0; i < DIGetHeight(destination); ++i)
        for (int j = 0; j < DIGetWidth(destination); ++j) {
            const POINT p{j, i};
            const double eT = Distance(p, q[0], q[1]), eR = Distance(p, q[1], q[2]);
            const double eB = Distance(p, q[2], q[3]), eL = Distance(p, q[3], q[0]);
            // Distances carry no sign, so it is recovered from the opposite edge. With an average
            // width of 20, a point 25 away from the right edge must lie to the left of the left
            // edge, and its 5 becomes -5.
            const double sL = eR > hAvg + 0.0001 ? -eL : eL;
            const double sT = eB > vAvg + 0.0001 ? -eT : eT;
            // The left edge maps to column a, and a full width further right maps to a + c - 1,
            // the last column of the rectangle.
            const double x = a + sL * (c - 1) / hAvg, y = b + sT * (d - 1) / vAvg;
            // Conversion to int rounds negative numbers up; shifting by 100 first makes it round
            // down. For -0.3, 99.7 becomes 99 and then -1, which leaves a fraction of 0.7.
            const int ix = x < 0 ? int(x + 100) - 100 : int(x);
            const int iy = y < 0 ? int(y + 100) - 100 : int(y);
            const double fx = x - ix, fy = y - iy;
            // Alpha is blended like the colours, so edges fade into the transparent surroundings.
            for (int k = 0; k < 4; ++k)
                PixelAt(destination, j, i)[k] = uint8_t(
                    int((1 - fy) * ((1 - fx) * pixel(ix, iy, k) + fx * pixel(ix + 1, iy, k)) +
                        fy * ((1 - fx) * pixel(ix, iy + 1, k) + fx * pixel(ix + 1, iy + 1, k))));
        }
}

int Transform(DibImage* destination, DibImage* source, const Quad& q, int a, int b, int c, int d,
              int mode) {
    return DITransform(destination, source, q.data(), a, b, c, d, mode);
}

TEST(DistanceToLine, IsExactlyZeroOnAxisLinesAndSaneFarAway) {
    for (int x = -5; x < 30; ++x) {
        // The mapping compares distances with 0 exactly, so a tiny remainder on an axis line would
        // select another source pixel.
        EXPECT_EQ(kelto::DistanceToLine({x, 7}, {0, 7}, {20, 7}), 0.0) << x;
        EXPECT_EQ(kelto::DistanceToLine({3, x}, {3, 0}, {3, 20}), 0.0) << x;
    }
    EXPECT_EQ(kelto::DistanceToLine({4, 4}, {1, 1}, {1, 1}), 0.0);
    EXPECT_DOUBLE_EQ(kelto::DistanceToLine({5, 9}, {0, 1}, {20, 1}), 8.0);
    // Squares of these differences overflow 32 bits many times over.
    const double distant = kelto::DistanceToLine({INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MAX});
    // The line is vertical at INT_MIN and the point lies at INT_MAX, so the distance is 2^32 - 1.
    // The tolerance is relative, one part in a million.
    EXPECT_NEAR(distant, 4294967295.0, 4294967295.0 * 1e-6);
    const double across = kelto::DistanceToLine({INT_MIN, 0}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX});
    EXPECT_NEAR(across, 4294967295.0, 4294967295.0 * 1e-6);
}

TEST(QuadExtent, CountsFromTheOriginWithoutOverflow) {
    const Quad q{{{INT_MAX, 3}, {-5, INT_MAX}, {INT_MIN, INT_MIN}, {0, 0}}};
    const kelto::QuadExtentSize e = kelto::QuadExtent(q.data());
    // The extent is the largest coordinate plus one, counted from 0 and not from the smallest
    // corner. For INT_MAX it no longer fits 32 bits.
    EXPECT_EQ(e.width, int64_t{INT_MAX} + 1);
    EXPECT_EQ(e.height, int64_t{INT_MAX} + 1);
    const Quad negative{{{-5, -5}, {-1, -9}, {-3, -3}, {-2, -2}}};
    // Quads wholly at negative coordinates have an extent of 0, never a negative one.
    EXPECT_EQ(kelto::QuadExtent(negative.data()).width, 0);
    EXPECT_EQ(kelto::QuadExtent(negative.data()).height, 0);
}

TEST(Transform, AxisAlignedQuadIsTheIdentityAwayFromTheTopAndLeftLines) {
    const int w = 24, h = 16;
    ImagePtr source = NewImage(w, h, 32), destination = NewImage(w, h, 32);
    FillRandom(source.get(), 3);
    const Quad q{{{0, 0}, {w, 0}, {w, h}, {0, h}}};
    // With the quad as large as the source, pixel k lies w - k from the right edge, which maps it
    // back to column k.
    ASSERT_EQ(Transform(destination.get(), source.get(), q, 0, 0, w, h, 2), 1);
    for (int j = 0; j < h; ++j)
        for (int k = 0; k < w; ++k) {
            const Bgra got = GetBgra(destination.get(), k, j);
            if (j == 0) {
                // On the top line: the source image's first pixel.
                EXPECT_EQ(got, GetBgra(source.get(), 0, 0)) << k;
            } else if (k == 0) {
                // A full width from the right line: column 0, the row as
                // rounding of that distance decides (exactly w gives row 0).
                EXPECT_TRUE(got == GetBgra(source.get(), 0, j) || got == GetBgra(source.get(), 0, 0));
            } else {
                EXPECT_EQ(got, GetBgra(source.get(), k, j)) << k << "," << j;
            }
        }
    // Moving the source rectangle moves the interior, not the top row.
    ASSERT_EQ(Transform(destination.get(), source.get(), q, 10, 10, w, h, 2), 1);
    EXPECT_EQ(GetBgra(destination.get(), 5, 0), GetBgra(source.get(), 0, 0));
    // Column 10 + 3 and row 10 + 2.
    EXPECT_EQ(GetBgra(destination.get(), 3, 2), GetBgra(source.get(), 13, 12));
    // Column 10 + 20 = 30 lies beyond the source and is clamped to the last one.
    EXPECT_EQ(GetBgra(destination.get(), 20, 2), GetBgra(source.get(), w - 1, 12));
}

TEST(Transform, PathsMatchPlainFormulasOnRandomQuads) {
    std::mt19937 rng(5);
    // The range reaches beyond the 40 by 36 destination on all sides, and the corners may come in
    // any order, so crossed quads occur too. The standard does not fix how this distribution turns
    // numbers into results, so the quads can differ between standard libraries.
    std::uniform_int_distribution<int> coord(-6, 46);
    for (int n = 0; n < 60; ++n) {
        Quad q;
        for (POINT& p : q) p = {coord(rng), coord(rng)};
        ImagePtr source = NewImage(13, 11, 32), actual = NewImage(40, 36, 32);
        FillRandom(source.get(), 1000 + n);
        FillRandom(actual.get(), 2000 + n);
        // The remainders mix the source offsets with explicit and default sizes. For n = 15 the
        // offset is 3 and the width the full 13, so columns run past the source and must be
        // clamped.
        const int a = n % 4, b = n % 3, c = n % 5 == 0 ? -1 : 9, d = n % 7 == 0 ? -1 : 8;
        for (int path = 0; path < 3; ++path) {
            // Both copies start from the same noise, so pixels that a path leaves alone have to
            // match as well.
            ImagePtr out = CloneImage(actual.get()), expected = CloneImage(actual.get());
            int result;
            switch (path) {
                case 0:
                    result = Transform(out.get(), source.get(), q, a, b, c, d, 2);
                    // This reference needs real sizes, so -1 is replaced by the source's 13 and 11
                    // here.
                    ReferencePrecise(expected.get(), source.get(), q, a, b, c == -1 ? 13 : c, d == -1 ? 11 : d);
                    break;
                case 1:
                    result = kelto::TransformQuadBlocks(*out, *source, q.data(), a, b, c, d);
                    ReferenceBlocks(expected.get(), source.get(), q, a, b, c == -1 ? 13 : c, d == -1 ? 11 : d);
                    break;
                default:
                    result = Transform(out.get(), source.get(), q, a, b, c, d, 1);
                    ReferenceSmooth(expected.get(), source.get(), q, a, b, c, d);
            }
            ASSERT_EQ(result, 1);
            EXPECT_TRUE(SamePixels(out.get(), expected.get())) << "quad " << n << " path " << path;
        }
    }
}

TEST(Transform, AutomaticModeSwitchesToBlocksPastTheArea) {
    ImagePtr source = NewImage(50, 40, 32);
    FillRandom(source.get(), 8);
    for (int corner : {599, 600}) {
        // The largest coordinates plus one give the extent: corner 599 makes 800 by 600, corner
        // 600 makes 801 by 601.
        const Quad q{{{3, 1}, {corner + 200, 5}, {corner + 200, corner}, {0, corner - 20}}};
        ImagePtr automatic = NewImage(corner + 201, corner + 1, 32);
        ImagePtr precise = CloneImage(automatic.get()), blocks = CloneImage(automatic.get());
        ASSERT_EQ(Transform(automatic.get(), source.get(), q, 0, 0, -1, -1, 0), 1);
        ASSERT_EQ(kelto::TransformQuadPrecise(*precise, *source, q.data(), 0, 0, -1, -1), 1);
        ASSERT_EQ(kelto::TransformQuadBlocks(*blocks, *source, q.data(), 0, 0, -1, -1), 1);
        // 800 x 600 is exactly the limit; 801 x 601 goes past it.
        EXPECT_EQ(SamePixels(automatic.get(), precise.get()), corner == 599);
        // Both lines also demand a difference from the path not taken, so the test fails if the
        // two paths ever draw the same picture here.
        EXPECT_EQ(SamePixels(automatic.get(), blocks.get()), corner == 600);
    }
}

TEST(Transform, BlocksLeaveTheLastColumnOfAnOddWidth) {
    ImagePtr source = NewImage(8, 8, 32), destination = NewImage(8, 8, 32);
    FillBgra(source.get(), {1, 2, 3, 4});
    FillBgra(destination.get(), {9, 9, 9, 9});
    const Quad q{{{0, 0}, {5, 0}, {5, 4}, {0, 4}}};
    ASSERT_EQ(kelto::TransformQuadBlocks(*destination, *source, q.data(), 0, 0, -1, -1), 1);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(GetBgra(destination.get(), 3, y), (Bgra{1, 2, 3, 4}));
        // Columns 0 to 3 form two blocks; column 4 would be half a block and keeps its old colour.
        EXPECT_EQ(GetBgra(destination.get(), 4, y), (Bgra{9, 9, 9, 9}));
    }
}

TEST(Transform, ZeroTopEdgeDrawsNothingPreciselyAndColumnZeroInBlocks) {
    ImagePtr source = NewImage(6, 6, 32), destination = NewImage(30, 30, 32);
    // Blue and green hold the source coordinates, and alpha 255 marks a pixel as drawn over the
    // background's 200.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) SetBgra(source.get(), x, y, {uint8_t(x), uint8_t(y), 0, 255});
    FillBgra(destination.get(), {200, 200, 200, 200});
    ImagePtr before = CloneImage(destination.get());
    // The first two corners coincide, so the top edge has length 0 and the quad is a triangle.
    const Quad q{{{5, 5}, {5, 5}, {25, 25}, {5, 25}}};
    // Drawing nothing still counts as success.
    ASSERT_EQ(Transform(destination.get(), source.get(), q, 0, 0, -1, -1, 2), 1);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    ASSERT_EQ(kelto::TransformQuadBlocks(*destination, *source, q.data(), 0, 0, -1, -1), 1);
    int written = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const Bgra p = GetBgra(destination.get(), x, y);
            if (p.a == 200) continue;
            ++written;
            EXPECT_EQ(p.b, 0) << x << "," << y;
        }
    // Without this the loop above would also pass if no block had been drawn.
    EXPECT_GT(written, 100);
}

TEST(Transform, ZeroLeftEdgeDrawsNothingPreciselyAndRowZeroInBlocks) {
    ImagePtr source = NewImage(6, 6, 32), destination = NewImage(30, 30, 32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) SetBgra(source.get(), x, y, {uint8_t(x), uint8_t(y), 0, 255});
    FillBgra(destination.get(), {200, 200, 200, 200});
    ImagePtr before = CloneImage(destination.get());
    // Now the first and last corners coincide, which takes away the left edge.
    const Quad q{{{5, 5}, {25, 5}, {25, 25}, {5, 5}}};
    ASSERT_EQ(Transform(destination.get(), source.get(), q, 0, 0, -1, -1, 2), 1);
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    // The vertical quotient divides by zero: every block takes row 0, while
    // the columns still follow the distance from the right edge.
    ASSERT_EQ(kelto::TransformQuadBlocks(*destination, *source, q.data(), 0, 0, -1, -1), 1);
    int written = 0;
    bool columnsVary = false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const Bgra p = GetBgra(destination.get(), x, y);
            if (p.a == 200) continue;
            ++written;
            EXPECT_EQ(p.g, 0) << x << "," << y;
            columnsVary |= p.b != 0;
        }
    EXPECT_GT(written, 100);
    // A fallback to pixel (0, 0) would pass the row check too; differing columns rule it out.
    EXPECT_TRUE(columnsVary);
}

TEST(Transform, SmoothRewritesEverythingWithTransparentWhiteFarAway) {
    ImagePtr source = NewImage(10, 10, 32), destination = NewImage(60, 60, 32);
    FillBgra(source.get(), {40, 50, 60, 255});
    FillRandom(destination.get(), 4);
    const Quad q{{{10, 10}, {30, 12}, {28, 30}, {11, 29}}};
    ASSERT_EQ(Transform(destination.get(), source.get(), q, 0, 0, -1, -1, 1), 1);
    // The smooth path writes the whole destination, so the noise must be gone even far from the
    // quad.
    EXPECT_EQ(GetBgra(destination.get(), 55, 55), (Bgra{255, 255, 255, 0}));
    EXPECT_EQ(GetBgra(destination.get(), 0, 0), (Bgra{255, 255, 255, 0}));
    // Well inside the quad all blended pixels share one colour, so it comes through unchanged.
    EXPECT_EQ(GetBgra(destination.get(), 20, 18), (Bgra{40, 50, 60, 255}));
}

TEST(Transform, RefusesBadArgumentsWithNothingWritten) {
    ImagePtr source = NewImage(10, 10, 32), destination = NewImage(20, 20, 32);
    ImagePtr rgb = NewImage(10, 10, 24), empty = NewImage(), noPixels = NewImage(0, 5, 32);
    FillRandom(source.get(), 1);
    FillRandom(destination.get(), 2);
    ImagePtr before = CloneImage(destination.get());
    const Quad q{{{1, 1}, {15, 2}, {16, 17}, {2, 15}}};
    for (int mode : {0, 1, 2}) {
        // Negative offsets are refused, while -1 as a size means the full source.
        EXPECT_EQ(Transform(destination.get(), source.get(), q, -1, 0, -1, -1, mode), 0);
        EXPECT_EQ(Transform(destination.get(), source.get(), q, 0, -1, -1, -1, mode), 0);
        EXPECT_EQ(Transform(destination.get(), rgb.get(), q, 0, 0, -1, -1, mode), 0);
        EXPECT_EQ(Transform(rgb.get(), source.get(), q, 0, 0, -1, -1, mode), 0);
        EXPECT_EQ(Transform(destination.get(), empty.get(), q, 0, 0, -1, -1, mode), 0);
        // This source has rows but no columns, so there is no pixel to clamp to.
        EXPECT_EQ(Transform(destination.get(), noPixels.get(), q, 0, 0, -1, -1, mode), 0);
        EXPECT_EQ(DITransform(destination.get(), source.get(), nullptr, 0, 0, -1, -1, mode), 0);
        EXPECT_EQ(Transform(nullptr, source.get(), q, 0, 0, -1, -1, mode), 0);
    }
    // Compared once at the end, which covers all modes and refusals above.
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
}

TEST(Transform, HugeQuadsCostTheDestinationAndStayInside) {
    ImagePtr source = NewImage(16, 16, 32);
    FillBgra(source.get(), {1, 2, 3, 4});
    const Quad quads[] = {
        {{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}},
        {{{-2000000000, -1999999999}, {2100000000, -3}, {1900000000, 2000000000}, {-7, 2100000000}}},
        {{{INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}, {0, INT_MIN}, {INT_MAX, 0}}},
    };
    for (const Quad& q : quads)
        for (int mode : {0, 1, 2}) {
            ImagePtr destination = NewImage(64, 48, 32);
            FillBgra(destination.get(), {200, 200, 200, 200});
            EXPECT_EQ(Transform(destination.get(), source.get(), q, 0, 0, -1, -1, mode), 1);
            // Extreme source sizes are accepted as well, and the call must return normally; its
            // pixels are not checked.
            EXPECT_EQ(Transform(destination.get(), source.get(), q, 3, 3, INT_MIN, INT_MAX, mode), 1);
        }
    // The first quad covers the destination: every pixel comes from the source.
    for (int mode : {0, 2}) {
        ImagePtr destination = NewImage(64, 48, 32);
        FillBgra(destination.get(), {200, 200, 200, 200});
        // The source has a single colour, so this proves that each pixel was drawn from the
        // source, not which source pixel it took.
        ASSERT_EQ(Transform(destination.get(), source.get(), quads[0], 0, 0, -1, -1, mode), 1);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(GetBgra(destination.get(), x, y), (Bgra{1, 2, 3, 4})) << mode << " " << x << "," << y;
    }
}

}  // namespace
