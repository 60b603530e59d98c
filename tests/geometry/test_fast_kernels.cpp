// The SIMD kernels of resampling and rotation against their plain loops, byte
// for byte: random images of both resampled depths, odd sizes, rectangles
// anywhere inside, scale factors up, down and mixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "KernelLevels.h"

namespace {

using FastGeometry = FastKernelTest;

struct Size {
    int width, height;
};

std::string Name(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// Source and destination sizes around the vector lengths, one pixel wide or
// high included, with scale factors beyond 2 either way (where the bicubic
// kernel smooths).
const std::pair<Size, Size> kResizes[] = {
    {{37, 23}, {11, 7}},  {{9, 5}, {40, 33}},  {{1, 9}, {17, 5}},   {{13, 1}, {5, 6}},
    {{64, 48}, {29, 61}}, {{5, 70}, {33, 9}},  {{101, 3}, {203, 8}}, {{2, 2}, {19, 17}},
    {{200, 150}, {47, 35}}, {{31, 17}, {66, 40}},
};

TEST_F(FastGeometry, ResizeMatchesPlainForEveryModeDepthAndSize) {
    for (const int bitCount : {24, 32})
        for (const int mode : {0, 1, 2, 3})
            for (const auto& [from, to] : kResizes) {
                ExpectSameAtEveryLevel(
                    [&] {
                        ImagePtr s = RandomKernelImage(from.width, from.height, bitCount, 31);
                        ImagePtr d = RandomKernelImage(to.width, to.height, bitCount, 32);
                        EXPECT_EQ(DIImageResize(d.get(), s.get(), mode), 1);
                        return ImageBytes(d.get());
                    },
                    Name(from) + " -> " + Name(to) + " bpp " + std::to_string(bitCount) +
                        " mode " + std::to_string(mode));
            }
}

TEST_F(FastGeometry, ResizeOfRectanglesMatchesPlain) {
    std::mt19937 rng(33);
    for (int round = 0; round < 24; ++round) {
        const int bitCount = round % 2 ? 32 : 24, mode = round % 4;
        const int sw = 3 + static_cast<int>(rng() % 60), sh = 3 + static_cast<int>(rng() % 40);
        const int dw = 3 + static_cast<int>(rng() % 90), dh = 3 + static_cast<int>(rng() % 50);
        const int srcW = 1 + static_cast<int>(rng() % static_cast<uint32_t>(sw));
        const int srcH = 1 + static_cast<int>(rng() % static_cast<uint32_t>(sh));
        const int dstW = 2 + static_cast<int>(rng() % static_cast<uint32_t>(dw - 1));
        const int dstH = 2 + static_cast<int>(rng() % static_cast<uint32_t>(dh - 1));
        const int srcX = static_cast<int>(rng() % static_cast<uint32_t>(sw - srcW + 1));
        const int srcY = static_cast<int>(rng() % static_cast<uint32_t>(sh - srcH + 1));
        const int dstX = static_cast<int>(rng() % static_cast<uint32_t>(dw - dstW + 1));
        const int dstY = static_cast<int>(rng() % static_cast<uint32_t>(dh - dstH + 1));
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr s = RandomKernelImage(sw, sh, bitCount, 34 + round);
                ImagePtr d = RandomKernelImage(dw, dh, bitCount, 35 + round);
                EXPECT_EQ(DIImageResizeEx(d.get(), s.get(), dstX, dstY, dstW, dstH, srcX, srcY,
                                          srcW, srcH, mode),
                          1);
                return ImageBytes(d.get());
            },
            "rectangle " + std::to_string(srcW) + "x" + std::to_string(srcH) + " of " +
                Name({sw, sh}) + " onto " + std::to_string(dstW) + "x" + std::to_string(dstH) +
                " of " + Name({dw, dh}) + " bpp " + std::to_string(bitCount) + " mode " +
                std::to_string(mode));
    }
}

