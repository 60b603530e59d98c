// Emboss, mosaic, oil paint, splash, 3-D grid and frame: worked numbers, and
// each filter's row kernel against its per-pixel operation and a plain loop
// written from the formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "FilterTestImages.h"
#include "KernelLevels.h"
#include "TestImages.h"
#include "filters/effects/DropShadow.h"
#include "filters/effects/Neighbourhood.h"
#include "filters/engine/PixelFilterDriver.h"

namespace {

using kelto::FCPixel3DGrid;
using kelto::FCPixelEmboss;
using kelto::FCPixelMosaic;
using kelto::FCPixelOilPaint;
using kelto::FCPixelSolidFrame;
using kelto::FCPixelSplash;

// The seed is a parameter so that each test can give its pictures contents of their own.
ImagePtr RandomImage(int w, int h, int bitCount, uint32_t seed) {
    ImagePtr image = NewImage(w, h, bitCount);
    FillRandom(image.get(), seed);
    return image;
}

// Pixels drawn from a few colours, so that counts tie and blocks repeat.
ImagePtr FewColourImage(int w, int h, int bitCount, int colours, uint32_t seed) {
    // The palette is drawn before the pixels from the same generator, so the five arguments fix
    // the whole picture. At least one colour is needed, because the pixel loop takes a remainder
    // by the palette size. A single colour gives a flat picture.
    ImagePtr image = NewImage(w, h, bitCount);
    std::mt19937 rng(seed);
    std::vector<Bgra> palette;
    for (int i = 0; i < colours; ++i)
        palette.push_back({uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())});
    const int bpp = bitCount / 8;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bgra c = palette[rng() % palette.size()];
            uint8_t* p = PixelAt(image.get(), x, y);
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            // A 24-bit pixel has only three bytes, so a fourth write would land on the blue of the
            // next pixel or past the last one in the row.
            if (bpp == 4) p[3] = c.a;
        }
    return image;
}

// Runs a filter both ways the library can: through the virtual per-pixel
// operation, and through the driver that hands the filter whole rows.
template <class Filter, class... Args>
ImagePtr RunVirtual(DibImage* source, Args... args) {
    // Filters write in place, so the run works on a clone. The source stays as it was and can feed
    // the other path and the reference.
    ImagePtr image = CloneImage(source);
    Filter filter(args...);
    kelto::RunPixelFilter(*image, filter);
    return image;
}
template <class Filter, class... Args>
ImagePtr RunRows(DibImage* source, Args... args) {
    ImagePtr image = CloneImage(source);
    Filter filter(args...);
    kelto::RunPixelFilterAs(*image, filter);
    return image;
}

// ------------------------------------------------------------------ emboss

TEST(Emboss, WorkedPairs) {
    struct Case {
        Bgra left, right;
        int depth;
        uint8_t expected;
    };
    // The grey is 128 + (left sum - right sum) / 3 * depth, clamped to 0 ... 255, with the
    // division done first. For 40 against 30 the sums are 120 and 90, so 30 / 3 = 10 gives 138 at
    // depth 1 and 118 at depth -1. Multiplying first would turn the 1000 row into 128 + 333. The
    // last two rows go far below 0 and must clamp to 0, not wrap to a bright value.
    const Case cases[] = {
        {{255, 255, 255, 7}, {0, 0, 0, 7}, 1, 255},
        {{0, 0, 0, 7}, {255, 255, 255, 7}, 1, 0},
        {{40, 40, 40, 7}, {30, 30, 30, 7}, 1, 138},  // channel sums differ by 30
        {{40, 40, 40, 7}, {30, 30, 30, 7}, -1, 118},
        {{1, 0, 0, 7}, {0, 0, 0, 7}, 1000, 128},      // 1 / 3 truncates to 0
        {{0, 0, 0, 7}, {2, 0, 0, 7}, 5, 128},         // -2 / 3 truncates toward 0
        {{0, 0, 0, 7}, {3, 0, 0, 7}, INT_MAX, 0},
        {{3, 0, 0, 7}, {0, 0, 0, 7}, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        ImagePtr image = NewImage(2, 1, 32);
        SetBgra(image.get(), 0, 0, c.left);
        SetBgra(image.get(), 1, 0, c.right);
        ImagePtr byPixel = RunVirtual<FCPixelEmboss>(image.get(), c.depth);
        ImagePtr byRow = RunRows<FCPixelEmboss>(image.get(), c.depth);
        // Both outputs meet the same numbers, so an error common to the two paths still shows.
        for (DibImage* out : {byPixel.get(), byRow.get()}) {
            EXPECT_EQ(GetBgra(out, 0, 0), (Bgra{c.expected, c.expected, c.expected, 7}))
                << "depth " << c.depth;
            // The last pixel of a row has no right neighbour and is expected to be mid grey at
            // every depth. Alpha 7 stays in both pixels.
            EXPECT_EQ(GetBgra(out, 1, 0), (Bgra{128, 128, 128, 7}));
        }
    }
}

TEST(Emboss, FlatImageIsMidGreyAndRowsMatchPixels) {
    ImagePtr flat = NewImage(7, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) std::fill_n(PixelAt(flat.get(), x, y), 3, uint8_t(77));
    // Equal neighbours differ by 0, so even a depth of 9 leaves 128 everywhere, the last column
    // included.
    ImagePtr out = RunRows<FCPixelEmboss>(flat.get(), 9);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelAt(out.get(), x, y)[1], 128);

    // Here the two paths are only compared with each other; the worked pairs above pin down the
    // values themselves.
    ImagePtr random = RandomImage(33, 9, 24, 3);
    ExpectSameBytes(RunRows<FCPixelEmboss>(random.get(), 3).get(),
                    RunVirtual<FCPixelEmboss>(random.get(), 3).get());
}

