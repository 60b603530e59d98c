// Row kernels of the box blur's last step: each pixel's bytes from the sums of
// its window. The plain loop lives in Blur.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace box_rows {

// sums holds four words a pixel: the alpha-weighted blue, green and red sums
// of its window and its alpha sum a, each below 2^32. Each of count pixels
// gets floor(colour / a) in its first three bytes (0 where a is 0) and, when
// step is 4, floor(a / area) in its fourth; pixels are step bytes apart.
// area is at least 1.
using MeansFn = void (*)(const uint32_t* sums, size_t count, uint8_t* out, int step,
                         uint64_t area);

void MeansPlain(const uint32_t* sums, size_t count, uint8_t* out, int step, uint64_t area);
void MeansAvx2(const uint32_t* sums, size_t count, uint8_t* out, int step, uint64_t area);

}  // namespace box_rows
}  // namespace kelto