// The alpha resize lays the bilinear blend over what the destination holds:
// random pictures with runs of transparent, opaque and any alpha on both
// sides, whole images of the sizes above, a rectangle inside each, and an
// image laid over itself.
TEST_F(FastGeometry, AlphaResizeMatchesPlain) {
    for (const auto& [from, to] : kResizes) {
        const int inner[4] = {to.width / 5, to.height / 4, std::max(2, to.width / 2),
                              std::max(2, to.height / 2)};
        for (const bool whole : {true, false})
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr s = RandomKernelImage(from.width, from.height, 32, 43);
                    ImagePtr d = RandomKernelImage(to.width, to.height, 32, 44);
                    EXPECT_EQ(whole ? DIImageAlphaResize(d.get(), s.get(), 0, 0, to.width,
                                                         to.height, 0, 0, from.width,
                                                         from.height, 0)
                                    : DIImageAlphaResize(d.get(), s.get(), inner[0], inner[1],
                                                         inner[2], inner[3], from.width / 3, 0,
                                                         from.width - from.width / 3,
                                                         from.height, 0),
                              1);
                    return ImageBytes(d.get());
                },
                "alpha resize " + Name(from) + " -> " + Name(to) + (whole ? "" : " inside"));
    }
    ExpectSameAtEveryLevel(
        [&] {
            ImagePtr image = RandomKernelImage(45, 33, 32, 45);
            EXPECT_EQ(DIImageAlphaResize(image.get(), image.get(), 3, 2, 40, 30, 5, 4, 20, 14, 0),
                      1);
            return ImageBytes(image.get());
        },
        "alpha resize of an image over itself");
}

// The quadrilateral transforms on random quadrilaterals: small ones over the
// destination, and ones reaching far out from near its corner (automatic mode
// then takes blocks), source rectangles inside, across and outside the source;
// each quadrilateral precise or by blocks, and smooth.
TEST_F(FastGeometry, TransformMatchesPlainOnRandomQuads) {
    std::mt19937 rng(47);
    for (int round = 0; round < 40; ++round) {
        const bool reachesOut = round % 2 == 1;
        std::uniform_int_distribution<int> nearby(-15, 60), distant(700, 3000);
        POINT quad[4];
        for (POINT& p : quad) p = {nearby(rng), nearby(rng)};
        if (reachesOut) {
            quad[1].x = distant(rng);
            quad[2] = {distant(rng), distant(rng)};
            quad[3].y = distant(rng);
        }
        if (round % 10 == 4) quad[1] = quad[0];  // an edge of length 0
        const int a = round % 3, b = round % 4, c = round % 5 == 0 ? -1 : 9 + round % 7;
        const int d = round % 7 == 0 ? -1 : 30 - round % 11;
        for (const int mode : {reachesOut ? 0 : 2, 1})
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr source = RandomKernelImage(13, 11, 32, 48 + round);
                    ImagePtr destination = RandomKernelImage(61, 47, 32, 49 + round);
                    EXPECT_EQ(DITransform(destination.get(), source.get(), quad, a, b, c, d, mode),
                              1);
                    return ImageBytes(destination.get());
                },
                "quad " + std::to_string(round) + " mode " + std::to_string(mode));
    }
}

// Rotations take 32-bit images only.
TEST_F(FastGeometry, RotationMatchesPlainAtEveryAngle) {
    const Size sizes[] = {{37, 23}, {8, 61}, {1, 5}, {64, 64}};
    const int bitCount = 32;
    for (const bool smooth : {false, true})
            for (const int angle : {1, 30, 45, 89, 90, 135, 200, 271, 359, -17})
                for (const Size size : sizes) {
                    ExpectSameAtEveryLevel(
                        [&] {
                            ImagePtr s = RandomKernelImage(size.width, size.height, bitCount, 41);
                            ImagePtr d = NewImage();
                            EXPECT_EQ(smooth ? DIRotateSmooth(d.get(), s.get(), angle)
                                             : DIRotate(d.get(), s.get(), angle),
                                      1);
                            return ImageBytes(d.get());
                        },
                        std::string(smooth ? "smooth " : "") + "rotation by " +
                            std::to_string(angle) + " of " + Name(size));
                }
}

}  // namespace
