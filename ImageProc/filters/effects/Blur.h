// Whole-image blurs (zoom, motion, alpha-weighted box) and the two building
// blocks the drop shadow shares with them.
#pragma once

#include <cstdint>
#include <memory>

#include "Kelto_ImageProc.h"
#include "filters/effects/EffectRunners.h"
#include "image/DibImage.h"

namespace kelto {

// The request entries ApplyZoomBlur, ApplyMotionBlur and ApplyGaussBlur (ids
// 1, 2 and 3, declared with the other runners). Each returns 0 and changes
// nothing for a missing image or request, a source without header or pixels,
// or a source below 24 bits; otherwise 1. A destination that does not have the
// source's shape is first re-created as a copy of the source, except that the
// box blur leaves a destination of width or height 0 (or without header)
// unchanged.
//
// - Zoom: averages samples along the ray from the centre through each pixel,
//   outward, in steps of 1/50 of the pixel's offset; the depth is the number
//   of samples.
// - Motion: running mean of depth pixels along each row, leftward when the
//   direction is 1.
// - Gauss: alpha-weighted mean over a square window of side radius (at least
//   2), centred, with everything outside the picture transparent.

// A 32-bit copy of source with transparent white (0x00FFFFFF) margins. A 24-bit
// source is widened to opaque pixels. Null for negative margins, a source that
// is not 24 or 32 bits, or a size that cannot be allocated.
std::unique_ptr<DibImage> CreatePaddedImage(const DibImage& source, int left, int top, int right,
                                            int bottom);

// Writes every pixel of output from the window of padded whose top-left pixel
// is at the same position: colours weighted by alpha, alpha divided by
// window * window. Both images 32-bit, padded at least (output + window - 1)
// pixels in each direction, window at least 1; otherwise 0 and nothing written.
int AlphaBoxBlur(const DibImage& padded, DibImage& output, int window);

// The same average read straight from a picture with transparent surroundings:
// output pixel (x, y) takes the window whose top-left pixel is picture pixel
// (x - offsetX, y - offsetY). The picture may be 24-bit (opaque) or 32-bit;
// output 24-bit receives the colours only. Equals AlphaBoxBlur over
// CreatePaddedImage(picture, offsetX, offsetY, ...), without building it, so
// any window size runs in the same time per pixel. 0 (nothing written) when
// the images cannot be read or written or memory runs out.
int AlphaBoxBlurClipped(const DibImage& picture, DibImage& output, int64_t offsetX,
                        int64_t offsetY, int64_t window);

}  // namespace kelto
