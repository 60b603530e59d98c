// The emboss and mosaic kernels against their plain loops, byte for byte:
// every brightness step at every depth, random pictures of both depths at odd
// widths and block sizes, sub-rectangles, the 32-bit limit of the block sums,
// and the block colour quotients at the edges of every integer quotient.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "KernelLevels.h"
#include "filters/effects/MosaicRows.h"
#include "filters/effects/Neighbourhood.h"
#include "filters/engine/PixelFilterDriver.h"

namespace {

using EmbossMosaicKernels = FastKernelTest;

constexpr int kEmboss = 305;
constexpr int kMosaic = 307;

// The request's result: into a fresh destination, or over the source itself.
std::vector<uint8_t> Filtered(DibImage* source, int id, int value, bool inPlace) {
    FilterRequest request{};
    request.id = id;
    request.value[0] = value;
    ImagePtr fresh = NewImage();
    DibImage* destination = inPlace ? source : fresh.get();
    EXPECT_EQ(IRImageFitler(destination, source, &request, nullptr, nullptr), 1);
    return ImageBytes(destination);
}

// A pixel whose blue + green + red is sum (0 .. 765).
void SetChannelSum(uint8_t* p, int sum) {
    p[0] = static_cast<uint8_t>(std::min(sum, 255));
    p[1] = static_cast<uint8_t>(std::clamp(sum - 255, 0, 255));
    p[2] = static_cast<uint8_t>(std::max(sum - 510, 0));
}

// Pixel pairs whose steps (left sum - right sum) are every value from -765 to
// 765, on the first row from the left and on the second from the right; the
// steps across pairs and the alphas are arbitrary.
ImagePtr EveryStep() {
    constexpr int kSteps = 2 * 765 + 1;
    ImagePtr image = NewImage(2 * kSteps + 1, 2, 32);
    std::mt19937 rng(5);
    for (int i = 0; i < kSteps; ++i) {
        const int step = i - 765;
        for (int y = 0; y < 2; ++y) {
            const int x = y == 0 ? 2 * i : 2 * kSteps - 1 - 2 * i;
            uint8_t* left = PixelAt(image.get(), x, y);
            uint8_t* right = PixelAt(image.get(), x + 1, y);
            // Either side may carry the larger sum, the other the rest.
            const int low = static_cast<int>(rng() % (766 - (step < 0 ? -step : step)));
            SetChannelSum(y == 0 ? left : right, step > 0 ? low + step : low);
            SetChannelSum(y == 0 ? right : left, step > 0 ? low : low - step);
            if (y == 1) std::swap(left, right);
            left[3] = static_cast<uint8_t>(rng());
            right[3] = static_cast<uint8_t>(rng());
        }
    }
    // The last pixel of each row.
    SetChannelSum(PixelAt(image.get(), 2 * kSteps, 0), 400);
    SetChannelSum(PixelAt(image.get(), 2 * kSteps, 1), 17);
    return image;
}

TEST_F(EmbossMosaicKernels, EmbossMatchesPlainForEveryStepAtEveryDepth) {
    std::vector<int> depths;
    for (int depth = -256; depth <= 256; ++depth) depths.push_back(depth);
    // Depths beyond the saturating range.
    for (int depth : {INT_MIN, -100000, -257, 257, 1000, INT_MAX}) depths.push_back(depth);
    for (const int depth : depths) {
        for (const bool inPlace : {false, true}) {
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr source = EveryStep();
                    return Filtered(source.get(), kEmboss, depth, inPlace);
                },
                "emboss " + std::to_string(depth) + (inPlace ? " in place" : " into another"));
            if (HasFailure()) return;
        }
    }
}

TEST_F(EmbossMosaicKernels, EmbossStepsGiveTheTruncatedRelief) {
    // Worked pixels at the best level: step -4 truncates to -1, 5 to 1, and
    // the relief saturates at both ends; the last pixel is the middle grey.
    ImagePtr source = NewImage(4, 1, 32);
    const int sums[] = {10, 14, 9, 700};
    for (int x = 0; x < 4; ++x) {
        SetChannelSum(PixelAt(source.get(), x, 0), sums[x]);
        PixelAt(source.get(), x, 0)[3] = static_cast<uint8_t>(60 + x);
    }
    const std::vector<uint8_t> out = Filtered(source.get(), kEmboss, 100, false);
    const uint8_t expected[] = {28, 28, 28, 60, 228, 228, 228, 61, 0, 0, 0, 62, 128, 128, 128, 63};
    EXPECT_EQ(out, std::vector<uint8_t>(expected, expected + 16));
}

