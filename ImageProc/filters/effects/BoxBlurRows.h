// Whole-picture kernels of the box blur (Blur.h's AlphaBoxBlurClipped). The
// plain loops live in Blur.cpp; a fast kernel gives their bytes.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {
namespace box_rows {

// The blur of a 32-bit picture into a 24- or 32-bit output whose window sums
// of alpha stay below 2^24 (at most 65793 pixels of the picture in a window)
// and whose window area is below 2^24.
using BlurFn = void (*)(const DibImage& picture, DibImage& output, int64_t offsetX, int64_t offsetY,
                        int64_t window);

void BlurPlain(const DibImage& picture, DibImage& output, int64_t offsetX, int64_t offsetY,
               int64_t window);
void BlurAvx2(const DibImage& picture, DibImage& output, int64_t offsetX, int64_t offsetY,
              int64_t window);

}  // namespace box_rows
}  // namespace kelto
