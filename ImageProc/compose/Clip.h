// Clipping of the rectangle arguments shared by blends, merges and transfers.
#pragma once

#include <cstddef>
#include <memory>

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

// The image to read when source and destination may be one image: rows already
// written would otherwise be read again as source, so then a private copy (in
// copy) is read instead. Null when that copy cannot be made.
const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             std::unique_ptr<DibImage>& copy);

// Walks a clipped rectangle row by row, top row first, one pitch per row:
// row(destination row start, source row start, width).
template <typename RowFn>
void ForEachRow(DibImage& destination, const DibImage& source, const TransferRect& r, RowFn row) {
    if (r.Empty()) return;
    uint8_t* d = destination.PixelAddress(r.dstX, r.dstY);
    const uint8_t* s = source.PixelAddress(r.srcX, r.srcY);
    const ptrdiff_t dStep = destination.RowStep(), sStep = source.RowStep();
    // The pointers move only between rows: one step past the bottom row would
    // point before the buffer.
    for (int y = 0;;) {
        row(d, s, r.width);
        if (++y == r.height) break;
        d += dStep;
        s += sStep;
    }
}

}  // namespace kelto