// ---------------------------------------------------------------- mosaic

// Each pixel takes the alpha-weighted colour and plain mean alpha of its block.
ImagePtr ReferenceMosaic(DibImage* source, int n) {
    // The clone supplies only the size and depth, since every pixel is overwritten. The source
    // must be 32-bit, as the fourth byte is read as alpha, and n must be at least 1.
    ImagePtr out = CloneImage(source);
    const int w = DIGetWidth(source), h = DIGetHeight(source);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Integer division rounds down to the block's corner: with n = 3, x = 7 gives 7 / 3 *
            // 3 = 6. Blocks are anchored at (0, 0), and the loops below cut them off at the right
            // and bottom edges.
            const int bx = x / n * n, by = y / n * n;
            // The sums are 64-bit because one product can reach 255 * 255 = 65025, and 32 unsigned
            // bits hold no more than 66051 of those.
            int64_t s[3] = {0, 0, 0}, sa = 0, count = 0;
            for (int j = by; j < std::min(by + n, h); ++j)
                for (int i = bx; i < std::min(bx + n, w); ++i) {
                    const uint8_t* p = PixelAt(source, i, j);
                    for (int c = 0; c < 3; ++c) s[c] += p[c] * p[3];
                    sa += p[3];
                    ++count;
                }
            // A block with no alpha at all has no weight to divide by and becomes black. The count
            // is never 0, because the block holds at least the pixel itself. Both means truncate
            // and cannot exceed 255, so the casts lose nothing.
            SetBgra(out.get(), x, y,
                    {uint8_t(sa ? s[0] / sa : 0), uint8_t(sa ? s[1] / sa : 0),
                     uint8_t(sa ? s[2] / sa : 0), uint8_t(sa / count)});
        }
    return out;
}

TEST(Mosaic, MatchesReferenceOnRandomImages) {
    // Size 1 makes each pixel its own block and 300 covers the whole 37 x 23 picture with one. The
    // sizes between leave cut blocks at both edges: 16 leaves 5 columns and 7 rows.
    const int sizes[] = {1, 2, 3, 5, 16, 300};
    for (int n : sizes) {
        SCOPED_TRACE(n);
        ImagePtr source = RandomImage(37, 23, 32, uint32_t(n));
        ImagePtr expected = ReferenceMosaic(source.get(), n);
        ExpectSameBytes(RunVirtual<FCPixelMosaic>(source.get(), n).get(), expected.get());
        ExpectSameBytes(RunRows<FCPixelMosaic>(source.get(), n).get(), expected.get());
    }
}

TEST(Mosaic, BlocksOfMoreThan66051BrightPixelsDoNotWrapTheSums) {
    // One 260 x 260 block: 67600 * 255 * 255 exceeds 32 bits.
    ImagePtr source = NewImage(260, 260, 32);
    // One opaque colour averages to itself, so the output must equal the source. The blue sum is
    // 67600 * 65025 = 4395690000; wrapped to 32 bits it would be 100722704, and dividing by the
    // alpha sum 17238000 would give 5 in place of 255.
    FillBgra(source.get(), {255, 254, 1, 255});
    ImagePtr out = RunRows<FCPixelMosaic>(source.get(), 300);
    EXPECT_TRUE(SamePixels(out.get(), source.get()));
}