TEST_F(EmbossMosaicKernels, PicturesWithoutColumnsOrRowsAreLeftAlone) {
    for (const int id : {kEmboss, kMosaic}) {
        for (const auto& size : {std::pair<int, int>{0, 5}, {5, 0}, {0, 0}}) {
            for (const bool inPlace : {false, true}) {
                ImagePtr source = NewImage(size.first, size.second, 32);
                ASSERT_TRUE(source);
                FilterRequest request{};
                request.id = id;
                request.value[0] = 3;
                ImagePtr fresh = NewImage();
                DibImage* destination = inPlace ? source.get() : fresh.get();
                IRImageFitler(destination, source.get(), &request, nullptr, nullptr);
                EXPECT_EQ(DIGetWidth(destination), size.first) << id;
                EXPECT_EQ(DIGetHeight(destination), size.second) << id;
            }
        }
    }
}

TEST_F(EmbossMosaicKernels, EmbossOnSubRectanglesMatchesPlain) {
    const RECT rects[] = {{0, 0, 37, 5}, {3, 1, 20, 4}, {1, 0, 36, 5}, {30, 2, 37, 3}, {5, 0, 6, 5}};
    for (const RECT& rect : rects) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr image = RandomKernelImage(37, 5, 32, 11);
                kelto::FCPixelEmboss emboss(4);
                emboss.region = std::make_unique<RECT>(rect);
                kelto::RunPixelFilterAs(*image, emboss);
                return ImageBytes(image.get());
            },
            "emboss over " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " - " +
                std::to_string(rect.right) + "," + std::to_string(rect.bottom));
    }
}

TEST_F(EmbossMosaicKernels, MosaicMatchesPlainAtOddWidthsAndBlockSizes) {
    const int widths[] = {1, 2, 3, 5, 7, 8, 9, 17, 31, 101};
    const int blocks[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 16, 33, 257, 258, 300};
    for (const int bits : {24, 32}) {
        for (const int width : widths) {
            for (const int block : blocks) {
                for (const bool inPlace : {false, true}) {
                    ExpectSameAtEveryLevel(
                        [&] {
                            ImagePtr source = RandomKernelImage(width, 11, bits, width * 13 + bits);
                            return Filtered(source.get(), kMosaic, block, inPlace);
                        },
                        "mosaic " + std::to_string(block) + " of " +
                            std::to_string(width) + "x11 at " + std::to_string(bits) + " bits" +
                            (inPlace ? " in place" : ""));
                }
            }
        }
    }
}

TEST_F(EmbossMosaicKernels, MosaicRequestsGiveTheBytesOfTheFilterOverACopy) {
    // The requests (into another image and in place) run the band kernels;
    // the filter itself reads each block from its copy of the picture.
    for (const int block : {1, 2, 3, 8, 13, 40, 258}) {
        ImagePtr source = RandomKernelImage(83, 61, 32, block);
        ImagePtr expected = CloneImage(source.get());
        kelto::FCPixelMosaic mosaic(block);
        kelto::RunPixelFilterAs(*expected, mosaic);
        const std::vector<uint8_t> want = ImageBytes(expected.get());
        for (kelto::KernelLevel level : FastKernelLevels()) {
            kelto::UseKernelLevel(level);
            EXPECT_EQ(Filtered(source.get(), kMosaic, block, false), want)
                << "block " << block << " at " << KernelLevelName(level);
            ImagePtr same = CloneImage(source.get());
            EXPECT_EQ(Filtered(same.get(), kMosaic, block, true), want)
                << "block " << block << " in place at " << KernelLevelName(level);
        }
    }
}

TEST_F(EmbossMosaicKernels, MosaicSumsAtTheirThirtyTwoBitLimit) {
    // Opaque white blocks of 257 x 257 sum 255 x 255 products to just below
    // 2^32 (above 2^31); the pictures end in partial blocks both ways.
    for (const int block : {257, 256, 129}) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = NewImage(600, 530, 32);
                FillBgra(source.get(), Bgra{255, 255, 255, 255});
                std::vector<uint8_t> out = Filtered(source.get(), kMosaic, block, false);
                EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t v) { return v == 255; }))
                    << "block " << block;
                return out;
            },
            "white mosaic " + std::to_string(block));
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = RandomKernelImage(600, 530, 32, block);
                return Filtered(source.get(), kMosaic, block, false);
            },
            "random mosaic " + std::to_string(block));
    }
}

