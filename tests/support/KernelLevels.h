// Comparing each fast row kernel with its plain loop: an operation runs once
// with the plain loops and once at each faster level that the build and the
// processor have, and every result must be the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestImages.h"
#include "image/KernelLevel.h"

// The levels above plain that run here, slowest first.
inline std::vector<kelto::KernelLevel> FastKernelLevels() {
    std::vector<kelto::KernelLevel> levels;
    for (kelto::KernelLevel level :
         {kelto::KernelLevel::Sse2, kelto::KernelLevel::Avx2, kelto::KernelLevel::Avx512})
        if (level <= kelto::BestKernelLevel()) levels.push_back(level);
    return levels;
}

inline const char* KernelLevelName(kelto::KernelLevel level) {
    switch (level) {
        case kelto::KernelLevel::Plain: return "plain";
        case kelto::KernelLevel::Sse2: return "SSE2";
        case kelto::KernelLevel::Avx2: return "AVX2";
        case kelto::KernelLevel::Avx512: return "AVX-512";
    }
    return "?";
}

// Tests of fast kernels have nothing to compare in a build of plain loops
// alone; the level is back at the best one after each test.
class FastKernelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (FastKernelLevels().empty()) GTEST_SKIP() << "this build has the plain loops alone";
    }
    void TearDown() override { kelto::UseKernelLevel(kelto::BestKernelLevel()); }

    // run() makes fresh inputs from the same seeds, applies the operation and
    // returns the bytes to compare.
    static void ExpectSameAtEveryLevel(const std::function<std::vector<uint8_t>()>& run,
                                       const std::string& what) {
        kelto::UseKernelLevel(kelto::KernelLevel::Plain);
        const std::vector<uint8_t> plain = run();
        for (kelto::KernelLevel level : FastKernelLevels()) {
            ASSERT_EQ(kelto::UseKernelLevel(level), level);
            const std::vector<uint8_t> fast = run();
            ASSERT_EQ(fast.size(), plain.size()) << what;
            size_t first = 0;
            while (first < fast.size() && fast[first] == plain[first]) ++first;
            EXPECT_EQ(first, fast.size()) << what << ": " << KernelLevelName(level)
                                          << " differs from plain first at byte " << first;
        }
        kelto::UseKernelLevel(kelto::BestKernelLevel());
    }
};

inline std::vector<uint8_t> ImageBytes(DibImage* image) {
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image));
    return std::vector<uint8_t>(bits, bits + DIGetDataSize(image));
}

// Random pixels whose alphas (in 32-bit images) mix runs of 0 and 255 with
// random values: the cases that blends and merges treat apart.
inline ImagePtr RandomKernelImage(int width, int height, int bitCount, uint32_t seed) {
    ImagePtr image = NewImage(width, height, bitCount);
    if (!image) return image;
    FillRandom(image.get(), seed);
    if (bitCount == 32) {
        std::mt19937 rng(seed * 7919u + 1);
        for (int y = 0; y < height; ++y) {
            uint8_t run = 0;
            for (int x = 0; x < width; ++x) {
                if (rng() % 8 == 0) run = static_cast<uint8_t>(rng() % 3);
                uint8_t& alpha = PixelAt(image.get(), x, y)[3];
                if (run == 0) alpha = 0;
                if (run == 1) alpha = 255;
            }
        }
    }
    return image;
}
