// The box blur of 32-bit pictures, and of 24-bit ones through rows widened to
// 32 bits, by a fast kernel over whole pictures (Blur.h's AlphaBoxBlurClipped). The plain loops in Blur.cpp are the
// reference: the kernel gives their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace box_rows {

// Widens count 24-bit pixels of a row, from pixel first, into 32-bit ones of
// alpha 255 (the library's row converter).
using WidenFn = void (*)(const uint8_t* row, int first, int count, const uint32_t* lookup,
                         uint32_t* out);

// Row y of the picture is at picture + y * pictureStep, of the output likewise.
// The picture is 32-bit, or 24-bit with widen set: each of its rows is then
// widened into one of the two rows of pictureWidth words at wide before it is
// read (a 24-bit pixel counts as opaque). The output is 24- or 32-bit. Window
// sums of alpha stay below 2^24 (at most 65793 picture pixels in a window)
// and the window's area is below 2^24. columns and prefix hold
// 4 * pictureWidth + 4 words each, columns zeroed.
struct BlurRows {
    const uint8_t* picture;
    ptrdiff_t pictureStep;
    int pictureWidth, pictureHeight;
    uint8_t* output;
    ptrdiff_t outputStep;
    int outputWidth, outputHeight, outputBytesPerPixel;
    int64_t offsetX, offsetY, window;
    uint32_t* columns;
    uint32_t* prefix;
    WidenFn widen;
    uint32_t* wide;
};

using BlurFn = void (*)(const BlurRows& rows);

void BlurSse2(const BlurRows& rows);
void BlurAvx2(const BlurRows& rows);

}  // namespace box_rows
}  // namespace kelto