// The block colours of blocks whose sums are given, at the active level.
std::vector<uint32_t> Colours(const std::vector<uint32_t>& sums, uint32_t fullCount,
                              uint32_t lastCount) {
    std::vector<uint32_t> colours(sums.size() / 4);
    kelto::mosaic_rows::BlockColours(colours.data(), sums.data(), colours.size(), fullCount,
                                     lastCount);
    return colours;
}

// Many small comparisons, each of the fast levels against plain, without
// keeping every result; false after the first difference, which it reports.
bool SameColoursAtEveryLevel(const std::vector<uint32_t>& sums, uint32_t fullCount,
                             uint32_t lastCount) {
    kelto::UseKernelLevel(kelto::KernelLevel::Plain);
    const std::vector<uint32_t> plain = Colours(sums, fullCount, lastCount);
    for (kelto::KernelLevel level : FastKernelLevels()) {
        kelto::UseKernelLevel(level);
        const std::vector<uint32_t> fast = Colours(sums, fullCount, lastCount);
        const auto first = std::mismatch(fast.begin(), fast.end(), plain.begin()).first;
        if (first != fast.end()) {
            const size_t i = static_cast<size_t>(first - fast.begin());
            ADD_FAILURE() << KernelLevelName(level) << " block colour " << std::hex << *first
                          << " for plain " << plain[i] << std::dec << ", sums " << sums[4 * i]
                          << " " << sums[4 * i + 1] << " " << sums[4 * i + 2] << " "
                          << sums[4 * i + 3] << ", counts " << fullCount << " " << lastCount;
            return false;
        }
    }
    return true;
}

TEST_F(EmbossMosaicKernels, BlockColourQuotientsAtEveryIntegerEdge) {
    std::vector<uint32_t> sums;
    // Every alpha sum d up to 2^14 (all blocks of up to 8 x 8 pixels), with
    // colour sums on and one below each multiple k d and at the top of each
    // quotient, k d + d - 1; alpha quotients by a count far above d.
    for (uint32_t d = 1; d <= (1u << 14); ++d) {
        sums.clear();
        for (uint32_t k = 0; k < 256; ++k)
            sums.insert(sums.end(), {k * d, std::min(k * d + d - 1, 255 * d), k ? k * d - 1 : 0, d});
        ASSERT_TRUE(SameColoursAtEveryLevel(sums, 66051, 65536));
    }
    // Every pixel count a block of up to 257 x 257 pixels can have, with alpha
    // sums on and one below each of its multiples, and the colour sums at
    // their largest; the last block's count apart.
    std::vector<bool> isCount(66050, false);
    for (uint32_t w = 1; w <= 257; ++w)
        for (uint32_t h = 1; h <= 257 && w * h <= 66049; ++h) isCount[w * h] = true;
    for (uint32_t count = 1; count <= 66049; ++count) {
        if (!isCount[count]) continue;
        sums.clear();
        for (uint32_t k = 0; k < 256; ++k) {
            const uint32_t at = k * count, below = k ? at - 1 : 0;
            sums.insert(sums.end(), {255 * at, 0, at, at});
            sums.insert(sums.end(), {0, 255 * below, below, below});
        }
        sums.insert(sums.end(), {0, 0, 0, 255 * (count / 2)});
        ASSERT_TRUE(SameColoursAtEveryLevel(sums, count, count / 2 + 1));
    }
    // Random sums over the whole domain of 32-bit blocks.
    std::mt19937 rng(3);
    for (int batch = 0; batch < 1000; ++batch) {
        const uint32_t count = 1 + rng() % 66051;
        sums.clear();
        for (int i = 0; i < 200; ++i) {
            const uint32_t alpha = static_cast<uint32_t>(rng() % (255ull * count + 1));
            const auto colour = [&] { return static_cast<uint32_t>(rng() % (255ull * alpha + 1)); };
            sums.insert(sums.end(), {colour(), colour(), colour(), alpha});
        }
        ASSERT_TRUE(SameColoursAtEveryLevel(sums, count, count));
    }
}

}  // namespace
