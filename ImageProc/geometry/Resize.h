// Whole-image and rectangle resizes and thumbnails over ResampleRegion.
#pragma once

#include "image/DibImage.h"

namespace kelto {

// Scales the whole source into the whole destination, which keeps its size.
int ImageResize(DibImage& destination, const DibImage& source, int mode);

// Scales a source rectangle into a destination rectangle; pixels outside the
// destination rectangle are not touched. Rectangles must lie inside their
// images (the far edges are judged in 64 bits).
int ImageResizeEx(DibImage& destination, const DibImage& source, int dstX, int dstY,
                  int dstWidth, int dstHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                  int mode);

// A new image of width x height at the source's bit count, filled from the
// source by nearest neighbour; it stays zero-filled when the resize is refused.
// Null when the source has no header, or the shape cannot be made.
DibImage* CreateThumbnail(const DibImage& source, int width, int height);

}  // namespace kelto