TEST(Mosaic, BlockSizeOneClearsOnlyTransparentPixels) {
    ImagePtr source = NewImage(2, 1, 32);
    SetBgra(source.get(), 0, 0, {10, 20, 30, 1});
    SetBgra(source.get(), 1, 0, {10, 20, 30, 0});
    // With alpha 1 the colour survives its weighting, as 10 * 1 / 1 = 10. With alpha 0 the weight
    // is 0, so the hidden colour is lost even though the block holds one pixel.
    ImagePtr out = RunRows<FCPixelMosaic>(source.get(), 1);
    EXPECT_EQ(GetBgra(out.get(), 0, 0), (Bgra{10, 20, 30, 1}));
    EXPECT_EQ(GetBgra(out.get(), 1, 0), (Bgra{0, 0, 0, 0}));
}

TEST(Mosaic, EdgeBlocksOfAThreeByThreeImage) {
    // Blocks 2 x 2 at (0, 0), 1 x 2 at (2, 0), 2 x 1 at (0, 2), 1 x 1 at (2, 2).
    ImagePtr source = NewImage(3, 3, 32);
    // The table is indexed by row first, as px[y][x].
    const Bgra px[3][3] = {{{0, 0, 0, 255}, {100, 0, 0, 255}, {7, 8, 9, 100}},
                           {{0, 0, 0, 255}, {100, 0, 0, 255}, {17, 18, 19, 50}},
                           {{40, 0, 0, 10}, {20, 0, 0, 30}, {1, 2, 3, 4}}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) SetBgra(source.get(), x, y, px[y][x]);
    ImagePtr out = RunRows<FCPixelMosaic>(source.get(), 2);
    // All four alphas are equal, so the weights cancel: (0 + 100 + 0 + 100) / 4 = 50.
    const Bgra topLeft{50, 0, 0, 255};
    // Blue is (700 + 850) / 150 = 10 after truncation, where an unweighted mean would give 12.
    // Alpha is the plain mean (100 + 50) / 2 = 75.
    const Bgra topRight{uint8_t((7 * 100 + 17 * 50) / 150), uint8_t((8 * 100 + 18 * 50) / 150),
                        uint8_t((9 * 100 + 19 * 50) / 150), 75};
    // The weighted blue is (400 + 600) / 40 = 25, against 30 without weights, and alpha is (10 +
    // 30) / 2 = 20.
    const Bgra bottomLeft{uint8_t((40 * 10 + 20 * 30) / 40), 0, 0, 20};
    const Bgra expected[3][3] = {{topLeft, topLeft, topRight},
                                 {topLeft, topLeft, topRight},
                                 {bottomLeft, bottomLeft, {1, 2, 3, 4}}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(GetBgra(out.get(), x, y), expected[y][x]) << x << "," << y;
}

// Mosaic needs the alpha channel for its weights, so a 24-bit picture is left unchanged, and so is
// any picture when the size is 0 or negative.
TEST(Mosaic, RefusesOtherDepthsAndSizesBelowOne) {
    ImagePtr rgb = RandomImage(6, 6, 24, 5);
    EXPECT_TRUE(SamePixels(RunRows<FCPixelMosaic>(rgb.get(), 2).get(), rgb.get()));
    ImagePtr argb = RandomImage(6, 6, 32, 6);
    EXPECT_TRUE(SamePixels(RunRows<FCPixelMosaic>(argb.get(), -3).get(), argb.get()));
    EXPECT_TRUE(SamePixels(RunVirtual<FCPixelMosaic>(argb.get(), 0).get(), argb.get()));
}

// -------------------------------------------------------------- oil paint

// The direct visit: counts per grey level of the enlarged grey copy, the
// chosen pixel where the running maximum was last raised.
ImagePtr ReferenceOilPaint(DibImage* source, int radius) {
    // Radii below 1 count as 1, so the smallest window is 3 x 3.
    const int r = std::max(radius, 1), window = 2 * r + 1;
    kelto::FCObjImage enlarged(*source);
    // After r pixels are added on each side, source pixel (x, y) lies at (x + r, y + r). The
    // window around it therefore starts at (x, y) in enlarged coordinates and never leaves the
    // enlarged picture.
    EXPECT_TRUE(enlarged.ExpandWithMargins(true, r, r, r, r));
    // The grey version is made from a copy, because the chosen pixel's colour is still read from
    // the enlarged picture further down.
    kelto::FCObjImage grey(static_cast<const DibImage&>(enlarged));
    EXPECT_EQ(kelto::ConvertToGray8(&grey), 1);
    ImagePtr out = CloneImage(source);
    for (int y = 0; y < DIGetHeight(source); ++y)
        for (int x = 0; x < DIGetWidth(source); ++x) {
            int counts[256] = {}, best = 0, cx = 0, cy = 0;
            for (int j = 0; j < window; ++j)
                for (int i = 0; i < window; ++i) {
                    const int c = ++counts[*grey.PixelAddress(x + i, y + j)];
                    // The strict comparison lets the level that reaches a count first win a tie.
                    // For grey levels A, B, B, A in visiting order, the maximum rises at the first
                    // A and at the second B, and the last A only equals it, so the second B is
                    // chosen. The first pixel visited always raises the maximum from 0, so a
                    // position is always set.
                    if (c > best) {
                        best = c;
                        cx = x + i;
                        cy = y + j;
                    }
                }
            // Only three bytes are copied, so a 32-bit picture keeps its own alpha from the clone.
            std::copy_n(enlarged.PixelAddress(cx, cy), 3, PixelAt(out.get(), x, y));
        }
    return out;
}

TEST(OilPaint, SlidingCountsChooseWhatTheDirectVisitChooses) {
    // The sizes include pictures one pixel wide or high, where much of the window lies in the
    // margins, and the radius 0 case must behave as radius 1.
    struct Case {
        int w, h, bitCount, colours, radius;
    };
    // Few colours make ties common; many make them rare; both rules matter.
    const Case cases[] = {{29, 17, 32, 3, 1},   {29, 17, 32, 4, 2},   {31, 19, 24, 6, 3},
                          {25, 21, 32, 256, 2}, {40, 12, 24, 2, 10},  {9, 30, 32, 5, 4},
                          {1, 9, 32, 3, 2},     {12, 1, 24, 3, 1},    {13, 11, 32, 12, 0},
                          // A window too large to track counts of counts.
                          {3, 2, 32, 4, 520}};
    uint32_t seed = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "@" << c.bitCount << " colours "
                                        << c.colours << " radius " << c.radius);
        ImagePtr source = FewColourImage(c.w, c.h, c.bitCount, c.colours, seed++);
        ImagePtr expected = ReferenceOilPaint(source.get(), c.radius);
        ExpectSameBytes(RunRows<FCPixelOilPaint>(source.get(), c.radius).get(), expected.get());
        ExpectSameBytes(RunVirtual<FCPixelOilPaint>(source.get(), c.radius).get(),
                        expected.get());
    }
}

