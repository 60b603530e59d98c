// Comparisons of pictures, ignoring the padding bytes at the end of rows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "TestImages.h"

inline bool SamePicture(DibImage* a, DibImage* b) {
    const int w = DIGetWidth(a), h = DIGetHeight(a), bits = DIGetBitCount(a);
    if (w != DIGetWidth(b) || h != DIGetHeight(b) || bits != DIGetBitCount(b)) return false;
    const size_t rowBytes = (static_cast<size_t>(w) * bits + 7) / 8;
    for (int y = 0; y < h; ++y)
        if (std::memcmp(PixelAt(a, 0, y), PixelAt(b, 0, y), rowBytes) != 0) return false;
    return true;
}

// Every pixel byte equal, each mismatch named by its pixel.
inline void ExpectSameBytes(DibImage* a, DibImage* b) {
    ASSERT_EQ(DIGetWidth(a), DIGetWidth(b));
    ASSERT_EQ(DIGetHeight(a), DIGetHeight(b));
    ASSERT_EQ(DIGetBitCount(a), DIGetBitCount(b));
    const int bpp = DIGetBitCount(a) / 8;
    for (int y = 0; y < DIGetHeight(a); ++y)
        for (int x = 0; x < DIGetWidth(a); ++x)
            for (int c = 0; c < bpp; ++c)
                ASSERT_EQ(PixelAt(a, x, y)[c], PixelAt(b, x, y)[c])
                    << "pixel (" << x << ", " << y << ") byte " << c;
}
