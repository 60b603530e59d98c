/*
 * Replaces each square block of a 32-bit picture with its average colour, weighting colours by
 * alpha so that transparent pixels do not tint the result. MosaicInto chooses 32-bit or 64-bit
 * sums by block size, and MosaicBands then handles one band of block rows at a time: sum, divide,
 * fill. The 32-bit route takes its two steps from kernel sets, while the 64-bit route always uses
 * the plain templates. One sums buffer and one colours buffer serve all bands, so each band's
 * colours must be written out before the next band is summed.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "filters/effects/MosaicRows.h"
#include "filters/effects/Neighbourhood.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

// The plain loops, over sums of either width.
template <typename Acc>
void SumBand(Acc* sums, const uint8_t* first, ptrdiff_t step, int rows, int64_t width, int64_t n) {
    // Rounds up so a partial block counts: width 10 with n = 4 gives 13 / 4 = 3 blocks.
    const size_t blocks = static_cast<size_t>((width + n - 1) / n);
    // The caller reuses the buffer, so the previous band's totals have to be cleared here.
    std::fill(sums, sums + 4 * blocks, Acc{0});
    for (int k = 0; k < rows; ++k) {
        const uint8_t* row = first + k * step;
        Acc* s = sums;
        // The 64-bit x0 and n keep x0 + n from overflowing near the right edge when n is huge.
        for (int64_t x0 = 0; x0 < width; x0 += n, s += 4) {
            const int64_t x1 = std::min(x0 + n, width);
            Acc b = 0, g = 0, r = 0, a = 0;
            for (const uint8_t* p = row + 4 * x0; p < row + 4 * x1; p += 4) {
                const Acc alpha = p[3];
                b += p[0] * alpha;
                g += p[1] * alpha;
                r += p[2] * alpha;
                a += alpha;
            }
            s[0] += b;
            s[1] += g;
            s[2] += r;
            s[3] += a;
        }
    }
}

template <typename Acc>
void MakeBlockColours(uint32_t* colours, const Acc* sums, size_t blocks, Acc fullCount,
                      Acc lastCount) {
    for (size_t i = 0; i < blocks; ++i, sums += 4) {
        const Acc count = i + 1 < blocks ? fullCount : lastCount;
        const Acc sa = sums[3];
        // Blue 200 at alpha 255 beside blue 100 at alpha 0 gives 51000 / 255 = 200, with alpha 255
        // / 2 = 127. A fully transparent block becomes 0 instead of dividing by zero.
        const uint32_t blue = static_cast<uint8_t>(sa ? sums[0] / sa : 0);
        const uint32_t green = static_cast<uint8_t>(sa ? sums[1] / sa : 0);
        const uint32_t red = static_cast<uint8_t>(sa ? sums[2] / sa : 0);
        const uint32_t alpha = static_cast<uint8_t>(sa / count);
        colours[i] = blue | green << 8 | red << 16 | alpha << 24;
    }
}

const KernelSet<mosaic_rows::BandSumsFn> kBandSums{mosaic_rows::BandSumsPlain,
                                                   KELTO_SSE2_KERNEL(mosaic_rows::BandSumsSse2),
                                                   KELTO_AVX2_KERNEL(mosaic_rows::BandSumsAvx2)};
const KernelSet<mosaic_rows::BlockColoursFn> kBlockColours{
    mosaic_rows::BlockColoursPlain, KELTO_SSE2_KERNEL(mosaic_rows::BlockColoursSse2),
    KELTO_AVX2_KERNEL(mosaic_rows::BlockColoursAvx2)};

// The blocks of each band of rows are summed, the band's bottom row is filled
// with the block colours and copied to the others. Bands go from the bottom of
// the picture up, the order of memory. Every row of a band is read before any
// is written, so destination may be source.
template <typename Acc, class SumBandFn, class MakeColoursFn>
void MosaicBands(DibImage& destination, const DibImage& source, int n, SumBandFn sumBand,
                 MakeColoursFn makeColours) {
    const int width = source.Width(), height = source.Height();
    const size_t blocks = static_cast<size_t>((int64_t{width} + n - 1) / n);
    // Between 1 and n: width 10 with n = 4 leaves 10 - 8 = 2, while width 8 leaves a full 4.
    const int lastWidth = static_cast<int>(width - int64_t{n} * static_cast<int64_t>(blocks - 1));
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    // From a row to the one above it in the picture, which follows it in memory.
    const ptrdiff_t up = -source.RowStep();
    std::vector<Acc> sums(4 * blocks);
    std::vector<uint32_t> colours(blocks);
    // Starts at the last multiple of n below height, so bands align to the top and the bottom one
    // may be short: height 10 with n = 4 gives tops 8, 4, 0.
    for (int top = (height - 1) / n * n; top >= 0; top -= n) {
        // Comparing height - top with n avoids overflowing top + n for a very large block size.
        const int bottom = height - top < n ? height : top + n;
        sumBand(sums.data(), source.Row(bottom - 1), up, bottom - top, width, n);
        const Acc rows = static_cast<Acc>(bottom - top);
        makeColours(colours.data(), sums.data(), blocks, static_cast<Acc>(n) * rows,
                    static_cast<Acc>(lastWidth) * rows);
        uint8_t* filled = destination.Row(bottom - 1);
        for (size_t i = 0; i < blocks; ++i) {
            const int pixels = i + 1 < blocks ? n : lastWidth;
            uint8_t* p = filled + i * static_cast<size_t>(n) * 4;
            for (int x = 0; x < pixels; ++x) std::memcpy(p + 4 * x, &colours[i], 4);
        }
        for (int y = bottom - 2; y >= top; --y) std::memcpy(destination.Row(y), filled, rowBytes);
    }
}

}  // namespace

void mosaic_rows::BandSumsPlain(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows,
                                int width, int n) {
    SumBand<uint32_t>(sums, first, step, rows, width, n);
}

void mosaic_rows::BlockColoursPlain(uint32_t* colours, const uint32_t* sums, size_t blocks,
                                    uint32_t fullCount, uint32_t lastCount) {
    MakeBlockColours<uint32_t>(colours, sums, blocks, fullCount, lastCount);
}

void mosaic_rows::BlockColours(uint32_t* colours, const uint32_t* sums, size_t blocks,
                               uint32_t fullCount, uint32_t lastCount) {
    kBlockColours.Get()(colours, sums, blocks, fullCount, lastCount);
}

void MosaicInto(DibImage& destination, const DibImage& source, int blockSize) {
    // Guarantees at least one block, so blocks - 1 cannot wrap. The block size itself must be at
    // least 1, since it is a divisor.
    if (source.Width() <= 0 || source.Height() <= 0) return;
    // Sums of 255 * 255 products fit 32 bits for blocks of up to 66051 pixels.
    if (int64_t{blockSize} * blockSize <= 66051) {
        MosaicBands<uint32_t>(destination, source, blockSize, kBandSums.Get(), kBlockColours.Get());
    } else {
        MosaicBands<uint64_t>(destination, source, blockSize, SumBand<uint64_t>,
                              MakeBlockColours<uint64_t>);
    }
}

}  // namespace kelto
