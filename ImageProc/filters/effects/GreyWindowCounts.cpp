/*
 * Finds the dominant grey level's deciding pixel for square windows over an 8-bit picture. Larger
 * windows are slid: Rebuild counts one window in full, the Move calls update those counts by one
 * column or row, and Choose reads them. The moves rely on the counts matching x and y, so Rebuild
 * must come first. ChooseRow takes small windows a row at a time and uses none of that sliding
 * state.
 */
#include "filters/effects/GreyWindowCounts.h"

#include <algorithm>

#include "image/KernelLevel.h"

namespace kelto {

// tied is a bit set of the levels that share the largest count: level 70 is bit 6 of word 2.
int oil_paint_rows::LargestPlain(const uint16_t* counts, uint32_t* tied) {
    int best = 0;
    for (int level = 0; level < 256; ++level) best = std::max<int>(best, counts[level]);
    std::fill_n(tied, kLevelWords, 0u);
    for (int level = 0; level < 256; ++level)
        if (counts[level] == best) tied[level / 32] |= 1u << (level % 32);
    return best;
}

void oil_paint_rows::FirstLastPlain(const uint8_t* const* rows, int left, int size, int,
                                    const uint32_t* tied, int* column, int* row) {
    // Has room for all 256 levels, since every one of them may be tied.
    uint8_t levels[256];
    WalkCellsBack(rows, left, size, levels, ListLevels(tied, levels), column, row);
}

void oil_paint_rows::ChooseSmallRowPlain(const uint8_t* const* rows, int left, int count, int size,
                                         int, uint8_t* chosen) {
    // The direct visit, its counts put back to 0 after each window.
    uint8_t counts[256] = {};
    // For the window 5 7 / 7 5, the second 7 raises the maximum to 2 at row 1, column 0, stored as
    // 8. The second 5 only equals it, and the strict comparison keeps the earlier pixel.
    for (int k = 0; k < count; ++k) {
        int best = 0, pixel = 0;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                const int c = ++counts[rows[j][left + k + i]];
                if (c > best) {
                    best = c;
                    pixel = 8 * j + i;
                }
            }
        // Visits just the cells that were counted, instead of clearing all 256 levels for each
        // window.
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) counts[rows[j][left + k + i]] = 0;
        chosen[k] = static_cast<uint8_t>(pixel);
    }
}

namespace {

const KernelSet<oil_paint_rows::SmallRowFn> kSmallRowKernels{
    oil_paint_rows::ChooseSmallRowPlain, KELTO_SSE2_KERNEL(oil_paint_rows::ChooseSmallRowSse2),
    KELTO_AVX2_KERNEL(oil_paint_rows::ChooseSmallRowAvx2)};
const KernelSet<oil_paint_rows::LargestFn> kLargestKernels{
    oil_paint_rows::LargestPlain, KELTO_SSE2_KERNEL(oil_paint_rows::LargestSse2), nullptr};
const KernelSet<oil_paint_rows::FirstLastFn> kFirstLastKernels{
    oil_paint_rows::FirstLastPlain, KELTO_SSE2_KERNEL(oil_paint_rows::FirstLastSse2), nullptr};

}  // namespace

GreyWindowCounts::GreyWindowCounts(const DibImage& grey, int window)
    : window_(window),
      pitch_(grey.Pitch()),
      largest_(kLargestKernels.Get()),
      firstLast_(kFirstLastKernels.Get()),
      smallRow_(kSmallRowKernels.Get()) {
    // Only row addresses are kept, so the picture must outlive this object and keep its buffer.
    rows_.resize(static_cast<size_t>(grey.Height()));
    for (int y = 0; y < grey.Height(); ++y) rows_[static_cast<size_t>(y)] = grey.Row(y);
}

// The whole window must lie inside the picture, as no bounds are checked here.
void GreyWindowCounts::Rebuild(int left, int top) {
    std::fill(std::begin(counts_), std::end(counts_), uint16_t{0});
    x = left;
    y = top;
    for (int j = 0; j < window_; ++j) {
        const uint8_t* r = rows_[static_cast<size_t>(top + j)] + left;
        for (int i = 0; i < window_; ++i) ++counts_[r[i]];
    }
    valid = true;
}

// Costs two updates a row instead of a full recount. It reads y but leaves x to the caller, which
// changes it afterwards.
void GreyWindowCounts::ReplaceColumn(int leavingColumn, int enteringColumn) {
    // A local pointer, so that stores into the counts are not taken to change
    // the rows.
    uint16_t* __restrict counts = counts_;
    for (int j = 0; j < window_; ++j) {
        const uint8_t* r = rows_[static_cast<size_t>(y + j)];
        --counts[r[leavingColumn]];
        ++counts[r[enteringColumn]];
    }
}

// With x = 10 and a window of 5, column 10 leaves and 15 enters, so column x + window_ must exist.
void GreyWindowCounts::MoveRight() {
    ReplaceColumn(x, x + window_);
    ++x;
}

// The reverse step: from x = 10, column 14 leaves and 9 enters, so x must be at least 1.
void GreyWindowCounts::MoveLeft() {
    ReplaceColumn(x + window_ - 1, x - 1);
    --x;
}

// Row y + window_ must exist. y is raised last because both row addresses are taken from its old
// value.
void GreyWindowCounts::MoveDown() {
    const uint8_t* leaving = rows_[static_cast<size_t>(y)] + x;
    const uint8_t* entering = rows_[static_cast<size_t>(y + window_)] + x;
    uint16_t* __restrict counts = counts_;
    for (int i = 0; i < window_; ++i) {
        --counts[leaving[i]];
        ++counts[entering[i]];
    }
    ++y;
}

void GreyWindowCounts::Choose(int* column, int* row) const {
    uint32_t tied[oil_paint_rows::kLevelWords];
    int i = 0, j = 0;  // every level once: the first pixel wins
    if (largest_(counts_, tied) > 1)
        firstLast_(rows_.data() + y, x, window_, pitch_ - x, tied, &i, &j);
    *column = x + i;
    *row = y + j;
}

}  // namespace kelto

namespace kelto {

// chosen needs room for count entries, and the last window must still end inside the row.
void GreyWindowCounts::ChooseRow(int top, int left, int count, uint8_t* chosen) const {
    smallRow_(rows_.data() + top, left, count, window_, pitch_ - left, chosen);
}

}  // namespace kelto
