// Row kernels of the bicubic resize of 32-bit images: the horizontal pass of
// one source row and the vertical pass of one destination row, with the
// arithmetic of the plain loops in ResampleBicubic.cpp (integer smoothing of
// the inner samples, double-precision sums added left to right, truncated).
// Only raw pointers and plain records cross this interface, so the SIMD
// sources share no inline code with the rest of the library.
#pragma once

#include <cstdint>

namespace kelto {

// The four samples of one destination column or row: weights for the samples
// at -1, 0, +1, +2 and their byte offsets (columns) or row indices (rows).
struct CubicTaps {
    double weight[4];
    int32_t offset[4];
};

namespace bicubic_rows {

// out[3j + c] = the horizontal sum of channel c (blue, green, red) of the
// source row line for each of count columns. out has room for 3 * count + 1
// values (the kernels write a spare value past the last column).
using HorizontalFn = void (*)(const uint8_t* line, const CubicTaps* columns, int32_t count,
                              bool smooth, int32_t* out);

// Destination row to (count pixels of 4 bytes) from the horizontal passes of
// its four source rows (each with a spare value past the end); alpha comes
// from the centre source row at each column's centre sample.
using VerticalFn = void (*)(const int32_t* const passes[4], const double weight[4], bool smooth,
                            const uint8_t* centre, const CubicTaps* columns, int32_t count,
                            uint8_t* to);

// The smoothed inner rows of a vertical window: for each of count values,
// inner1 = (p1 + p0 + d / 3) / 2 and inner2 = (p2 + p0 + 2d / 3) / 2 with
// d = p3 - p0, over passes p0 .. p3. A window whose four rows stay serves
// several destination rows: smoothed once, it is then summed unsmoothed.
using SmoothRowsFn = void (*)(const int32_t* const passes[4], int32_t count, int32_t* inner1,
                              int32_t* inner2);

void SmoothRowsSse2(const int32_t* const passes[4], int32_t count, int32_t* inner1,
                    int32_t* inner2);

void HorizontalSse2(const uint8_t* line, const CubicTaps* columns, int32_t count, bool smooth,
                    int32_t* out);
void HorizontalAvx2(const uint8_t* line, const CubicTaps* columns, int32_t count, bool smooth,
                    int32_t* out);
void VerticalSse2(const int32_t* const passes[4], const double weight[4], bool smooth,
                  const uint8_t* centre, const CubicTaps* columns, int32_t count, uint8_t* to);
void VerticalAvx2(const int32_t* const passes[4], const double weight[4], bool smooth,
                  const uint8_t* centre, const CubicTaps* columns, int32_t count, uint8_t* to);

}  // namespace bicubic_rows
}  // namespace kelto
