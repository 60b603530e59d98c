// Nearest-neighbour and bilinear kernels: integer arithmetic only, one table
// of column taps per call, one pair of row addresses per destination row.
#include <cstring>

#include "geometry/Resample.h"
#include "geometry/SamplingGrid.h"

namespace kelto {
namespace {

template <int PixelBytes>
inline void CopyPixel(uint8_t* to, const uint8_t* from) {
    std::memcpy(to, from, PixelBytes);
}

template <int PixelBytes>
void NearestRows(const ImageRegion& source, const ImageRegion& destination,
                 const ColumnTap* taps) {
    RowWalker rows(source, destination);
    const int32_t dw = destination.width;
    for (int32_t i = 0; i < destination.height; ++i, rows.Advance()) {
        const uint8_t* from = RegionRow(source, rows.Row(i));
        uint8_t* to = RegionRow(destination, destination.top + i) +
                      static_cast<ptrdiff_t>(destination.left) * PixelBytes;
        for (int32_t j = 0; j < dw; ++j) CopyPixel<PixelBytes>(to + j * PixelBytes, from + taps[j].left);
    }
}

// One channel of the bilinear blend: two horizontal 12-bit blends, each
// truncated, then the vertical blend, truncated. Never above 255.
inline uint8_t BlendChannel(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                            uint32_t fy) {
    const uint32_t gx = kGridOne - fx, gy = kGridOne - fy;
    const uint32_t top = (p00 * gx + p10 * fx) >> kGridShift;
    const uint32_t bottom = (p01 * gx + p11 * fx) >> kGridShift;
    return static_cast<uint8_t>((top * gy + bottom * fy) >> kGridShift);
}

template <int PixelBytes>
void BilinearRows(const ImageRegion& source, const ImageRegion& destination,
                  const ColumnTap* taps) {
    RowWalker rows(source, destination);
    const int32_t dw = destination.width, dh = destination.height;
    for (int32_t i = 0; i < dh; ++i, rows.Advance()) {
        const uint8_t* upper = RegionRow(source, rows.Row(i));
        uint8_t* to = RegionRow(destination, destination.top + i) +
                      static_cast<ptrdiff_t>(destination.left) * PixelBytes;
        if (i == dh - 1) {
            for (int32_t j = 0; j < dw; ++j)
                CopyPixel<PixelBytes>(to + j * PixelBytes, upper + taps[j].left);
            break;
        }
        const uint8_t* lower = RegionRow(source, rows.RowBelow(i));
        const uint32_t fy = static_cast<uint32_t>(rows.Fraction(i));
        for (int32_t j = 0; j < dw - 1; ++j) {
            const ColumnTap tap = taps[j];
            const uint8_t* p00 = upper + tap.left;
            const uint8_t* p10 = upper + tap.right;
            const uint8_t* p01 = lower + tap.left;
            const uint8_t* p11 = lower + tap.right;
            const uint32_t fx = static_cast<uint32_t>(tap.fraction);
            uint8_t* out = to + j * PixelBytes;
            for (int c = 0; c < 3; ++c) out[c] = BlendChannel(p00[c], p10[c], p01[c], p11[c], fx, fy);
            if (PixelBytes == 4) out[3] = p00[3];
        }
        CopyPixel<PixelBytes>(to + (dw - 1) * PixelBytes, upper + taps[dw - 1].left);
    }
}

using RowsKernel = void (*)(const ImageRegion&, const ImageRegion&, const ColumnTap*);

int RunLinear(const ImageRegion& source, const ImageRegion& destination, RowsKernel rgb,
              RowsKernel rgba) {
    const int pixelBytes = ResamplablePixelBytes(source, destination);
    if (pixelBytes == 0) return 0;
    std::unique_ptr<ColumnTap[]> taps = BuildColumnTaps(source, destination, pixelBytes);
    if (!taps) return 0;
    (pixelBytes == 4 ? rgba : rgb)(source, destination, taps.get());
    return 1;
}

}  // namespace

int ResampleNearest(const ImageRegion& source, const ImageRegion& destination) {
    return RunLinear(source, destination, NearestRows<3>, NearestRows<4>);
}

int ResampleBilinear(const ImageRegion& source, const ImageRegion& destination) {
    return RunLinear(source, destination, BilinearRows<3>, BilinearRows<4>);
}

}  // namespace kelto
