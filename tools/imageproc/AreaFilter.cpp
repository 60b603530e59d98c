/*
 * Shrinks pictures in up to two stages. ResizeAveragingFirst picks a whole-number block size for
 * each axis, AverageBlocks merges that many pixels into one, and LibraryResize covers the fraction
 * left over. Averaging never goes below the target size, so the second stage only has to shrink by
 * less than a factor of two on an averaged axis.
 */
#include "AreaFilter.h"

#include <algorithm>
#include <vector>

#include "ToolError.h"

namespace imageproc {
namespace {

// Sums of one output row, per output column: alpha-weighted colours and alpha.
struct BlockSums {
    // Reused for each output row, so Clear must run before a row is summed.
    std::vector<uint64_t> blue, green, red, alpha;
    std::vector<uint32_t> pixels;
    explicit BlockSums(int columns)
        : blue(columns), green(columns), red(columns), alpha(columns), pixels(columns) {}
    void Clear() {
        for (auto* v : {&blue, &green, &red, &alpha}) std::fill(v->begin(), v->end(), 0);
        std::fill(pixels.begin(), pixels.end(), 0);
    }
};

// Adding half the divisor rounds to nearest: 255 over 2 pixels gives 128. The count must not be
// zero.
uint8_t Quotient(uint64_t sum, uint64_t count) {
    return static_cast<uint8_t>((sum + count / 2) / count);
}

}  // namespace

int BlockFor(int sourceSide, int targetSide) {
    // The 64-bit product keeps doubling a large target from overflowing.
    if (targetSide <= 0 || 2 * static_cast<int64_t>(targetSide) >= sourceSide) return 1;
    // Rounding down keeps the averaged side at or above the target: 1000 to 300 gives blocks of 3
    // and 334 columns, while blocks of 4 would leave 250.
    return sourceSide / targetSide;
}

Image AverageBlocks(DibImage* source, int blockWidth, int blockHeight) {
    const int width = DIGetWidth(source), height = DIGetHeight(source);
    const int columns = (width + blockWidth - 1) / blockWidth;
    const int rows = (height + blockHeight - 1) / blockHeight;
    Image target = NewImage();
    // The loops below step four bytes per pixel, so another depth is refused before any row is
    // read.
    if (DIGetBitCount(source) != 32 || !DISetContent(target.get(), columns, rows, 32))
        throw ToolError("cannot allocate a " + std::to_string(columns) + "x" +
                        std::to_string(rows) + " image");
    BlockSums sums(columns);
    for (int row = 0; row < rows; ++row) {
        sums.Clear();
        const int lastY = std::min(height, (row + 1) * blockHeight);
        for (int y = row * blockHeight; y < lastY; ++y) {
            const uint8_t* pixel = RowFromTop(source, y);
            for (int column = 0, x = 0; column < columns; ++column) {
                const int blockEnd = std::min(width, x + blockWidth);
                uint64_t blue = 0, green = 0, red = 0, alpha = 0;
                // Counts real pixels, so a short edge block divides by its own size: width 10 in
                // blocks of 4 leaves 2 per row.
                sums.pixels[column] += static_cast<uint32_t>(blockEnd - x);
                for (; x < blockEnd; ++x, pixel += 4) {
                    const uint32_t a = pixel[3];
                    blue += uint32_t{pixel[0]} * a;
                    green += uint32_t{pixel[1]} * a;
                    red += uint32_t{pixel[2]} * a;
                    alpha += a;
                }
                sums.blue[column] += blue;
                sums.green[column] += green;
                sums.red[column] += red;
                sums.alpha[column] += alpha;
            }
        }
        uint8_t* out = RowFromTop(target.get(), row);
        for (int column = 0; column < columns; ++column, out += 4) {
            const uint64_t a = sums.alpha[column];
            // Dividing by summed alpha, not by pixels, keeps colour undimmed: an opaque 200 beside
            // a transparent pixel stays 200, with alpha 128. A wholly transparent block has no
            // divisor and becomes zero.
            out[0] = a ? Quotient(sums.blue[column], a) : 0;
            out[1] = a ? Quotient(sums.green[column], a) : 0;
            out[2] = a ? Quotient(sums.red[column], a) : 0;
            out[3] = Quotient(a, sums.pixels[column]);
        }
    }
    return target;
}

Image LibraryResize(DibImage* source, int width, int height, int libraryMode,
                    const std::string& what) {
    Image result = NewImage();
    if (!DISetContent(result.get(), width, height, 32))
        throw ToolError(what + ": cannot allocate a " + std::to_string(width) + "x" +
                        std::to_string(height) + " image");
    if (!DIImageResize(result.get(), source, libraryMode))
        throw ToolError(what + ": the library could not resize it");
    return result;
}

Image ResizeAveragingFirst(DibImage* source, int width, int height, int libraryMode,
                           const std::string& what) {
    const int blockWidth = BlockFor(DIGetWidth(source), width);
    const int blockHeight = BlockFor(DIGetHeight(source), height);
    if (blockWidth == 1 && blockHeight == 1)
        return LibraryResize(source, width, height, libraryMode, what);
    Image averaged = AverageBlocks(source, blockWidth, blockHeight);
    // An exact division, such as 900 to 300, is already finished and skips a second resampling.
    if (DIGetWidth(averaged.get()) == width && DIGetHeight(averaged.get()) == height)
        return averaged;
    return LibraryResize(averaged.get(), width, height, libraryMode, what);
}

}  // namespace imageproc
