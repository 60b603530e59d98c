#include "Thumbnail.h"

#include <algorithm>
#include <cmath>

#include "AreaFilter.h"
#include "ToolError.h"

namespace imageproc {

Image MakeThumbnail(DibImage* picture, int box) {
    // The resize works on 24- and 32-bit pixels alike; indexed results such as
    // the halo map are brought to 32 bits first.
    Image source = NewImage();
    if (!DICopyImage(source.get(), picture) ||
        (DIGetBitCount(source.get()) != 32 && !DIConvertFormat(source.get(), 32)))
        throw ToolError("cannot make a thumbnail: out of memory");
    const int width = DIGetWidth(source.get()), height = DIGetHeight(source.get());
    if (width <= box && height <= box) return source;

    const double scale = std::min(static_cast<double>(box) / width,
                                  static_cast<double>(box) / height);
    // The resize needs at least two pixels a side.
    const int thumbWidth = std::max(2, static_cast<int>(std::lround(width * scale)));
    const int thumbHeight = std::max(2, static_cast<int>(std::lround(height * scale)));
    return ResizeAveragingFirst(source.get(), thumbWidth, thumbHeight, 3, "a thumbnail of the result");
}

}  // namespace imageproc
