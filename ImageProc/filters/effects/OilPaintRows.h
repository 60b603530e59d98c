// Kernels of the oil paint's choice within a window: the largest count of a
// grey level and the levels that have it, and among those the level whose
// last pixel (rows from the top, pixels from the left within a row) comes
// first. The plain loops live in GreyWindowCounts.cpp.
#pragma once

#include <cstdint>

namespace kelto {
namespace oil_paint_rows {

// A set of grey levels: level l is bit l % 32 of word l / 32.
constexpr int kLevelWords = 8;

// The largest of the 256 counts (each below 32768, some above 0); tied gets
// the levels with that count.
using LargestFn = int (*)(const uint16_t* counts, uint32_t* tied);

int LargestPlain(const uint16_t* counts, uint32_t* tied);
int LargestSse2(const uint16_t* counts, uint32_t* tied);

// rows[j] + left is the first pixel of window row j, for j < size; each row
// holds readable bytes from there (at least size). Every level of tied lies in
// the window. (*column, *row) becomes the last pixel of the tied level whose
// last pixel comes first, within the window.
using FirstLastFn = void (*)(const uint8_t* const* rows, int left, int size, int readable,
                             const uint32_t* tied, int* column, int* row);

void FirstLastPlain(const uint8_t* const* rows, int left, int size, int readable,
                    const uint32_t* tied, int* column, int* row);
void FirstLastSse2(const uint8_t* const* rows, int left, int size, int readable,
                   const uint32_t* tied, int* column, int* row);

// Windows of 3, 5 or 7 pixels a side: for count windows along a row, window k
// with its first column at left + k, the chosen pixel as 8 * row + column.
// rows and readable as for FirstLastFn, readable counted from left.
constexpr int kSmallWindow = 7;
using SmallRowFn = void (*)(const uint8_t* const* rows, int left, int count, int size, int readable,
                            uint8_t* chosen);

void ChooseSmallRowPlain(const uint8_t* const* rows, int left, int count, int size, int readable,
                         uint8_t* chosen);
void ChooseSmallRowSse2(const uint8_t* const* rows, int left, int count, int size, int readable,
                        uint8_t* chosen);
void ChooseSmallRowAvx2(const uint8_t* const* rows, int left, int count, int size, int readable,
                        uint8_t* chosen);

// Internal to each including file: the AVX2 file includes this header too, and
// a copy compiled for it must never stand in for the baseline one.
namespace {

inline int LowestBit(uint32_t word) { return __builtin_ctz(word); }
inline int HighestBit(uint32_t word) { return 31 - __builtin_clz(word); }

// The levels of a set in increasing order; their number.
inline int ListLevels(const uint32_t* tied, uint8_t* levels) {
    int n = 0;
    for (int k = 0; k < kLevelWords; ++k)
        for (uint32_t bits = tied[k]; bits; bits &= bits - 1)
            levels[n++] = static_cast<uint8_t>(k * 32 + LowestBit(bits));
    return n;
}

// Walking the window backwards meets each tied level at its last pixel first;
// the one met last wins. Visits each pixel at most once.
inline void WalkCellsBack(const uint8_t* const* rows, int left, int size, const uint8_t* levels,
                          int count, int* column, int* row) {
    uint8_t open[256] = {};
    for (int k = 0; k < count; ++k) open[levels[k]] = 1;
    *column = 0;
    *row = 0;
    for (int j = size - 1; j >= 0; --j) {
        const uint8_t* cells = rows[j] + left;
        for (int i = size - 1; i >= 0; --i) {
            count -= open[cells[i]];
            open[cells[i]] = 0;
            if (count == 0) {
                *column = i;
                *row = j;
                return;
            }
        }
    }
}

// The same choice row by row, rightmost(cells, level) giving the last index
// of level among a row's size cells, or -1. Rows are visited from the bottom:
// a level is settled in the lowest row that has it, at its rightmost pixel
// there, and the level settled last has the first last pixel; when several
// settle in that row, the leftmost of their rightmost pixels wins. Cheaper
// than the walk over pixels while few levels are tied.
template <class Rightmost>
inline void WalkRowsUp(const uint8_t* const* rows, int left, int size, uint8_t* levels, int count,
                       int* column, int* row, Rightmost rightmost) {
    *column = 0;
    *row = 0;
    for (int j = size - 1; j >= 0; --j) {
        const uint8_t* cells = rows[j] + left;
        int open = 0, first = size;
        for (int k = 0; k < count; ++k) {
            const int i = rightmost(cells, levels[k]);
            if (i < 0)
                levels[open++] = levels[k];
            else if (i < first)
                first = i;
        }
        if (open == 0) {
            *column = first;
            *row = j;
            return;
        }
        count = open;
    }
}

}  // namespace

// Up to this many tied levels are settled row by row.
constexpr int kRowWalkLevels = 8;

}  // namespace oil_paint_rows
}  // namespace kelto
