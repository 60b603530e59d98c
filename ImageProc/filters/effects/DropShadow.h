// The drop shadow (request id 4) and the grey and alpha conversions it is
// built from.
#pragma once

#include <cstdint>

#include "Kelto_ImageProc.h"
#include "filters/effects/EffectRunners.h"
#include "image/DibImage.h"

namespace kelto {

struct DropShadowParams {
    int blur = 0;  // window of the shadow blur; below 2 counts as 2
    // Blue, green, red and a spare byte that nothing reads.
    uint8_t colour[4] = {0, 0, 0, 0};
    int opacity = 0;  // percent
    int offsetX = 0;  // shadow position relative to the picture, right
    int offsetY = 0;  // and down

    // The values of the drop shadow's row: opacity, colour (red in bits 0-7,
    // green 8-15, blue 16-23, the top byte spare), blur and the two offsets.
    static DropShadowParams FromRequest(const FilterRequest& request);
};

// ApplyDropShadow (declared with the other runners) replaces destination by a
// canvas of (W + |offset x| + half) x (H + |offset y|
// + half) pixels, half = max(blur, 2) / 2: the blurred silhouette of the
// source's alpha in the shadow colour, with the source composited over it.
// 0 for a missing image or request, a source without pixels or below 24 bits
// (24-bit sources count as opaque), or a canvas that cannot be allocated;
// 1 with nothing changed when the destination is not a 32-bit image.

// Whether the blurred shadow and the canvas for these values stay within the
// growth limit of GrowthFits over the picture; the shadow refuses (0, nothing
// changed) values beyond it.
bool DropShadowFits(const DibImage& picture, const DropShadowParams& params);

// Replaces a 24- or 32-bit image by its blurred shadow of (W + half) x
// (H + half) pixels at 32 bits. 0, image unchanged, when it cannot be built.
int BuildShadowImage(DibImage& image, int blur);

// Re-creates target as a 24-bit image of the source's size whose three bytes
// all hold the source pixel's alpha. 0 when either is missing or the source is
// not a 32-bit image with pixels.
int AlphaToGray24(const DibImage* source, DibImage* target);

// Converts a 24- or 32-bit image in place to 8-bit levels (blue + green + red)
// / 3. 0, unchanged, for a missing image or any other depth.
int ConvertToGray8(DibImage* image);

// Makes grey, another image than picture, an 8-bit image of picture's size
// holding the levels ConvertToGray8 would give picture. 0, grey unchanged,
// for any other depth of picture; 0 where grey's shape cannot be allocated.
int GreyLevelsInto(const DibImage& picture, DibImage* grey);

// Sets the alpha of a rectangle of a 32-bit destination from an 8-bit mask,
// scaled by percent (low 8 bits kept); a scaled level of 0 clears the pixel.
// Width or height -1 means the mask's. 0 for missing or unsuitable images or a
// negative mask origin.
int ApplyMaskAlpha(DibImage* destination, const DibImage* mask, int x, int y, int width,
                   int height, int maskX, int maskY, int percent);

}  // namespace kelto
