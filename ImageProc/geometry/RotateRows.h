// Row kernels of the rotations for the pixels of a destination row whose
// samples lie inside the source with all their neighbours: there no pixel
// needs a test, and the SIMD kernels take them in a run. Rotate.cpp finds that
// run once per row and keeps the per-pixel loops (the reference) for the
// rest and at the plain level.
//
// Destination pixel j of the row samples the source at
// (termsX[j] + rowX, termsY[j] + rowY), the arithmetic of Rotate.cpp. Only raw
// pointers cross this interface, so the SIMD sources share no inline code with
// the rest of the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace rotate_rows {

// A 32-bit source: row y (from the top) starts at bits + (height - 1 - y) * pitch.
struct SourceRows {
    const uint8_t* bits;
    ptrdiff_t pitch;
    int32_t height;
};

// Writes pixels [first, end) of a row at out (the row's start).
using InteriorFn = void (*)(const SourceRows& source, const double* termsX,
                            const double* termsY, double rowX, double rowY, int32_t first,
                            int32_t end, uint8_t* out);

// Nearest: the pixel at (trunc(x + 0.5), trunc(y + 0.5)).
void NearestInteriorSse2(const SourceRows& source, const double* termsX, const double* termsY,
                         double rowX, double rowY, int32_t first, int32_t end, uint8_t* out);
// Bilinear in single precision between the four neighbours, each stage
// truncated, alpha included (SampleChannelBilinear away from the edges).
void SmoothInteriorSse2(const SourceRows& source, const double* termsX, const double* termsY,
                        double rowX, double rowY, int32_t first, int32_t end, uint8_t* out);
void SmoothInteriorAvx2(const SourceRows& source, const double* termsX, const double* termsY,
                        double rowX, double rowY, int32_t first, int32_t end, uint8_t* out);

}  // namespace rotate_rows
}  // namespace kelto
