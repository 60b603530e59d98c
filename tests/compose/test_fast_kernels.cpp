// The SIMD row kernels of compositing against their plain loops, byte for
// byte, on random images with odd widths and rectangles anywhere inside.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "KernelLevels.h"

namespace {

// A transfer rectangle inside both images, of any width from 1 up.
struct Placement {
    int dstX, dstY, width, height, srcX, srcY;
};

Placement RandomPlacement(std::mt19937& rng, int dw, int dh, int sw, int sh) {
    Placement p{};
    p.width = 1 + static_cast<int>(rng() % static_cast<uint32_t>(std::min(dw, sw)));
    p.height = 1 + static_cast<int>(rng() % static_cast<uint32_t>(std::min(dh, sh)));
    p.dstX = static_cast<int>(rng() % static_cast<uint32_t>(dw - p.width + 1));
    p.dstY = static_cast<int>(rng() % static_cast<uint32_t>(dh - p.height + 1));
    p.srcX = static_cast<int>(rng() % static_cast<uint32_t>(sw - p.width + 1));
    p.srcY = static_cast<int>(rng() % static_cast<uint32_t>(sh - p.height + 1));
    return p;
}

std::string Describe(const Placement& p) {
    return "rect " + std::to_string(p.dstX) + "," + std::to_string(p.dstY) + " " +
           std::to_string(p.width) + "x" + std::to_string(p.height) + " from " +
           std::to_string(p.srcX) + "," + std::to_string(p.srcY);
}

using FastCompose = FastKernelTest;

// Widths around the vector lengths (4, 8, 16 pixels) and a longer odd one.
constexpr int kWidths[] = {1, 3, 7, 8, 9, 15, 16, 17, 31, 33, 101};

TEST_F(FastCompose, BlendMatchesPlainAtEveryOpacityWidthAndRectangle) {
    std::mt19937 rng(11);
    for (const int opacity : {0, 1, 37, 50, 99, 100}) {
        for (const int width : kWidths) {
            const Placement p = RandomPlacement(rng, width + 5, 9, width + 3, 7);
            const uint32_t seed = rng();
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr d = RandomKernelImage(width + 5, 9, 32, seed);
                    ImagePtr s = RandomKernelImage(width + 3, 7, 32, seed + 1);
                    EXPECT_EQ(DIAlphaBlend(d.get(), s.get(), p.dstX, p.dstY, p.width, p.height,
                                           p.srcX, p.srcY, opacity),
                              1);
                    return ImageBytes(d.get());
                },
                "blend " + std::to_string(opacity) + " " + Describe(p));
        }
    }
}

TEST_F(FastCompose, MergeMatchesPlainAtEveryOpacityPairWidthAndRectangle) {
    std::mt19937 rng(12);
    const int pairs[][2] = {{100, 100}, {0, 0}, {100, 0}, {0, 100}, {30, 70}, {55, 100}, {100, 37}, {1, 99}};
    for (const auto& pair : pairs) {
        for (const int width : kWidths) {
            const Placement p = RandomPlacement(rng, width + 4, 8, width + 6, 9);
            const uint32_t seed = rng();
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr d = RandomKernelImage(width + 4, 8, 32, seed);
                    ImagePtr s = RandomKernelImage(width + 6, 9, 32, seed + 1);
                    EXPECT_EQ(DIMergeImage(d.get(), s.get(), p.dstX, p.dstY, p.width, p.height,
                                           p.srcX, p.srcY, pair[0], pair[1]),
                              1);
                    return ImageBytes(d.get());
                },
                "merge " + std::to_string(pair[0]) + "/" + std::to_string(pair[1]) + " " +
                    Describe(p));
        }
    }
}

// Every pair of source and destination alpha, each with random colours: every
// weight sum the merge divides by meets many numerators.
TEST_F(FastCompose, MergeMatchesPlainForEveryAlphaPair) {
    for (const int pair : {100100, 63041}) {
        const int srcOpacity = pair / 1000, dstOpacity = pair % 1000;
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr d = RandomKernelImage(256, 256, 32, 5);
                ImagePtr s = RandomKernelImage(256, 256, 32, 6);
                for (int y = 0; y < 256; ++y)
                    for (int x = 0; x < 256; ++x) {
                        PixelAt(s.get(), x, y)[3] = static_cast<uint8_t>(x);
                        PixelAt(d.get(), x, y)[3] = static_cast<uint8_t>(y);
                    }
                EXPECT_EQ(DIMergeImage(d.get(), s.get(), 0, 0, -1, -1, 0, 0, srcOpacity, dstOpacity), 1);
                return ImageBytes(d.get());
            },
            "merge of every alpha pair at " + std::to_string(srcOpacity) + "/" +
                std::to_string(dstOpacity));
    }
}