// Every kernel level, the plain loops first, against the direct visit: random
// pictures of both depths with many grey levels or few (ties everywhere),
// widths on either side of the eight bytes a small window reads from each
// row, over the whole picture and over a sub-rectangle, whose pixels outside
// must stay as they were.
TEST(OilPaint, EveryKernelLevelChoosesWhatTheDirectVisitChooses) {
    // The plain loops are added by hand, ahead of the levels that FastKernelLevels supplies.
    std::vector<kelto::KernelLevel> levels{kelto::KernelLevel::Plain};
    for (kelto::KernelLevel level : FastKernelLevels()) levels.push_back(level);
    uint32_t seed = 120;
    for (const int radius : {1, 2, 3, 4, 8}) {
        for (const int bits : {24, 32}) {
            for (const int width : {1, 2, 6, 9, 13, 23, 101}) {
                for (const int colours : {3, 0}) {  // 0: every pixel random
                    const int height = 7;
                    // A colour count of 0 cannot go to FewColourImage, which would take a
                    // remainder by an empty palette, so it selects a fully random picture.
                    ImagePtr source = colours ? FewColourImage(width, height, bits, colours, seed)
                                              : RandomImage(width, height, bits, seed);
                    ++seed;
                    // The reference does not depend on the kernel level, so one slow run serves
                    // every level below.
                    const ImagePtr whole = ReferenceOilPaint(source.get(), radius);
                    // Right and bottom are exclusive. Width 13 gives columns 4 ... 9 and rows 2
                    // ... 5; even width 1 leaves column 0, so the rectangle is never empty.
                    const RECT part{width / 3, 2, width - width / 4, 6};
                    // The expected picture is the source with only the rectangle taken from the
                    // whole-picture result. Windows near the rectangle's border must therefore
                    // still count the picture's pixels outside it, not treat the border as the
                    // picture's edge.
                    ImagePtr inPart = CloneImage(source.get());
                    for (int y = part.top; y < part.bottom; ++y)
                        for (int x = part.left; x < part.right; ++x)
                            std::copy_n(PixelAt(whole.get(), x, y), bits / 8,
                                        PixelAt(inPart.get(), x, y));
                    for (const kelto::KernelLevel level : levels) {
                        SCOPED_TRACE(testing::Message()
                                     << width << "x" << height << "@" << bits << " colours "
                                     << colours << " radius " << radius << ", "
                                     << KernelLevelName(level));
                        // The call must report the level asked for; otherwise the comparisons
                        // would test another kernel under this one's name.
                        ASSERT_EQ(kelto::UseKernelLevel(level), level);
                        ExpectSameBytes(RunRows<FCPixelOilPaint>(source.get(), radius).get(),
                                        whole.get());
                        ImagePtr image = CloneImage(source.get());
                        FCPixelOilPaint filter(radius);
                        // The filter's region member takes ownership of the rectangle, so a fresh
                        // one is allocated for each run.
                        filter.region.reset(new RECT(part));
                        kelto::RunPixelFilterAs(*image, filter);
                        ExpectSameBytes(image.get(), inPart.get());
                    }
                    // The chosen level outlasts the loop, so the best one is put back before the
                    // next picture and before later tests.
                    kelto::UseKernelLevel(kelto::BestKernelLevel());
                }
            }
        }
    }
}

