// Row kernels of the mosaic on 32-bit pixels, for blocks whose sums fit 32
// bits (blocks of up to 66051 pixels). The plain loops live in MosaicInto.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace mosaic_rows {

// The sums of the blocks of n pixels (the last block may be narrower) over a
// band of rows: row k of the band, k < rows, starts at first + k * step and
// holds width pixels. sums[4 i .. 4 i + 3] become blue x alpha, green x alpha,
// red x alpha and alpha summed over block i's pixels. n >= 1, rows >= 1.
using BandSumsFn = void (*)(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows,
                            int width, int n);

// colours[i] from sums[4 i .. 4 i + 3] as a pixel word: blue, green and red
// the truncated quotients of their sums by the alpha sum (0 when that is 0),
// alpha the truncated quotient of the alpha sum by the block's pixel count,
// which is fullCount for every block but the last, and lastCount for it.
// Every colour sum is at most 255 times the alpha sum, and that at most 255
// times the count.
using BlockColoursFn = void (*)(uint32_t* colours, const uint32_t* sums, size_t blocks,
                                uint32_t fullCount, uint32_t lastCount);

void BandSumsPlain(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows, int width,
                   int n);
void BandSumsSse2(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows, int width, int n);
void BandSumsAvx2(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows, int width, int n);

// The block colours at the active kernel level.
void BlockColours(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                  uint32_t lastCount);

void BlockColoursPlain(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                       uint32_t lastCount);
void BlockColoursSse2(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                      uint32_t lastCount);
void BlockColoursAvx2(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                      uint32_t lastCount);

}  // namespace mosaic_rows
}  // namespace kelto
