// The 12-bit fixed-point sampling grid shared by every resampling kernel.
//
// The first destination pixel maps to the first source pixel and the last to
// (or just before) the last one: a corner-to-corner mapping whose step is
// ((sourceLength - 1) * 4096) / (destinationLength - 1), truncated. Positions
// are accumulated in 64 bits, so a source longer than 2^19 pixels does not
// wrap; for every shorter one the values are those of 32-bit arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "geometry/ImageRegion.h"

namespace kelto {

constexpr int kGridShift = 12;
constexpr int32_t kGridOne = 1 << kGridShift;  // 4096
constexpr int32_t kGridMask = kGridOne - 1;

// destinationLength must be at least 2.
inline int64_t GridStep(int32_t sourceLength, int32_t destinationLength) {
    return (int64_t{sourceLength - 1} * kGridOne) / (destinationLength - 1);
}

// One destination column: byte offsets (within a row) of its left and right
// source neighbours and the 12-bit fraction between them.
struct ColumnTap {
    int32_t left;
    int32_t right;
    int32_t fraction;
};

template <class T>
std::unique_ptr<T[]> NewArray(size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]);
}

// Taps for the destination columns of the rectangle, accumulated from the
// step. Every column but the last takes source column sx + iX(j) and its right
// neighbour (the same column when the source is one pixel wide, where the
// fraction is 0 anyway); the last column takes the last source column alone.
// Null when the table cannot be allocated.
inline std::unique_ptr<ColumnTap[]> BuildColumnTaps(const ImageRegion& source,
                                                    const ImageRegion& destination,
                                                    int pixelBytes) {
    const int32_t dw = destination.width;
    std::unique_ptr<ColumnTap[]> taps = NewArray<ColumnTap>(static_cast<size_t>(dw));
    if (!taps) return taps;
    const int64_t step = GridStep(source.width, dw);
    const int32_t lastColumn = source.left + source.width - 1;
    int64_t position = 0;
    for (int32_t j = 0; j < dw - 1; ++j, position += step) {
        const int32_t column = source.left + static_cast<int32_t>(position >> kGridShift);
        const int32_t right = column < lastColumn ? column + 1 : column;
        taps[j] = {column * pixelBytes, right * pixelBytes,
                   static_cast<int32_t>(position & kGridMask)};
    }
    taps[dw - 1] = {lastColumn * pixelBytes, lastColumn * pixelBytes, 0};
    return taps;
}

// Walks the destination rows of the rectangle: the source row and fraction of
// each, the last row taking the last source row.
class RowWalker {
public:
    RowWalker(const ImageRegion& source, const ImageRegion& destination)
        : step_(GridStep(source.height, destination.height)),
          top_(source.top),
          lastRow_(source.top + source.height - 1),
          lastIndex_(destination.height - 1) {}

    // Source row of destination row i, for i = 0, 1, ... in order.
    int32_t Row(int32_t i) const {
        return i < lastIndex_ ? top_ + static_cast<int32_t>(position_ >> kGridShift) : lastRow_;
    }
    int32_t Fraction(int32_t i) const {
        return i < lastIndex_ ? static_cast<int32_t>(position_ & kGridMask) : 0;
    }
    // The row below Row(i), or Row(i) itself at the bottom of the source.
    int32_t RowBelow(int32_t i) const {
        const int32_t row = Row(i);
        return row < lastRow_ ? row + 1 : row;
    }
    void Advance() { position_ += step_; }

private:
    int64_t step_;
    int64_t position_ = 0;
    int32_t top_;
    int32_t lastRow_;
    int32_t lastIndex_;
};

// Floor of x / 255, exact for 0 <= x < 65535 (every product of two bytes).
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

}  // namespace kelto