TEST(OilPaint, SmallRadiiUseThreeByThreeAndFlatImagesStay) {
    ImagePtr source = FewColourImage(14, 10, 32, 4, 77);
    ImagePtr r0 = RunRows<FCPixelOilPaint>(source.get(), 0);
    ImagePtr r1 = RunRows<FCPixelOilPaint>(source.get(), 1);
    ImagePtr r2 = RunRows<FCPixelOilPaint>(source.get(), 2);
    EXPECT_TRUE(SamePixels(r0.get(), r1.get()));
    // This guards the equality above: a filter that ignored its radius would pass that check but
    // fail here.
    EXPECT_FALSE(SamePixels(r1.get(), r2.get()));

    // At radius 3 a corner window holds 4 x 4 = 16 picture pixels and 33 margin pixels. The
    // picture can stay flat there only if the margins carry its colour too.
    ImagePtr flat = FewColourImage(8, 8, 24, 1, 78);
    EXPECT_TRUE(SamePixels(RunRows<FCPixelOilPaint>(flat.get(), 3).get(), flat.get()));
}

TEST(OilPaint, AlphaIsKept) {
    ImagePtr source = FewColourImage(10, 10, 32, 5, 79);
    ImagePtr out = RunRows<FCPixelOilPaint>(source.get(), 2);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(PixelAt(out.get(), x, y)[3], PixelAt(source.get(), x, y)[3]);
}

TEST(OilPaint, RadiusTooLargeForMarginsFailsWithoutWriting) {
    ImagePtr source = RandomImage(4, 4, 32, 80);
    ImagePtr image = CloneImage(source.get());
    // The filter is built here instead of through RunRows, because Failed() has to be asked of the
    // object that ran.
    FCPixelOilPaint filter(INT_MAX);
    kelto::RunPixelFilterAs(*image, filter);
    EXPECT_TRUE(filter.Failed());
    EXPECT_TRUE(SamePixels(image.get(), source.get()));
}

// ----------------------------------------------------------------- splash

// The draws as the filter makes them: two per pixel, rows from the top.
ImagePtr ReferenceSplash(DibImage* source, int spreadValue, unsigned seed) {
    // Spreads below 3 count as 3. Half is rounded down, so an even spread reaches one pixel
    // further left and up than right and down: 4 gives offsets -2 ... 1.
    const int spread = std::max(spreadValue, 3), half = spread / 2;
    const int w = DIGetWidth(source), h = DIGetHeight(source), bpp = DIGetBitCount(source) / 8;
    ImagePtr out = CloneImage(source);
    std::srand(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The first draw is for x and the second for y. Separate declarators are evaluated in
            // order, so this pairing is fixed; swapping the two would change every picture.
            const int r1 = std::rand(), r2 = std::rand();
            // Positions beyond the edge are clamped to it: at x = 0 with spread 4, a draw of
            // remainder 0 gives -2 and reads column 0.
            const int sx = std::clamp(x + r1 % spread - half, 0, w - 1);
            const int sy = std::clamp(y + r2 % spread - half, 0, h - 1);
            std::copy_n(PixelAt(source, sx, sy), bpp, PixelAt(out.get(), x, y));
        }
    return out;
}

