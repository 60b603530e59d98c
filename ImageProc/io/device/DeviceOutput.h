// Drawing images onto device contexts and turning them into device-dependent
// bitmaps.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// Draws the rectangle (xSrc, ySrc, width, height) of the image, ySrc from the
// top, with its top-left corner at (xDest, yDest); a negative width or height
// means the image's. Only the part inside the image is drawn. Indexed images
// realise their palette first. Returns the scan lines drawn (all rows of the
// image are offered), 0 for a null or unusable image or context.
int BltDraw(DibImage* image, HDC dc, int xDest, int yDest, int width, int height, int xSrc,
            int ySrc);

// A new device-dependent bitmap of the picture, owned by the caller; null for
// a null image, an image without pixels or on failure.
HBITMAP CreateHBitmap(DibImage* image);

}  // namespace kelto
