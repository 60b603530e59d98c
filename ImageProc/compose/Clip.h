// Clipping of the rectangle arguments shared by blends, merges and transfers.
#pragma once

#include "image/DibImage.h"

namespace kelto {

// A transfer rectangle after clipping: inside both images, or empty.
struct TransferRect {
    int dstX = 0, dstY = 0, srcX = 0, srcY = 0;
    int width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

enum class SourceOrigin {
    // A negative source origin is the caller's to refuse; it must not reach here.
    MustBeInside,
    // A negative source origin moves the destination start, like a negative
    // destination origin moves the source start.
    Clip,
};

// Width or height -1 means the source's; negative destination offsets move the
// source start; then both far edges are clipped. Evaluated in 64 bits, so host
// values anywhere in the int range give the result of unbounded arithmetic.
TransferRect ClipTransfer(const DibImage& destination, const DibImage& source, int dstX, int dstY,
                          int width, int height, int srcX, int srcY, SourceOrigin origin);

}  // namespace kelto
