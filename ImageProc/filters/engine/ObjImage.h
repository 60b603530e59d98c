// The image class filters use for their private copies of a picture.
#pragma once

#include "image/DibImage.h"

namespace kelto {

class FCObjImage : public DibImage {
public:
    // Starts empty and becomes a copy of image; a failed copy leaves it empty.
    explicit FCObjImage(const DibImage& image) { CopyFrom(image); }
    FCObjImage() = default;

    // Surrounds the picture with margins of the given widths: with stretchFill
    // they hold the outer parts of the picture stretched (nearest neighbour)
    // over the enlarged image, otherwise zero bytes. False, with the image
    // unchanged, for negative margins, an image without pixels, or a shape
    // too large to allocate.
    bool ExpandWithMargins(bool stretchFill, int left, int top, int right, int bottom);

    // Becomes what a copy of picture becomes through ExpandWithMargins, with
    // no copy made; picture is only read and must not be this image. False,
    // with this image unchanged, where ExpandWithMargins would fail.
    bool ExpandFrom(const DibImage& picture, bool stretchFill, int left, int top, int right,
                    int bottom);
};

}  // namespace kelto