TEST(Splash, CopiesFromTheDrawnOffsets) {
    // Spreads 0 and 1 exercise the minimum, and 60 is larger than the 19 x 13 picture, so many
    // positions are clamped.
    const int spreads[] = {0, 1, 3, 4, 9, 60};
    for (int spread : spreads) {
        SCOPED_TRACE(spread);
        ImagePtr source = RandomImage(19, 13, spread % 2 ? 24 : 32, uint32_t(spread + 1));
        ImagePtr expected = ReferenceSplash(source.get(), spread, 1234u + unsigned(spread));
        // The reference has used up draws from the shared generator, so it is seeded again for the
        // filter to see the same sequence.
        std::srand(1234u + unsigned(spread));
        ExpectSameBytes(RunRows<FCPixelSplash>(source.get(), spread).get(), expected.get());
    }
}

TEST(Splash, OffsetsStayWithinHalfTheSpread) {
    // A picture whose pixels name their own position shows every offset used.
    ImagePtr source = NewImage(40, 40, 32);
    // Blue holds the column and green the row, so output minus position is the offset that was
    // used.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) SetBgra(source.get(), x, y, {uint8_t(x), uint8_t(y), 0, 0});
    struct Case {
        int spread, lowest, highest;
    };
    // Spread 2 is raised to 3 and must give the same range as 3, while 4 shows the lopsided even
    // case.
    for (const Case c : {Case{2, -1, 1}, Case{3, -1, 1}, Case{4, -2, 1}}) {
        ImagePtr out = RunRows<FCPixelSplash>(source.get(), c.spread);
        int lo = 99, hi = -99;
        // Staying 5 pixels from the edges keeps clamping from shortening an offset. The 900 pixels
        // inspected make 1800 draws, enough for both extremes to turn up.
        for (int y = 5; y < 35; ++y)
            for (int x = 5; x < 35; ++x) {
                const Bgra p = GetBgra(out.get(), x, y);
                lo = std::min({lo, p.b - x, p.g - y});
                hi = std::max({hi, p.b - x, p.g - y});
            }
        EXPECT_EQ(lo, c.lowest) << c.spread;
        EXPECT_EQ(hi, c.highest) << c.spread;
    }
}

TEST(Splash, TwoDrawsPerPixelAndFlatImagesStay) {
    ImagePtr flat = NewImage(5, 3, 24);
    std::srand(99);
    ImagePtr out = RunRows<FCPixelSplash>(flat.get(), 7);
    EXPECT_TRUE(SamePixels(out.get(), flat.get()));
    // The filter should have used 2 * 5 * 3 = 30 draws, so this is the 31st of the sequence.
    // Replaying 30 draws from the same seed must lead to the same number; a skipped or extra draw
    // would show as a difference.
    const int next = std::rand();
    std::srand(99);
    for (int i = 0; i < 2 * 5 * 3; ++i) std::rand();
    EXPECT_EQ(next, std::rand());
}

// ------------------------------------------------------------------- grid

TEST(Grid3D, SizeThreeLowersOnlyTheCentresOfTheCells) {
    ImagePtr source = NewImage(6, 6, 32);
    FillBgra(source.get(), {100, 5, 200, 9});
    ImagePtr out = RunRows<FCPixel3DGrid>(source.get(), 3, 10);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            // In a cell of three, only the middle column and row are off the grid lines. That
            // pixel meets all four rules of the reference below, and the first one, which lowers,
            // wins. Depth 10 turns 100, 5, 200 into 90, 0, 190, with green clamped at 0.
            const bool centre = x % 3 == 1 && y % 3 == 1;
            EXPECT_EQ(GetBgra(out.get(), x, y),
                      centre ? (Bgra{90, 0, 190, 9}) : (Bgra{100, 5, 200, 9}))
                << x << "," << y;
        }
}

// The four rules in their order, with truncated remainders.
ImagePtr ReferenceGrid(DibImage* source, int n, int d) {
    ImagePtr out = CloneImage(source);
    for (int y = 0; y < DIGetHeight(source); ++y)
        for (int x = 0; x < DIGetWidth(source); ++x) {
            // The depth is widened before it is negated, because -INT_MIN does not fit in an int.
            const int64_t e64 = d;
            int64_t e = 0;
            // A position is open when it is neither the first nor the last of its cell. With n = 1
            // or 2 no position is open, so the picture stays unchanged. The remainders are only
            // compared with 0, so a negative n acts like its absolute value.
            const bool xOpen = x % n != 0 && (x + 1) % n != 0;
            const bool yOpen = y % n != 0 && (y + 1) % n != 0;
            // The order settles the corners. With n = 7, row 1 of a cell is lowered and row 5
            // raised over columns 1 ... 5; column 1 is then raised and column 5 lowered only in
            // rows 2 ... 4.
            if ((y - 1) % n == 0 && xOpen) e = -e64;
            else if ((y + 2) % n == 0 && xOpen) e = e64;
            else if ((x - 1) % n == 0 && yOpen) e = e64;
            else if ((x + 2) % n == 0 && yOpen) e = -e64;
            else continue;
            uint8_t* p = PixelAt(out.get(), x, y);
            for (int c = 0; c < 3; ++c) p[c] = uint8_t(std::clamp<int64_t>(p[c] + e, 0, 255));
        }
    return out;
}

