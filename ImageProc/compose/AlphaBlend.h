// Blend and merge of 32-bit images with straight alpha.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

// Mixes the source colour into the destination by source alpha x opacity / 100;
// the destination alpha stays. 0 for negative srcX or srcY or non-32-bit images.
int AlphaBlend(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
               int height, int srcX, int srcY, int opacity);

// Source over destination with both alphas, each scaled by its opacity.
int MergeImage(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
               int height, int srcX, int srcY, int srcOpacity, int dstOpacity);

}  // namespace kelto
