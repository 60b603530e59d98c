// Row kernels of the precise and block quadrilateral transforms: the source
// column and row of each of a run of destination pixels in one row, four or
// two at a time. They carry the arithmetic of the per-pixel map in
// QuadTransform.cpp (the reference, which runs at the plain level): the same
// double-precision operations in the same order, without contraction, each
// correctly rounded whatever the lane, so the same indices. Only plain records
// and raw pointers cross this interface, so the SIMD sources share no inline
// code with the rest of the library.
#pragma once

#include <cstdint>

namespace kelto {
namespace quad_rows {

// The map of a quadrilateral onto a source rectangle.
struct EdgeFrame {
    double p0x, p0y, p1x, p1y, p2x, p2y;  // corners 0, 1 and 2
    double top, right;                    // the lengths |p1 - p0| and |p2 - p1|
    double w, left;                       // the top and left edge lengths, rounded
    double a, b, c, d;                    // the source rectangle
    int32_t width, height;                // the source image, whose pixels clamp the result
};

// For the n destination pixels (x0 + step * t, y), t = 0 .. n - 1: the source
// column into columns[t] and the source row into rows[t], both inside the
// source image.
using MapFn = void (*)(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
                       int32_t* columns, int32_t* rows);

void MapSse2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows);
void MapAvx2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows);

}  // namespace quad_rows
}  // namespace kelto
