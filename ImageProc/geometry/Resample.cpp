/*
 * Routes a resize by mode; the depth and bounds check is called by the kernels themselves, not by
 * the dispatcher.
 */
#include "geometry/Resample.h"

namespace kelto {

int ResamplablePixelBytes(const ImageRegion& source, const ImageRegion& destination) {
    const int pixelBytes = RegionPixelBytes(source);
    if (pixelBytes == 0 || destination.bitCount != source.bitCount) return 0;
    // Bilinear blends width - 1 columns and copies the last, so the minimum of 2 leaves one to
    // blend.
    if (!RegionRectInside(source, 1) || !RegionRectInside(destination, 2)) return 0;
    return pixelBytes;
}

int ResampleRegion(const ImageRegion& source, const ImageRegion& destination, int mode) {
    switch (mode) {
        case kResizeBilinear:
        case kResizeBilinearToo:
            return ResampleBilinear(source, destination);
        case kResizeNearest:
            return ResampleNearest(source, destination);
        case kResizeBicubic:
            return ResampleBicubic(source, destination);
        default:
            // Returned before either region is checked.
            return 0;
    }
}

}  // namespace kelto
