// Clipping of the rectangle arguments shared by blends, merges and transfers.
#pragma once

#include <cstddef>

#include "image/DibImage.h"
#include "image/PixelRect.h"

namespace kelto {

// A transfer after clipping: the rectangle written in the destination and the
// top-left corner of the same-sized rectangle read in the source, both inside
// their images; or an empty rectangle.
struct ClippedTransfer {
    PixelRect destination;
    int32_t sourceLeft = 0;
    int32_t sourceTop = 0;
    bool Empty() const { return destination.Empty(); }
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
ClippedTransfer ClipTransfer(const DibImage& destination, const DibImage& source, int dstX,
                             int dstY, int width, int height, int srcX, int srcY,
                             SourceOrigin origin);

// Walks a clipped rectangle row by row in the order of memory (the bottom row
// first: rows are stored bottom-up), one pitch per row: row(destination row
// start, source row start, width). Rising addresses are what the processor's
// prefetch follows best; the order is free because the source is never the
// destination (see image/StableSource.h).
template <typename RowFn>
void ForEachRow(DibImage& destination, const DibImage& source, const ClippedTransfer& t,
                RowFn row) {
    const PixelRect& r = t.destination;
    if (r.Empty()) return;
    const int last = r.height - 1;
    uint8_t* d = destination.PixelAddress(r.left, r.top + last);
    const uint8_t* s = source.PixelAddress(t.sourceLeft, t.sourceTop + last);
    const ptrdiff_t dStep = -destination.RowStep(), sStep = -source.RowStep();
    // The pointers move only between rows: one step past the top row would
    // point past the buffer.
    for (int y = 0;;) {
        row(d, s, r.width);
        if (++y == r.height) break;
        d += dStep;
        s += sStep;
    }
}

}  // namespace kelto