TEST(Grid3D, MatchesReferenceOnRandomImages) {
    struct Case {
        int n, d;
    };
    for (const Case c : {Case{3, 1}, Case{4, 30}, Case{5, -20}, Case{7, 255}, Case{2, 9},
                         Case{1, 50}, Case{-4, 30}, Case{100, 5}, Case{6, INT_MIN}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.n << " depth " << c.d);
        ImagePtr source = RandomImage(31, 26, c.n % 2 ? 24 : 32, uint32_t(c.n + 1000));
        ImagePtr expected = ReferenceGrid(source.get(), c.n, c.d);
        ExpectSameBytes(RunRows<FCPixel3DGrid>(source.get(), c.n, c.d).get(), expected.get());
        ExpectSameBytes(RunVirtual<FCPixel3DGrid>(source.get(), c.n, c.d).get(), expected.get());
    }
}

// ------------------------------------------------------------------ frame

TEST(SolidFrame, WorkedPixelsOfAHundredSquare) {
    ImagePtr source = NewImage(100, 100, 32);
    FillBgra(source.get(), {1, 2, 3, 4});
    ImagePtr out = RunRows<FCPixelSolidFrame>(source.get(), 10, 2);
    // Band and bevels are expected opaque although the picture's alpha is 4, while pixels inside
    // the frame keep all four of their bytes.
    const Bgra picture{1, 2, 3, 4}, band{192, 192, 192, 255}, light{255, 255, 255, 255},
        dark{128, 128, 128, 255};
    struct Case {
        int x, y;
        Bgra expected;
    };
    const Case cases[] = {
        {50, 50, picture}, {5, 50, band}, {0, 10, light}, {10, 0, light}, {9, 20, dark},
        // Lower-right halves: outer bevel dark, inner bevel light.
        {99, 50, dark}, {50, 98, dark}, {91, 50, light}, {50, 90, light}, {94, 50, band},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetBgra(out.get(), c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST(SolidFrame, RowsMatchPixelsForAnyWidths) {
    struct Case {
        int w, h, bitCount, f, b;
    };
    // The widths include zero, negative values, a frame wider than the picture and both ends of
    // int. Only agreement between the two paths is checked here; the worked pixels above fix the
    // values.
    const Case cases[] = {{40, 30, 32, 10, 2}, {40, 30, 24, 6, 6},     {17, 50, 32, 3, 5},
                          {20, 20, 24, 0, 0},  {20, 20, 32, -5, 3},    {25, 9, 32, 30, 1},
                          {12, 12, 24, INT_MAX, INT_MIN}, {12, 12, 32, INT_MIN, INT_MAX}};
    uint32_t seed = 70;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " F " << c.f << " B " << c.b);
        ImagePtr source = RandomImage(c.w, c.h, c.bitCount, seed++);
        ExpectSameBytes(RunRows<FCPixelSolidFrame>(source.get(), c.f, c.b).get(),
                        RunVirtual<FCPixelSolidFrame>(source.get(), c.f, c.b).get());
    }
}

// ------------------------------------------------------------- requests

ImagePtr ApplyRequest(DibImage* source, int id, int v0, int v3, int v4) {
    // Every field not set below is zero, so a filter that reads some other value of the request
    // sees 0.
    FilterRequest r{};
    r.id = id;
    r.value[0] = v0;
    r.value[3] = v3;
    r.value[4] = v4;
    ImagePtr destination = NewImage();
    EXPECT_EQ(IRImageFitler(destination.get(), source, &r, nullptr, nullptr), 1) << id;
    return destination;
}

TEST(NeighbourhoodRequests, BuildTheFiltersFromTheRequestValues) {
    ImagePtr source = FewColourImage(23, 19, 32, 6, 90);
    ExpectSameBytes(ApplyRequest(source.get(), 305, 4, 0, 0).get(),
                    RunRows<FCPixelEmboss>(source.get(), 4).get());
    // A requested size of 0 is raised to 1 before the filter is built; passed on as it is, the
    // filter would leave the picture unchanged and keep the colour of transparent pixels.
    ExpectSameBytes(ApplyRequest(source.get(), 307, 0, 0, 0).get(),
                    RunRows<FCPixelMosaic>(source.get(), 1).get());
    ExpectSameBytes(ApplyRequest(source.get(), 307, 5, 0, 0).get(),
                    RunRows<FCPixelMosaic>(source.get(), 5).get());
    ExpectSameBytes(ApplyRequest(source.get(), 308, 2, 0, 0).get(),
                    RunRows<FCPixelOilPaint>(source.get(), 2).get());
    // Zeros become size 3 and depth 1, the smallest the request builds here.
    ExpectSameBytes(ApplyRequest(source.get(), 309, 0, 0, 0).get(),
                    RunRows<FCPixel3DGrid>(source.get(), 3, 1).get());
    // Size and depth come from values 3 and 4; the 9 in value 0 must have no effect.
    ExpectSameBytes(ApplyRequest(source.get(), 309, 9, 5, 7).get(),
                    RunRows<FCPixel3DGrid>(source.get(), 5, 7).get());
    ExpectSameBytes(ApplyRequest(source.get(), 322, 0, 6, 2).get(),
                    RunRows<FCPixelSolidFrame>(source.get(), 6, 2).get());
    // Splash draws from the shared generator, so it is seeded before each of the two runs to make
    // them comparable.
    std::srand(5);
    ImagePtr splashed = ApplyRequest(source.get(), 306, 8, 0, 0);
    std::srand(5);
    ExpectSameBytes(splashed.get(), RunRows<FCPixelSplash>(source.get(), 8).get());

    // A 24-bit mosaic still counts as success: ApplyRequest expects 1, and the destination
    // receives the source unchanged.
    ImagePtr rgb = RandomImage(9, 9, 24, 91);
    EXPECT_TRUE(SamePixels(ApplyRequest(rgb.get(), 307, 3, 0, 0).get(), rgb.get()));
}

// Radii beyond the catalogue's 0 ... 10 cost bounded time and memory: taken
// exactly while the margins and the windows stay within the stated limits,
// refused (0, destination unchanged) beyond them, whatever the picture.
TEST(NeighbourhoodRequests, OilPaintRadiiFarBeyondTheCatalogueAreRefusedUnchanged) {
    // The margin cases sit close to the limit: 1 x 1 at radius 2047 enlarges to 4095 x 4095 =
    // 16769025 pixels and is taken, while 3 x 2 at the same radius enlarges to 4097 x 4096 =
    // 16781312 and is refused. For the windows, 1000000 * 81 * 81 is 6561000000 visits, and 260 *
    // 3083 * 3083 is 2471271140.
    struct Case {
        int w, h, radius, expected;
    };
    // Margins: a 1 x 1 picture takes radius 2047 (4095^2 pixels) and no more;
    // windows: 1000 x 1000 pixels of 81^2 exceed 2^32 visits, and 20 x 13
    // pixels of 3083^2, visited one by one, exceed 2^28.
    const Case cases[] = {{1, 1, 10000, 0},  {300, 300, 3000, 0},  {1, 1, INT_MAX, 0},
                          {9, 7, 40, 1},     {1, 1, 2047, 1},      {1, 1, 2048, 0},
                          {3, 2, 2047, 0},   {1000, 1000, 40, 0},  {60, 40, 10, 1},
                          {20, 13, 1541, 0}, {2, 2, 1000, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " radius " << c.radius);
        ImagePtr source = FewColourImage(c.w, c.h, 32, 5, 92);
        // The destination starts with a size no source in the table has and contents of its own,
        // so any write by a refused request shows.
        ImagePtr destination = RandomImage(4, 3, 32, 93);
        ImagePtr before = CloneImage(destination.get());
        FilterRequest r{};
        r.id = 308;
        r.value[0] = c.radius;
        ASSERT_EQ(IRImageFitler(destination.get(), source.get(), &r, nullptr, nullptr), c.expected);
        if (c.expected == 0) {
            EXPECT_EQ(DIGetWidth(destination.get()), 4);
            EXPECT_TRUE(SamePixels(destination.get(), before.get()));
        } else if (c.w * c.h < 100) {
            // The reference visits every window pixel by pixel, so only small pictures are
            // compared in full. For 60 x 40, only the return value is checked.
            ExpectSameBytes(destination.get(), ReferenceOilPaint(source.get(), c.radius).get());
        }
    }
}

}  // namespace
