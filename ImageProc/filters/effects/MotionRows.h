// Row kernels of the motion blur on 32-bit pixels. The plain loop lives in
// Blur.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace motion_rows {

// One row in place, position j counted along the travel from start (pixels
// step bytes apart, step 4 or -4): each of the first width - 2 pixels becomes
// the mean of the d pixels from it onward, the end pixel standing in beyond
// the row; means are floor(sum / d). 2 <= d <= width - 2 and d <= 4103.
using MotionRowFn = void (*)(uint8_t* start, ptrdiff_t step, int width, int d);

void MotionRowPlain(uint8_t* start, ptrdiff_t step, int width, int d);
void MotionRowSse2(uint8_t* start, ptrdiff_t step, int width, int d);

}  // namespace motion_rows
}  // namespace kelto
