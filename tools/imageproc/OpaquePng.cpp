/*
 * Looks at the alpha byte of each pixel, row by row, and stops at the first below 255.
 */
#include "OpaquePng.h"

#include "Image.h"

namespace imageproc {

bool IsOpaque(DibImage* image) {
    // Other depths have no fourth byte per pixel to read, so they count as not opaque.
    if (DIGetBitCount(image) != 32 || !DIGetBits(image)) return false;
    const int width = DIGetWidth(image);
    for (int y = 0; y < DIGetHeight(image); ++y) {
        const uint8_t* row = RowFromTop(image, y);
        for (int x = 0; x < width; ++x)
            if (row[4 * x + 3] != 255) return false;
    }
    return true;
}

}  // namespace imageproc
