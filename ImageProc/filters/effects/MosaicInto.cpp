#include <algorithm>
#include <cstdint>
#include <vector>

#include "filters/effects/Neighbourhood.h"

namespace kelto {
namespace {

// The blocks of one band of rows are summed row by row, in the order of the
// source's rows, and the band's rows are then filled with the block colours.
template <typename Acc>
void MosaicBands(DibImage& destination, const DibImage& source, int64_t n) {
    const int64_t width = source.Width(), height = source.Height();
    const size_t blocks = static_cast<size_t>((width + n - 1) / n);
    std::vector<Acc> sums(4 * blocks);
    std::vector<uint32_t> colours(blocks);
    for (int64_t top = 0; top < height; top += n) {
        const int64_t bottom = std::min(top + n, height);
        std::fill(sums.begin(), sums.end(), Acc{0});
        for (int64_t y = top; y < bottom; ++y) {
            const uint8_t* row = source.Row(static_cast<int>(y));
            Acc* s = sums.data();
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
        const Acc* s = sums.data();
        for (size_t i = 0; i < blocks; ++i, s += 4) {
            const int64_t x0 = static_cast<int64_t>(i) * n, x1 = std::min(x0 + n, width);
            const Acc count = static_cast<Acc>(x1 - x0) * static_cast<Acc>(bottom - top);
            const Acc sa = s[3];
            const uint32_t blue = static_cast<uint8_t>(sa ? s[0] / sa : 0);
            const uint32_t green = static_cast<uint8_t>(sa ? s[1] / sa : 0);
            const uint32_t red = static_cast<uint8_t>(sa ? s[2] / sa : 0);
            const uint32_t alpha = static_cast<uint8_t>(sa / count);
            colours[i] = blue | green << 8 | red << 16 | alpha << 24;
        }
        for (int64_t y = top; y < bottom; ++y) {
            uint32_t* words = reinterpret_cast<uint32_t*>(destination.Row(static_cast<int>(y)));
            for (size_t i = 0; i < blocks; ++i) {
                const int64_t x0 = static_cast<int64_t>(i) * n, x1 = std::min(x0 + n, width);
                std::fill(words + x0, words + x1, colours[i]);
            }
        }
    }
}

}  // namespace

void MosaicInto(DibImage& destination, const DibImage& source, int blockSize) {
    const int64_t n = blockSize;
    // Sums of 255 * 255 products fit 32 bits for blocks of up to 66051 pixels.
    if (n * n <= 66051)
        MosaicBands<uint32_t>(destination, source, n);
    else
        MosaicBands<uint64_t>(destination, source, n);
}

}  // namespace kelto
