// Conversion of an image of any depth to 32 bits per pixel.
#pragma once

#include "image/DibImage.h"

namespace kelto {

// 1 when the image already has bitCount bits per pixel (0 standing for a null
// or empty image); otherwise re-shapes it to 32 bits with the picture's
// colours (indexed depths through the colour table, 16 bits as 5-5-5) and
// alpha 255 everywhere, and returns 1. 0 with nothing changed for a null image,
// an image without area or pixels, or a layout it cannot read.
int ConvertFormat(DibImage* image, int bitCount);

}  // namespace kelto
