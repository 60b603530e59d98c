// Resizes that combine with the destination instead of overwriting it: a
// bilinear "over" of a 32-bit source, and an 8-bit mask stretched over the
// destination's alpha. Both use the grid of SamplingGrid.h.
#pragma once

#include "geometry/ImageRegion.h"

namespace kelto {

// Clips the destination rectangle (dx, dy, dw, dh) to a destinationWidth x
// destinationHeight image and shrinks the source rectangle in proportion.
// False (rectangles unchanged) when the destination rectangle is below 2 x 2
// before or after clipping, lies outside the image, or a clipped value leaves
// the int range. Products and sums are 64-bit; divisions truncate toward zero.
bool ClipResizeRects(int destinationWidth, int destinationHeight, int& dx, int& dy, int& dw,
                     int& dh, int& sx, int& sy, int& sw, int& sh);

// Lays the bilinearly resampled source rectangle over the destination
// rectangle by the source alpha. Both 32-bit, rectangles inside their images,
// the destination at least 2 x 2; otherwise 0 and nothing written.
int ResampleAlphaOver(const ImageRegion& source, const ImageRegion& destination);

// Multiplies the destination alpha by the stretched mask level (255 = 1) and
// clears pixels whose level is 0. The mask must be 8-bit: its byte is the
// level. Masks of other depths are refused, as is a destination that is not
// 32-bit or rectangles outside their images.
int StretchMaskAlpha(const ImageRegion& mask, const ImageRegion& destination);

}  // namespace kelto
