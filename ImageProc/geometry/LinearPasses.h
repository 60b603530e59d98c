// The bilinear kernel of 32-bit images split into two passes over whole rows,
// the form the SIMD kernels take: a horizontal pass makes each source row's
// blend between column neighbours once (an upscale reuses it for several
// destination rows), and a vertical pass blends two such rows.
//
// Both passes carry the arithmetic of the per-pixel kernel in
// ResampleLinear.cpp exactly: top = (p00 * gx + p10 * fx) >> 12 per channel,
// then (top * gy + bottom * fy) >> 12; alpha is the upper-left sample's. Only
// raw pointers cross this interface, so the SIMD sources share no inline code
// with the rest of the library.
#pragma once

#include <cstdint>

namespace kelto {
namespace linear_passes {

// For each of count columns j: the pixel at row + lefts[j] and the one after
// it, blended by weights[8j .. 8j + 7] = gx, fx, gx, fx, gx, fx, 4096, 0 into
// out[4j .. 4j + 3] (blue, green, red, then the left pixel's alpha).
using HorizontalFn = void (*)(const uint8_t* row, const int32_t* lefts, const int16_t* weights,
                              int count, uint16_t* out);
// Blends two horizontal passes by the fraction fy (0..4095) into count pixels.
using VerticalFn = void (*)(const uint16_t* upper, const uint16_t* lower, int count, int fy,
                            uint8_t* to);

void HorizontalSse2(const uint8_t* row, const int32_t* lefts, const int16_t* weights, int count,
                    uint16_t* out);
void HorizontalAvx2(const uint8_t* row, const int32_t* lefts, const int16_t* weights, int count,
                    uint16_t* out);
void VerticalSse2(const uint16_t* upper, const uint16_t* lower, int count, int fy, uint8_t* to);
void VerticalAvx2(const uint16_t* upper, const uint16_t* lower, int count, int fy, uint8_t* to);

}  // namespace linear_passes
}  // namespace kelto
