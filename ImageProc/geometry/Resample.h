// Scaling a rectangle of one image into a rectangle of another with one of
// three kernels on the 12-bit fixed-point grid of SamplingGrid.h.
//
// Both regions must be of one depth, 32 or 24 bits (24-bit pixels carry the
// same arithmetic on three channels and have no alpha to copy). The source
// rectangle must be at least 1 x 1 and the destination at least 2 x 2, both
// inside their images; anything else is refused with 0 and nothing written.
#pragma once

#include "geometry/ImageRegion.h"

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

// Bytes per pixel when the two regions may be resampled (see above), else 0.
int ResamplablePixelBytes(const ImageRegion& source, const ImageRegion& destination);

}  // namespace kelto
