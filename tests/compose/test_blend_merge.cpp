/*
 * Checks blending and merging of 32-bit images in three stages: one-pixel cases worked by hand,
 * random images against the formulas written out plainly, and then the edges of the calls. Blend
 * and Merge wrap single calls for the hand-worked cases, while ReferenceBlend and ReferenceMerge
 * compute the expected pixels for the random ones. The edge tests cover clipping, extreme
 * integers, one image as both source and destination, and refused arguments.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "TestImages.h"

namespace {

// One-pixel images make the worked examples read as they are written.
ImagePtr Pixel(Bgra c) {
    ImagePtr image = NewImage(1, 1, 32);
    SetBgra(image.get(), 0, 0, c);
    return image;
}

// Width and height of -1 cover the whole image here, so the single pixel is drawn.
Bgra Blend(Bgra src, Bgra dst, int opacity) {
    ImagePtr s = Pixel(src), d = Pixel(dst);
    EXPECT_EQ(DIAlphaBlend(d.get(), s.get(), 0, 0, -1, -1, 0, 0, opacity), 1);
    return GetBgra(d.get(), 0, 0);
}

// Goes through DIAlphaBlendEx, while the random test calls DIMergeImage; both are held to the same
// arithmetic.
Bgra Merge(Bgra src, Bgra dst, int srcOpacity, int dstOpacity) {
    ImagePtr s = Pixel(src), d = Pixel(dst);
    EXPECT_EQ(DIAlphaBlendEx(d.get(), s.get(), 0, 0, -1, -1, 0, 0, srcOpacity, dstOpacity), 1);
    return GetBgra(d.get(), 0, 0);
}

TEST(Blend, WorkedExamples) {
    // Weight 255 * 50 / 100 = 127, so blue is 200 * 127 / 255 = 99 after truncation. The
    // destination keeps its own alpha, 17.
    EXPECT_EQ(Blend({200, 100, 0, 255}, {0, 0, 0, 17}, 50), (Bgra{99, 49, 0, 17}));
    EXPECT_EQ(Blend({0, 0, 0, 128}, {255, 255, 255, 255}, 100), (Bgra{127, 127, 127, 255}));
    EXPECT_EQ(Blend({9, 9, 9, 0}, {40, 50, 60, 70}, 100), (Bgra{40, 50, 60, 70}));
    EXPECT_EQ(Blend({9, 9, 9, 255}, {40, 50, 60, 70}, 0), (Bgra{40, 50, 60, 70}));
}

TEST(Merge, WorkedExamples) {
    // Traced for alphas 100 and 100 at full opacity: wSrc 100, kDst 100, wDst 100 - 39 = 61, sum
    // 161. Blue is 20000 / 161 = 124 and red 15555 / 161 = 96. Alpha is 100 + 60 = 160, one less
    // than the sum, because the two truncate separately.
    struct Case {
        Bgra src, dst;
        int so, dop;
        Bgra expected;
    } cases[] = {
        {{200, 100, 0, 255}, {0, 0, 255, 255}, 100, 100, {200, 100, 0, 255}},
        {{200, 100, 0, 128}, {0, 0, 255, 255}, 100, 100, {100, 50, 127, 255}},
        {{200, 100, 0, 128}, {0, 0, 0, 0}, 100, 100, {200, 100, 0, 128}},
        {{1, 2, 3, 0}, {40, 50, 60, 200}, 100, 100, {40, 50, 60, 200}},
        {{1, 2, 3, 0}, {40, 50, 60, 0}, 100, 100, {0, 0, 0, 0}},
        {{1, 2, 3, 99}, {40, 50, 60, 200}, 0, 0, {0, 0, 0, 0}},
        {{200, 100, 0, 255}, {0, 0, 255, 255}, 50, 100, {99, 49, 128, 255}},
        {{200, 100, 0, 100}, {0, 0, 255, 100}, 100, 100, {124, 62, 96, 160}},
        // The first pixel of a call whose alphas are both 255, at opacities
        // other than 100: wSrc 127, kDst 153, wDst 77, aOut 203, sum 204.
        {{200, 100, 0, 255}, {0, 0, 255, 255}, 50, 60, {124, 62, 96, 203}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Merge(c.src, c.dst, c.so, c.dop), c.expected) << c.src << " over " << c.dst;
}

// Straight from the formulas, one pixel at a time, in 64 bits.
Bgra ReferenceMerge(Bgra s, Bgra d, int64_t so, int64_t dop) {
    // Every division truncates at its own step, so rearranging or combining them would change
    // results by one.
    const int64_t wSrc = s.a * so / 100, kDst = d.a * dop / 100;
    const int64_t wDst = kDst - kDst * wSrc / 255;
    const int64_t aOut = wSrc + (255 - wSrc) * kDst / 255;
    const int64_t sum = wDst + wSrc;
    // With no weight left there is nothing to divide by, and the pixel becomes all zero, even if
    // the destination had colour.
    if (sum == 0) return {0, 0, 0, 0};
    auto ch = [&](uint8_t sc, uint8_t dc) { return uint8_t((sc * wSrc + dc * wDst) / sum); };
    return {ch(s.b, d.b), ch(s.g, d.g), ch(s.r, d.r), uint8_t(aOut)};
}

// Opacities outside 0..100 are not clamped: at 150 an alpha of 255 gives k = 382, and a channel
// going from 255 towards 0 comes to -127, which the cast wraps to 129.
Bgra ReferenceBlend(Bgra s, Bgra d, int64_t opacity) {
    const int64_t k = s.a * opacity / 100;
    auto ch = [&](uint8_t sc, uint8_t dc) { return uint8_t((sc * k + dc * (255 - k)) / 255); };
    return {ch(s.b, d.b), ch(s.g, d.g), ch(s.r, d.r), d.a};
}

class RandomImages : public testing::TestWithParam<int> {};

// The fast kernels against the plain formulas, on random images and
// opacities inside and outside 0..100.
TEST_P(RandomImages, KernelsMatchTheFormulas) {
    const int opacity = GetParam();
    ImagePtr src = NewImage(37, 11, 32), dst = NewImage(37, 11, 32);
    FillRandom(src.get(), 1 + opacity);
    FillRandom(dst.get(), 2 + opacity);
    // Runs of equal alpha exercise the weight cache.
    for (int x = 5; x < 20; ++x) {
        PixelAt(src.get(), x, 3)[3] = 77;
        PixelAt(dst.get(), x, 3)[3] = 200;
    }
    // Every fifth pixel fully opaque or fully transparent, for the opaque paths.
    for (int x = 0; x < 37; x += 5) {
        PixelAt(src.get(), x, 1)[3] = 255;
        PixelAt(src.get(), x, 2)[3] = 0;
        // The last x is 35, so x + 1 ends at column 36, still inside the row.
        PixelAt(dst.get(), x + 1, 2)[3] = 0;
    }
    // Cloned after the alpha edits; dst itself stays untouched because the loop below reads it as
    // the original destination.
    ImagePtr blended = CloneImage(dst.get()), merged = CloneImage(dst.get());
    ImagePtr full = CloneImage(dst.get());
    // The opacities of the other merge add up to 100, so they can never both be 100; that pair
    // needs this call of its own.
    ASSERT_EQ(DIMergeImage(full.get(), src.get(), 0, 0, -1, -1, 0, 0, 100, 100), 1);
    ASSERT_EQ(DIAlphaBlend(blended.get(), src.get(), 0, 0, -1, -1, 0, 0, opacity), 1);
    ASSERT_EQ(DIMergeImage(merged.get(), src.get(), 0, 0, -1, -1, 0, 0, opacity, 100 - opacity), 1);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x) {
            const Bgra s = GetBgra(src.get(), x, y), d = GetBgra(dst.get(), x, y);
            ASSERT_EQ(GetBgra(blended.get(), x, y), ReferenceBlend(s, d, opacity)) << x << "," << y;
            ASSERT_EQ(GetBgra(merged.get(), x, y), ReferenceMerge(s, d, opacity, 100 - opacity))
                << x << "," << y;
            ASSERT_EQ(GetBgra(full.get(), x, y), ReferenceMerge(s, d, 100, 100)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Opacities, RandomImages, testing::Values(0, 1, 37, 50, 99, 100, 150, -40, 5000));

TEST(Blend, ClipsNegativeDestinationOffsetsAndRefusesNegativeSource) {
    ImagePtr src = NewImage(8, 8, 32), dst = NewImage(8, 8, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) SetBgra(src.get(), x, y, {uint8_t(x), uint8_t(y), 0, 255});
    // The clipped offset moves the source start as well: destination 0,0 receives source 3,2, and
    // column 4 receives source column 7, the last.
    ASSERT_EQ(DIAlphaBlend(dst.get(), src.get(), -3, -2, -1, -1, 0, 0, 100), 1);
    EXPECT_EQ(GetBgra(dst.get(), 0, 0), (Bgra{3, 2, 0, 0}));
    EXPECT_EQ(GetBgra(dst.get(), 4, 5), (Bgra{7, 7, 0, 0}));
    EXPECT_EQ(GetBgra(dst.get(), 5, 0), (Bgra{0, 0, 0, 0}));  // beyond the source's right edge

    ImagePtr before = CloneImage(dst.get());
    // A negative source offset fails with 0, whereas a destination offset past the edge succeeds
    // and draws nothing. Neither may change a pixel.
    EXPECT_EQ(DIAlphaBlend(dst.get(), src.get(), 0, 0, -1, -1, -1, 0, 100), 0);
    EXPECT_EQ(DIAlphaBlend(dst.get(), src.get(), 100, 0, -1, -1, 0, 0, 100), 1);
    EXPECT_TRUE(SamePixels(dst.get(), before.get()));
}

TEST(Merge, ExtremeArgumentsNeitherOverflowNorWriteOutside) {
    ImagePtr src = NewImage(4, 4, 32), dst = NewImage(4, 4, 32);
    FillRandom(src.get(), 3);
    FillRandom(dst.get(), 4);
    ImagePtr before = CloneImage(dst.get());
    const int extremes[] = {INT_MIN, INT_MIN + 1, -2, INT_MAX - 1, INT_MAX};
    for (int a : extremes)
        for (int b : extremes) {
            // Merging accepts negative source offsets here; the blend below gets 0, 0 because it
            // would refuse them.
            EXPECT_EQ(DIMergeImage(dst.get(), src.get(), a, b, a, b, a, b, 100, 100), 1);
            EXPECT_EQ(DIAlphaBlend(dst.get(), src.get(), a, b, a, b, 0, 0, 100), 1);
        }
    // Has to come before the last blend, which is accepted and may change pixels.
    EXPECT_TRUE(SamePixels(dst.get(), before.get()));
    // Opacities whose products would leave 64 bits are refused.
    EXPECT_EQ(DIMergeImage(dst.get(), src.get(), 0, 0, -1, -1, 0, 0, INT_MAX, INT_MAX), 0);
    // Blending has one opacity: k stays near 5.5 billion in size, and 255 times that fits in 64
    // bits. Merging multiplies two such weights, which does not fit.
    EXPECT_EQ(DIAlphaBlend(dst.get(), src.get(), 0, 0, -1, -1, 0, 0, INT_MIN), 1);
}

TEST(Merge, SameImageReadsTheSourceAsItWas) {
    ImagePtr image = NewImage(6, 1, 32);
    for (int x = 0; x < 6; ++x) SetBgra(image.get(), x, 0, {uint8_t(10 * x), 0, 0, 255});
    // Shifts the row right by one onto itself. Copying left to right without preserving the source
    // would spread pixel 0 along the whole row.
    ASSERT_EQ(DIMergeImage(image.get(), image.get(), 1, 0, -1, -1, 0, 0, 100, 100), 1);
    for (int x = 1; x < 6; ++x) EXPECT_EQ(GetBgra(image.get(), x, 0).b, 10 * (x - 1)) << x;
}

TEST(Compose, RefusesNullHandlesAndOtherDepths) {
    ImagePtr a = NewImage(2, 2, 32), b = NewImage(2, 2, 24);
    EXPECT_EQ(DIAlphaBlend(nullptr, a.get(), 0, 0, -1, -1, 0, 0, 100), 0);
    EXPECT_EQ(DIAlphaBlendEx(a.get(), nullptr, 0, 0, -1, -1, 0, 0, 100, 100), 0);
    // The 24-bit image is tried as source and then as destination, since either side alone must
    // cause a refusal.
    EXPECT_EQ(DIMergeImage(a.get(), b.get(), 0, 0, -1, -1, 0, 0, 100, 100), 0);
    EXPECT_EQ(DIAlphaBlend(b.get(), a.get(), 0, 0, -1, -1, 0, 0, 100), 0);
}

}  // namespace
