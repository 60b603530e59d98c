// Scaling a rectangle of one image into a rectangle of another with one of
// three kernels on the 12-bit fixed-point grid of SamplingGrid.h.
//
// Both regions must be of one depth, 32 or 24 bits (24-bit pixels carry the
// same arithmetic on three channels and have no alpha to copy). The source
// rectangle must be at least 1 x 1 and the destination at least 2 x 2, both
// inside their images; anything else is refused with 0 and nothing written.
#pragma once

#include "geometry/ImageRegion.h"
#include "geometry/SamplingGrid.h"

namespace kelto {

enum ResizeMode : int {
    kResizeBilinear = 0,
    kResizeNearest = 1,
    kResizeBilinearToo = 2,
    kResizeBicubic = 3,
};

// Selects the kernel by mode (0 and 2 bilinear, 1 nearest, 3 bicubic); 0 for
// any other mode.
int ResampleRegion(const ImageRegion& source, const ImageRegion& destination, int mode);

// Each writes every pixel of the destination rectangle; 1 on success.
int ResampleNearest(const ImageRegion& source, const ImageRegion& destination);
int ResampleBilinear(const ImageRegion& source, const ImageRegion& destination);
int ResampleBicubic(const ImageRegion& source, const ImageRegion& destination);

// The bilinear blend of a 32-bit source by the SIMD passes, for a caller that
// lays the blended pixels over its destination itself. For each destination
// row i but the last, from the bottom up, take(context, i, sourceRow, pixels)
// gets the row's first width - 1 pixels as ResampleBilinear makes them
// (colours blended, alpha the upper-left sample's), 4 bytes each; sourceRow is
// the upper of the two source rows blended. False, with nothing taken, where
// the passes do not run (the plain level, a source one pixel wide, no memory).
using BlendedRowFn = void (*)(void* context, int32_t i, int32_t sourceRow, const uint8_t* pixels);
bool BlendRowsByPasses(const ImageRegion& source, const ImageRegion& destination,
                       const ColumnTap* taps, BlendedRowFn take, void* context);

// Bytes per pixel when the two regions may be resampled (see above), else 0.
int ResamplablePixelBytes(const ImageRegion& source, const ImageRegion& destination);

}  // namespace kelto
