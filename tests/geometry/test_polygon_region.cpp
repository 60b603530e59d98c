/*
 * Checks the rectangles listed for the inside of a quadrilateral in two ways: ExpectBanded tests
 * their form and order, and ExpectCoverage tests the pixels they cover against SampleInside. Both
 * are needed, since coverage alone accepts overlapping or needlessly split rectangles, and form
 * alone says nothing of where they lie. Rects fetches the list for a range of rows, and fixed
 * shapes are also compared with written-out values.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "RegionRule.h"
#include "platform/PolygonRegion.h"

namespace {

// The range excludes rowEnd. A failed call is recorded without ending the test, so later checks
// still run on the returned list.
std::vector<RECT> Rects(const Quad& q, int rowBegin, int rowEnd) {
    std::vector<RECT> rects;
    EXPECT_TRUE(kelto::QuadInsideRects(q.data(), rowBegin, rowEnd, &rects));
    return rects;
}

// Bands top to bottom without overlap, rectangles of a band left to right
// and apart, and no two touching bands with the same extents.
void ExpectBanded(const std::vector<RECT>& rects) {
    for (size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        ASSERT_LT(r.left, r.right);
        ASSERT_LT(r.top, r.bottom);
        if (i == 0) continue;
        const RECT& p = rects[i - 1];
        if (p.top == r.top) {
            ASSERT_EQ(p.bottom, r.bottom);
            // Strictly less, because rectangles that touch within a band must have been joined.
            ASSERT_LT(p.right, r.left);
        } else {
            // Equality means touching bands; a gap is allowed for rows with nothing inside.
            ASSERT_LE(p.bottom, r.top);
        }
    }
    // Extents of consecutive touching bands differ.
    size_t start = 0;
    std::vector<std::pair<size_t, size_t>> bands;
    // Runs one step past the end to close the last band. An empty list gives no bands and passes.
    for (size_t i = 1; i <= rects.size(); ++i)
        if (i == rects.size() || rects[i].top != rects[start].top) {
            bands.push_back({start, i});
            start = i;
        }
    for (size_t b = 1; b < bands.size(); ++b) {
        const auto [s0, e0] = bands[b - 1];
        const auto [s1, e1] = bands[b];
        if (rects[s0].bottom != rects[s1].top || e0 - s0 != e1 - s1) continue;
        bool same = true;
        for (size_t k = 0; k < e0 - s0; ++k)
            same &= rects[s0 + k].left == rects[s1 + k].left && rects[s0 + k].right == rects[s1 + k].right;
        EXPECT_FALSE(same) << "unmerged bands at row " << rects[s1].top;
    }
}

// The rows given here must not include inside rows that were cut off by the range passed to Rects,
// or they would count as uncovered.
void ExpectCoverage(const Quad& q, const std::vector<RECT>& rects, int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            bool covered = false;
            for (const RECT& r : rects)
                covered |= r.left <= x && x < r.right && r.top <= y && y < r.bottom;
            ASSERT_EQ(covered, SampleInside(q, x, y)) << x << "," << y;
        }
}

TEST(PolygonRegion, AxisAlignedRectangleIsOneRectangle) {
    const Quad q{{{2, 3}, {12, 3}, {12, 9}, {2, 9}}};
    const std::vector<RECT> rects = Rects(q, -100, 100);
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].left, 2);
    EXPECT_EQ(rects[0].top, 3);
    EXPECT_EQ(rects[0].right, 12);
    EXPECT_EQ(rects[0].bottom, 9);
}

TEST(PolygonRegion, RandomQuadsMatchTheSampleRuleInMergedBands) {
    std::mt19937 rng(17);
    std::uniform_int_distribution<int> coord(-8, 56);
    for (int n = 0; n < 400; ++n) {
        Quad q;
        for (POINT& p : q) p = {coord(rng), coord(rng)};
        const std::vector<RECT> rects = Rects(q, -20, 80);
        ExpectBanded(rects);
        ExpectCoverage(q, rects, -10, 60, -10, 60);
        // Restricting the rows lists the same bands, the first keeping its top.
        std::vector<RECT> expected;
        // Works on a copy and cuts only the bottom: a band from 4 to 35 is expected as 4 to 30,
        // not 10 to 30.
        for (RECT r : rects)
            if (r.bottom > 10 && r.top < 30) {
                r.bottom = std::min<int32_t>(r.bottom, 30);
                expected.push_back(r);
            }
        const std::vector<RECT> windowed = Rects(q, 10, 30);
        ASSERT_EQ(windowed.size(), expected.size()) << n;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(windowed[i].left, expected[i].left);
            EXPECT_EQ(windowed[i].top, expected[i].top) << n;
            EXPECT_EQ(windowed[i].right, expected[i].right);
            EXPECT_EQ(windowed[i].bottom, expected[i].bottom);
        }
    }
}

// GDI's region of a slanted quadrilateral, as GetRegionData lists it: the top
// vertex alone at row 2 fills nothing, the left edge owns the pixels on it.
TEST(PolygonRegion, SlantedQuadGivesThePlatformsBands) {
    const Quad q{{{4, 18}, {27, 25}, {24, 2}, {8, 3}}};
    // In row 7 the left edge crosses at 8 - 4 * 4 / 15 = 6.93, so pixel 7 is the first inside. The
    // right edge crosses at 24 + 5 * 3 / 23 = 24.65, so 24 is the last and the exclusive right is
    // 25.
    const std::vector<RECT> expected{
        {8, 3, 25, 7},     {7, 7, 25, 10},    {7, 10, 26, 11},   {6, 11, 26, 15},
        {5, 15, 26, 18},   {4, 18, 27, 19},   {8, 19, 27, 20},   {11, 20, 27, 21},
        {14, 21, 27, 22},  {18, 22, 27, 23},  {21, 23, 27, 24},  {24, 24, 27, 25}};
    const std::vector<RECT> rects = Rects(q, -100, 100);
    ASSERT_EQ(rects.size(), expected.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_EQ(rects[i].left, expected[i].left) << i;
        EXPECT_EQ(rects[i].top, expected[i].top) << i;
        EXPECT_EQ(rects[i].right, expected[i].right) << i;
        EXPECT_EQ(rects[i].bottom, expected[i].bottom) << i;
    }
}

TEST(PolygonRegion, SlantedEdgesGiveOneRowBands) {
    // The repeated vertex makes an edge of length 0 and leaves a triangle. Its right border moves
    // 2 pixels a row, ending row 4 at 8 and row 5 at 10, so neighbouring rows cannot merge.
    const Quad q{{{0, 0}, {20, 10}, {0, 20}, {0, 0}}};
    const std::vector<RECT> rects = Rects(q, 0, 20);
    ExpectBanded(rects);
    ExpectCoverage(q, rects, -2, 22, -2, 22);
    for (const RECT& r : rects) EXPECT_LE(r.bottom - r.top, 2);
}

TEST(PolygonRegion, HugeQuadCostsOnlyTheRowsAskedFor) {
    const Quad box{{{-2000000000, -2000000000}, {2000000000, -2000000000},
                    {2000000000, 2000000000}, {-2000000000, 2000000000}}};
    std::vector<RECT> rects = Rects(box, 0, 64);
    ASSERT_EQ(rects.size(), 1u);
    // The top is reported uncut, far above the first row asked for, while the bottom stops at the
    // end of the range.
    EXPECT_EQ(rects[0].top, -2000000000);
    EXPECT_EQ(rects[0].bottom, 64);
    EXPECT_EQ(rects[0].left, -2000000000);
    EXPECT_EQ(rects[0].right, 2000000000);

    // Corner differences reach 2^32 - 1 here, more than a signed 32-bit value holds.
    const Quad extreme{{{INT_MIN, INT_MIN}, {INT_MAX, INT_MIN + 7}, {INT_MAX - 3, INT_MAX}, {INT_MIN + 11, INT_MAX - 5}}};
    rects = Rects(extreme, -1, 48);
    ExpectBanded(rects);
    ExpectCoverage(extreme, rects, -4, 70, -1, 48);

    // Tests exactness near vertex (-5, 7). Row 7 starts at pixel -5; in row 8 the edge has moved
    // right by only 35 / 2099999993 of a pixel, yet the first inside pixel is already -4.
    const Quad slanted{{{-1000000000, -900000000}, {1700000000, 20}, {30, 2100000000}, {-5, 7}}};
    rects = Rects(slanted, 0, 40);
    ExpectBanded(rects);
    ExpectCoverage(slanted, rects, -40, 40, 0, 40);
}

}  // namespace
