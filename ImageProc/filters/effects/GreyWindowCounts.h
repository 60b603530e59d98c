// Counts of grey levels in a square window sliding over an 8-bit picture, and
// the pixel of the window that the oil paint's direct visit chooses.
#pragma once

#include <cstdint>
#include <vector>

#include "filters/effects/OilPaintRows.h"
#include "image/DibImage.h"

namespace kelto {

// The window slides right along one row, down one step, left along the next.
// The direct visit counts the window's pixels row by row and chooses the
// pixel at which the running maximum was last raised: the level that first
// reaches the largest count M, at its M-th pixel. That level ends with exactly
// M pixels, so the chosen pixel is its last one; the winner is the level with
// M pixels whose last pixel comes first.
class GreyWindowCounts {
public:
    // Windows up to this size keep their counts in signed 16-bit lanes.
    static constexpr int kMaxWindow = 181;

    // window is at most kMaxWindow.
    GreyWindowCounts(const DibImage& grey, int window);

    bool valid = false;
    int x = 0, y = 0;  // top-left of the window in the picture

    void Rebuild(int left, int top);
    void MoveRight();
    void MoveLeft();
    void MoveDown();

    // Column and row of the chosen pixel in the picture.
    void Choose(int* column, int* row) const;

    // Windows of at most oil_paint_rows::kSmallWindow pixels a side are not
    // slid but chosen a row at a time: for the count windows whose top-left
    // pixels are (left, top) and the ones right of it, the chosen pixel as
    // 8 * row + column within its window.
    bool ChoosesRows() const { return window_ <= oil_paint_rows::kSmallWindow; }
    void ChooseRow(int top, int left, int count, uint8_t* chosen) const;

private:
    void ReplaceColumn(int leavingColumn, int enteringColumn);

    int window_;
    int pitch_;
    std::vector<const uint8_t*> rows_;
    oil_paint_rows::LargestFn largest_;
    oil_paint_rows::FirstLastFn firstLast_;
    oil_paint_rows::SmallRowFn smallRow_;
    uint16_t counts_[256] = {};
};

}  // namespace kelto
