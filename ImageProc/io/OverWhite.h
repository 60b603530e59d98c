// A 32-bit picture composited over opaque white in one pass: what filling a
// 32-bit image with 0xFFFFFFFF and blending the picture over it at opacity 100
// gives, byte for byte, without the fill and without reading the white back.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

// One row of width pixels: each colour byte c of a pixel with alpha a becomes
// (c * a + 255 * (255 - a)) / 255, truncated; alpha becomes 255.
void CompositeRowOverWhite(const uint8_t* source, int width, uint8_t* out);

// white becomes a 32-bit image of source's size holding source over white.
// False (white then unspecified) unless source has 32-bit pixels and the new
// image can be made.
bool CompositeOverWhite(const DibImage& source, DibImage* white);

}  // namespace kelto
