// The walk both box blur kernels take over the output rows (BoxBlurRows.h):
// each level brings its own column moves and row writer.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#include "filters/effects/BoxBlurRows.h"

namespace kelto {
namespace box_rows {
namespace {

inline int64_t Clamp(int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// The window sums of output pixel x, whose window may reach past the picture:
// prefix[hi] - prefix[lo], four words.
inline __m128i WindowAt(const uint32_t* prefix, int64_t x, int64_t offsetX, int64_t window,
                        int64_t pictureWidth) {
    const int64_t lo = Clamp(x - offsetX, pictureWidth);
    const int64_t hi = Clamp(x - offsetX + window, pictureWidth);
    const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix + 4 * hi));
    const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix + 4 * lo));
    return _mm_sub_epi32(top, bottom);
}

// Moves the column sums by a picture row in (entering, when not null) and
// another out (leaving, when not null), and writes prefix[c] = the sum of
// columns [0, c) for c = 0 .. width, modulo 2^32: every difference the rows
// take of them is a true sum below 2^32.
using MoveFn = void (*)(const uint8_t* entering, const uint8_t* leaving, int width,
                        uint32_t* sums, uint32_t* prefix);

// The moves of a level, by whether a row enters and whether one leaves.
struct ColumnMoves {
    MoveFn none, leaveOnly, enterOnly, both;
};

// Output rows from the bottom up, so that picture and output rows are walked
// in the order of memory (rows are stored bottom-up); the window of output
// row y covers picture rows [y - offsetY, y - offsetY + window). The rows of
// the first window but one enter ahead, the last with the first output row.
// writeRow(out) writes an output row from the prefix sums.
template <class WriteRow>
void WalkRows(const BlurRows& b, const ColumnMoves& moves, WriteRow writeRow) {
    const int pw = b.pictureWidth, ph = b.pictureHeight;
    // Entering rows are widened into the first wide row, leaving ones into
    // the second.
    auto pictureRow = [&](int64_t y, int slot) {
        const uint8_t* row = b.picture + y * b.pictureStep;
        if (!b.widen) return row;
        uint32_t* wide = b.wide + static_cast<ptrdiff_t>(slot) * pw;
        b.widen(row, 0, pw, nullptr, wide);
        return reinterpret_cast<const uint8_t*>(wide);
    };
    const int64_t last = b.outputHeight - 1;
    const int64_t firstEnd = Clamp(last - b.offsetY + b.window, ph);
    const int64_t firstBegin = Clamp(last - b.offsetY, ph);
    for (int64_t y = firstBegin; y + 1 < firstEnd; ++y)
        moves.enterOnly(pictureRow(y, 0), nullptr, pw, b.columns, b.prefix);

    for (int64_t y = last; y >= 0; --y) {
        const uint8_t* come = nullptr;
        const uint8_t* gone = nullptr;
        if (y < last) {
            const int64_t leaving = y - b.offsetY + b.window, entering = y - b.offsetY;
            if (leaving >= 0 && leaving < ph) gone = pictureRow(leaving, 1);
            if (entering >= 0 && entering < ph) come = pictureRow(entering, 0);
        } else if (firstBegin < firstEnd) {
            come = pictureRow(firstEnd - 1, 0);
        }
        const MoveFn move = come ? (gone ? moves.both : moves.enterOnly)
                                 : (gone ? moves.leaveOnly : moves.none);
        move(come, gone, pw, b.columns, b.prefix);
        writeRow(b.output + y * b.outputStep);
    }
}

}  // namespace
}  // namespace box_rows
}  // namespace kelto
