// Solid fills, checkerboards and the outside mask of 32-bit images.
#pragma once

#include <cstdint>

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// Stores colour (0xAARRGGBB) in every pixel; 0 unless the image has 32-bit pixels.
int FillColor32(DibImage& image, uint32_t colour);
// The same within a rectangle; width or height -1 means the whole image.
int FillColor32Ex(DibImage& image, uint32_t colour, int x, int y, int width, int height);
int FillPatchColor32(DibImage& image, int cellWidth, int cellHeight, uint32_t colourA,
                     uint32_t colourB);
int FillPatchColor32Ex(DibImage& image, int cellWidth, int cellHeight, uint32_t colourA,
                       uint32_t colourB, int offsetX, int offsetY);
// Covers everything outside rect with colour, merged by the colour's alpha.
int MaskImage(DibImage& image, const RECT& rect, uint32_t colour);

}  // namespace kelto
