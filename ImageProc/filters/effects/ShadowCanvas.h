// The drop shadow's canvas painted in one pass over its rows: the fill, the
// shadow's mask, and the picture merged over them, each row while it is in
// the cache.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

struct ShadowPlan {
    const DibImage* picture;  // 32-bit with pixels; not the canvas
    // The blurred image: pixel (x, y) the alpha mean of the window x window
    // picture pixels from (x - window - 1, y - window - 1), outside transparent.
    int64_t window;
    int64_t blurredWidth, blurredHeight;
    // The mask: the blurred image resized bilinearly to maskWidth x maskHeight
    // (the resize refuses a side below 2, and such a mask keeps level 0),
    // whose alpha scaled by opacity (0 .. 100) is laid at (maskX, maskY), a
    // scaled level of 0 clearing the pixel.
    int maskWidth, maskHeight, maskX, maskY;
    int opacity;
    uint32_t fill;           // every other pixel (blue, green, red; alpha 0)
    int pictureX, pictureY;  // where the picture is merged over, at 100 / 100
};

// Gives canvas the 32-bit shape canvasWidth x canvasHeight (large enough for
// the mask and the picture at their places) and paints it as the fill,
// ApplyMaskAlpha of the mask and MergeImage of the picture give it. False when
// the shape is refused. May throw std::bad_alloc, before the canvas changes.
bool PaintShadowCanvas(DibImage& canvas, int canvasWidth, int canvasHeight,
                       const ShadowPlan& plan);

}  // namespace kelto
