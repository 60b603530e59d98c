// Block transfers of pixel bytes and of alpha channels between images.
#pragma once

#include "image/DibImage.h"

namespace kelto {

// Copies a rectangle of whole bytes between images of equal depth.
int BltImage(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
             int height, int srcX, int srcY);

// Writes the source alpha into the destination alpha (both 32 bits).
int BltMask(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
            int height, int srcX, int srcY);

// Writes a mask (8-bit level, 24-bit blue byte, or 32-bit alpha) into the
// destination alpha, clearing pixels whose mask is 0.
int BltMaskEx(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
              int height, int srcX, int srcY);

}  // namespace kelto