// Every opacity pair of the fast kernels (both 100 has a path of its own),
// over every pair of the alphas 0, 15, .. 255 (each row has them twice: a
// row as long as the widest vectors).
TEST_F(FastCompose, MergeMatchesPlainAtEveryOpacityPair) {
    ImagePtr source = RandomKernelImage(36, 18, 32, 7);
    ImagePtr destination = RandomKernelImage(36, 18, 32, 8);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 36; ++x) {
            PixelAt(source.get(), x, y)[3] = static_cast<uint8_t>(x % 18 * 15);
            PixelAt(destination.get(), x, y)[3] = static_cast<uint8_t>(y * 15);
        }
    ExpectSameAtEveryLevel(
        [&] {
            std::vector<uint8_t> all;
            for (int srcOpacity = 0; srcOpacity <= 100; ++srcOpacity)
                for (int dstOpacity = 0; dstOpacity <= 100; ++dstOpacity) {
                    ImagePtr d = CloneImage(destination.get());
                    EXPECT_EQ(DIMergeImage(d.get(), source.get(), 0, 0, -1, -1, 0, 0, srcOpacity,
                                           dstOpacity),
                              1);
                    const std::vector<uint8_t> bytes = ImageBytes(d.get());
                    all.insert(all.end(), bytes.begin(), bytes.end());
                }
            return all;
        },
        "merge at every opacity pair");
}

TEST_F(FastCompose, FillMatchesPlainInEveryRectangleAndPastTheCaches) {
    std::mt19937 rng(13);
    for (const int width : kWidths) {
        const Placement p = RandomPlacement(rng, width + 7, 6, width + 7, 6);
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr image = RandomKernelImage(width + 7, 6, 32, 21);
                EXPECT_EQ(DIFillColor32Ex(image.get(), 0x80A1B2C3, p.dstX, p.dstY, p.width, p.height), 1);
                return ImageBytes(image.get());
            },
            "fill " + Describe(p));
    }
    // 8 MiB and more are streamed: whole rows end to end, and rows with a
    // margin on both sides. Alpha means nothing to a fill: random bytes made
    // once will do.
    ImagePtr large = NewImage(2048, 1030, 32);
    FillRandom(large.get(), 22);
    for (const int margin : {0, 3}) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr image = CloneImage(large.get());
                EXPECT_EQ(DIFillColor32Ex(image.get(), 0x12345678, margin, 1, 2048 - 2 * margin, 1028), 1);
                return ImageBytes(image.get());
            },
            "large fill with margin " + std::to_string(margin));
    }
}

// Whole images of 8 MiB and more are copied past the caches: the same bytes
// at every depth (rows without padding lie end to end).
TEST_F(FastCompose, TransferOfLargeImagesMatchesPlain) {
    for (const int bits : {8, 24, 32}) {
        ImagePtr source = NewImage(2048, 1400 * 32 / bits, bits);
        FillRandom(source.get(), 23);
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr destination = NewImage(2048, 1400 * 32 / bits, bits);
                EXPECT_EQ(DIBltImage(destination.get(), source.get(), 0, 0, -1, -1, 0, 0), 1);
                return ImageBytes(destination.get());
            },
            "transfer of a large image at " + std::to_string(bits) + " bits");
    }
}

// The fast merge divides a channel sum n by a weight sum d in single
// precision: trunc(n * ((1 + 2^-20) / d)) must be the integer quotient for
// every d of in-range opacities (1..510) and every n up to 255 * d.
TEST(MergeQuotient, SinglePrecisionQuotientIsExactForEveryWeightSum) {
    int wrong = 0;
    for (int d = 1; d <= 510; ++d) {
        volatile float reciprocal = (1.0f + 1.0f / (1 << 20)) / static_cast<float>(d);
        for (int n = 0; n <= 255 * d; ++n) {
            const float product = static_cast<float>(n) * reciprocal;
            const int q = static_cast<int>(product);
            if (q != n / d && ++wrong <= 3) ADD_FAILURE() << n << " / " << d << " gave " << q;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The weights of the fast kernels divide by 100 and 255 on 16-bit lanes with a
// multiply and a shift: exact over every value they meet (an alpha times an
// opacity up to 100, a product of two 8-bit weights), and beyond.
TEST(MergeQuotient, WordDivisionsByConstantsAreExactOverTheirDomain) {
    for (uint32_t x = 0; x <= 0xFFFF; ++x) {
        if (x <= 255 * 100) {
            ASSERT_EQ((x * 5243u) >> 19, x / 100) << x;
        }
        ASSERT_EQ((x * 0x8081u) >> 23, x / 255) << x;
    }
}

}  // namespace
