// The oil paint's choice along a row for windows of 3, 5 or 7 pixels a side,
// over a lane type L (OilPaintRowsSse2.cpp, OilPaintRowsAvx2.cpp). Include
// only from a kernel source of one level.
//
// The window is held as eight rows of eight bytes, row j at bytes 8j .. 8j + 7
// of the registers, and beside it each pixel's rank: how many pixels of its
// level the window has up to it, in the direct visit's order. The largest
// rank is the largest count M, and the direct visit chooses the first pixel
// whose rank is M. A step right drops the first column and takes a new last
// one: pixels after a leaving pixel of their level lose one, pixels after an
// entering one gain one, and an entering pixel's rank is the number of its
// level's pixels in the rows up to its own.
#pragma once

#include <cstdint>
#include <utility>

#include "filters/effects/OilPaintRows.h"

namespace kelto {
namespace oil_paint_rows {
namespace {

template <class L, int Size>
class SmallWindow {
public:
    using V = typename L::V;
    static constexpr int kRegs = L::kRegs;
    static constexpr int kRowsPerReg = 8 / kRegs;

    explicit SmallWindow(const uint8_t* const* windowRows) {
        for (int j = 0; j < 8; ++j) rows_[j] = windowRows[j < Size ? j : Size - 1];
        const uint64_t stayingBytes = (uint64_t{1} << (8 * (Size - 1))) - 1;
        uint64_t words[8] = {};
        for (int j = 0; j < Size; ++j) words[j] = stayingBytes;
        L::FromWords(words, keep_);
        for (int j = 0; j < Size; ++j) {
            // Leaving pixel (0, j): every byte after it.
            for (int r = 0; r < 8; ++r) words[r] = r > j ? ~uint64_t{0} : 0;
            words[j] = ~uint64_t{0} << 8;
            L::FromWords(words, afterLeaving_[j]);
            // Entering pixel (Size - 1, j): the staying pixels of the rows below.
            for (int r = 0; r < 8; ++r) words[r] = r > j && r < Size ? stayingBytes : 0;
            L::FromWords(words, belowEntering_[j]);
            upToRow_[j] = 0;
            for (int r = 0; r <= j; ++r) upToRow_[j] |= PixelBits(r);
        }
    }

    // The window whose first column is at, ranked afresh.
    void Start(int at) {
        uint8_t seen[256] = {};
        uint64_t words[8] = {};
        for (int j = 0; j < Size; ++j)
            for (int i = 0; i < Size; ++i)
                words[j] |= uint64_t{++seen[rows_[j][at + i]]} << (8 * i);
        L::FromWords(words, ranks_);
        L::LoadRows(rows_, at, cells_);
    }

    // From the window at at - 1 to the one at at.
    void StepRight(int at) {
        for (int j = 0; j < Size; ++j) {
            const V same = L::Broadcast(rows_[j][at - 1]);
            for (int k = 0; k < kRegs; ++k)
                ranks_[k] =
                    L::Add(ranks_[k], L::And(L::CmpEq(cells_[k], same), afterLeaving_[j][k]));
        }
        L::LoadRows(rows_, at, cells_);
        for (int k = 0; k < kRegs; ++k) ranks_[k] = L::And(L::ShiftColumns(ranks_[k]), keep_[k]);
        int entering[Size];
        for (int j = 0; j < Size; ++j) {
            const V same = L::Broadcast(rows_[j][at - 1 + Size]);
            V equal[kRegs];
            for (int k = 0; k < kRegs; ++k) {
                equal[k] = L::CmpEq(cells_[k], same);
                ranks_[k] = L::Sub(ranks_[k], L::And(equal[k], belowEntering_[j][k]));
            }
            entering[j] = L::PopCount(L::Bits(equal) & upToRow_[j]);
        }
        InsertColumn(entering, std::make_index_sequence<Size>());
    }

    // The chosen pixel of the window, as 8 * row + column.
    uint8_t Choose() const {
        const int best = L::LargestByte(ranks_);
        return static_cast<uint8_t>(__builtin_ctzll(L::Bits(ranks_, static_cast<uint8_t>(best))));
    }

private:
    static constexpr uint64_t PixelBits(int r) { return ((uint64_t{1} << Size) - 1) << (8 * r); }

    template <size_t... J>
    void InsertColumn(const int* entering, std::index_sequence<J...>) {
        (L::template InsertByte<(J % kRowsPerReg) * 8 + Size - 1>(ranks_[J / kRowsPerReg],
                                                                  entering[J]),
         ...);
    }

    const uint8_t* rows_[8];  // window rows, the last one repeated below it
    V cells_[kRegs];
    V ranks_[kRegs];  // 0 outside the window
    V keep_[kRegs];   // the window's bytes but its last column
    V afterLeaving_[Size][kRegs];
    V belowEntering_[Size][kRegs];
    uint64_t upToRow_[Size];  // bits of the window's pixels in rows 0 .. j
};

// count windows along a row, window k's first column at left + k; those that
// can read eight bytes from each row within readable run here, the rest by
// the plain loop.
template <class L, int Size>
void ChooseSmallRow(const uint8_t* const* rows, int left, int count, int readable,
                    uint8_t* chosen) {
    int fast = readable - 7;
    fast = fast < 0 ? 0 : (fast < count ? fast : count);
    if (fast > 0) {
        SmallWindow<L, Size> window(rows);
        window.Start(left);
        chosen[0] = window.Choose();
        for (int k = 1; k < fast; ++k) {
            window.StepRight(left + k);
            chosen[k] = window.Choose();
        }
    }
    if (fast < count)
        ChooseSmallRowPlain(rows, left + fast, count - fast, Size, readable - fast, chosen + fast);
}

template <class L>
void ChooseSmallRowAt(const uint8_t* const* rows, int left, int count, int size, int readable,
                      uint8_t* chosen) {
    switch (size) {
        case 3:
            ChooseSmallRow<L, 3>(rows, left, count, readable, chosen);
            return;
        case 5:
            ChooseSmallRow<L, 5>(rows, left, count, readable, chosen);
            return;
        case 7:
            ChooseSmallRow<L, 7>(rows, left, count, readable, chosen);
            return;
        default:
            ChooseSmallRowPlain(rows, left, count, size, readable, chosen);
            return;
    }
}

}  // namespace
}  // namespace oil_paint_rows
}  // namespace kelto
