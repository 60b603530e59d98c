// The resize and rotation requests: the geometry of the library behind two ids.
#include "filters/effects/EffectRunners.h"
#include "geometry/ImageRegion.h"
#include "geometry/Resample.h"
#include "geometry/Rotate.h"
#include "image/DibImage.h"

namespace kelto {

// Values: mode, width, height.
int RunResize(DibImage& destination, const DibImage& picture, const EffectValues& values) {
    const int mode = values[0], width = values[1], height = values[2];
    const ImageRegion from =
        MakeImageRegion(picture.Header(), const_cast<uint8_t*>(picture.Bits()));
    // The kernels refuse before they write, so a destination that already has
    // the shape is resampled into directly. Any other is re-shaped only when
    // the resampling succeeds: a refused request (a mode outside the table, a
    // shape the kernels or the allocator refuse) leaves the destination as it
    // was instead of re-shaped and zeroed.
    if (destination.HasPixels() && destination.Width() == width &&
        destination.Height() == height && destination.BitCount() == picture.BitCount())
        return ResampleRegion(from, MakeImageRegion(destination), mode);
    DibImage result;
    if (!result.SetContent(width, height, picture.BitCount())) return 0;
    if (!ResampleRegion(from, MakeImageRegion(result), mode)) return 0;
    destination.Swap(result);
    return 1;
}

// Values: angle in degrees, smooth when not 0. 1 whatever the rotation gave.
int RunRotate(DibImage& destination, const DibImage& picture, const EffectValues& values) {
    const int angle = values[0];
    if (values[1] != 0) {
        RotateSmooth(destination, picture, angle);
    } else {
        RotateNearest(destination, picture, angle);
    }
    return 1;
}

}  // namespace kelto
