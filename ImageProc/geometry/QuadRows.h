// Row kernels of the quadrilateral transforms: the source column and row of
// each of a run of destination pixels in one row (the precise and block
// paths), and the pixels of a row (the smooth path), positions four or two at
// a time. They carry the arithmetic of the per-pixel loops in
// QuadTransform.cpp (the reference, which runs at the plain level): the same
// double-precision operations in the same order, without contraction, each
// correctly rounded whatever the lane, so the same bytes. Only plain records
// and raw pointers cross this interface, so the SIMD sources share no inline
// code with the rest of the library.
#pragma once

#include <cstddef>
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

// The smooth map: destination pixel (x, y) samples the source bilinearly at
// the position its distances from the four edges give.
struct SmoothFrame {
    double cornerX[4], cornerY[4];
    double top, right, bottom, left;  // the edge lengths
    double hAvg, vAvg;                // their averages across and down
    double epsilon;
    double a, b, spanX, spanY;
    const uint8_t* bits;  // the source, 32-bit rows stored bottom-up
    ptrdiff_t pitch;
    int64_t width, height;
};

// Destination row y, pixels 0 .. n - 1, into out.
using SmoothFn = void (*)(const SmoothFrame& frame, int32_t y, int32_t n, uint8_t* out);

void SmoothSse2(const SmoothFrame& frame, int32_t y, int32_t n, uint8_t* out);
void SmoothAvx2(const SmoothFrame& frame, int32_t y, int32_t n, uint8_t* out);

}  // namespace quad_rows
}  // namespace kelto
