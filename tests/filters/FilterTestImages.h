// Comparisons of pictures, ignoring the padding bytes at the end of rows.
#pragma once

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
