// Nearest-neighbour and bilinear kernels: integer arithmetic only, one table
// of column taps per call, one pair of row addresses per destination row.
#include <cstring>

#include "geometry/LinearPasses.h"
#include "geometry/Resample.h"
#include "geometry/SamplingGrid.h"
#include "geometry/WideRow.h"
#include "image/KernelLevel.h"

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
    const uint8_t* previous = nullptr;
    int32_t previousRow = -1;
    for (int32_t i = 0; i < destination.height; ++i, rows.Advance()) {
        const int32_t row = rows.Row(i);
        uint8_t* to = RegionRow(destination, destination.top + i) +
                      static_cast<ptrdiff_t>(destination.left) * PixelBytes;
        if (row == previousRow) {
            // An upscale repeats rows: the one just made is the same bytes.
            std::memcpy(to, previous, static_cast<size_t>(dw) * PixelBytes);
        } else {
            const uint8_t* from = RegionRow(source, row);
            for (int32_t j = 0; j < dw; ++j)
                CopyPixel<PixelBytes>(to + j * PixelBytes, from + taps[j].left);
        }
        previous = to;
        previousRow = row;
    }
}

// One channel of the bilinear blend: two horizontal 12-bit blends, each
// truncated, then the vertical blend, truncated. Never above 255.
inline uint32_t BlendChannel(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                             uint32_t fy) {
    const uint32_t gx = kGridOne - fx, gy = kGridOne - fy;
    const uint32_t top = (p00 * gx + p10 * fx) >> kGridShift;
    const uint32_t bottom = (p01 * gx + p11 * fx) >> kGridShift;
    return (top * gy + bottom * fy) >> kGridShift;
}

// Blue and red of a 0xAARRGGBB pixel in two 32-bit lanes of one word. A lane
// holds a product of a byte and a 12-bit weight plus another (below 2^20), so
// the blend of BlendChannel runs on both at once: shifting the word moves each
// lane's quotient to the lane's base and its remainder below, which the mask
// drops. The result is exactly that of the per-channel blend.
constexpr uint64_t kLaneMask = 0x000000FF000000FFull;
inline uint64_t BlueRedLanes(uint32_t p) {
    return (p & 0xFFu) | (static_cast<uint64_t>(p & 0xFF0000u) << 16);
}

inline uint32_t BlendPixel32(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                             uint32_t fy) {
    const uint64_t gx = kGridOne - fx, gy = kGridOne - fy;
    const uint64_t top = ((BlueRedLanes(p00) * gx + BlueRedLanes(p10) * fx) >> kGridShift) & kLaneMask;
    const uint64_t bottom =
        ((BlueRedLanes(p01) * gx + BlueRedLanes(p11) * fx) >> kGridShift) & kLaneMask;
    const uint64_t blueRed = ((top * gy + bottom * fy) >> kGridShift) & kLaneMask;
    const uint32_t green =
        BlendChannel((p00 >> 8) & 0xFF, (p10 >> 8) & 0xFF, (p01 >> 8) & 0xFF, (p11 >> 8) & 0xFF, fx, fy);
    // Alpha is not interpolated: it comes from the upper-left neighbour.
    return static_cast<uint32_t>(blueRed) | static_cast<uint32_t>(blueRed >> 16) | (green << 8) |
           (p00 & 0xFF000000u);
}

inline uint32_t Load32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// One destination row of the bilinear kernel, every column but the last.
inline void BilinearRow32(const uint8_t* upper, const uint8_t* lower, uint8_t* to,
                          const ColumnTap* taps, int32_t count, uint32_t fy) {
    for (int32_t j = 0; j < count; ++j) {
        const ColumnTap tap = taps[j];
        const uint32_t fx = static_cast<uint32_t>(tap.fraction);
        const uint32_t v = BlendPixel32(Load32(upper + tap.left), Load32(upper + tap.right),
                                        Load32(lower + tap.left), Load32(lower + tap.right), fx, fy);
        std::memcpy(to + 4 * j, &v, 4);
    }
}

inline void BilinearRow24(const uint8_t* upper, const uint8_t* lower, uint8_t* to,
                          const ColumnTap* taps, int32_t count, uint32_t fy) {
    for (int32_t j = 0; j < count; ++j) {
        const ColumnTap tap = taps[j];
        const uint32_t fx = static_cast<uint32_t>(tap.fraction);
        const uint8_t* p00 = upper + tap.left;
        const uint8_t* p10 = upper + tap.right;
        const uint8_t* p01 = lower + tap.left;
        const uint8_t* p11 = lower + tap.right;
        uint8_t v[3];
        for (int c = 0; c < 3; ++c)
            v[c] = static_cast<uint8_t>(BlendChannel(p00[c], p10[c], p01[c], p11[c], fx, fy));
        std::memcpy(to + 3 * j, v, 3);
    }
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
            // The last row copies nearest samples.
            for (int32_t j = 0; j < dw; ++j)
                CopyPixel<PixelBytes>(to + j * PixelBytes, upper + taps[j].left);
            break;
        }
        const uint8_t* lower = RegionRow(source, rows.RowBelow(i));
        const uint32_t fy = static_cast<uint32_t>(rows.Fraction(i));
        if (PixelBytes == 4)
            BilinearRow32(upper, lower, to, taps, dw - 1, fy);
        else
            BilinearRow24(upper, lower, to, taps, dw - 1, fy);
        CopyPixel<PixelBytes>(to + (dw - 1) * PixelBytes, upper + taps[dw - 1].left);
    }
}

// The passes exist only as SIMD kernels: at the plain level (null) the
// per-pixel rows above run, the reference the passes are compared with.
const KernelSet<linear_passes::HorizontalFn> kHorizontalPasses{
    nullptr, KELTO_SSE2_KERNEL(linear_passes::HorizontalSse2),
    KELTO_AVX2_KERNEL(linear_passes::HorizontalAvx2)};
const KernelSet<linear_passes::VerticalFn> kVerticalPasses{
    nullptr, KELTO_SSE2_KERNEL(linear_passes::VerticalSse2),
    KELTO_AVX2_KERNEL(linear_passes::VerticalAvx2)};

// The horizontal passes of the two source rows a destination row blends,
// each computed once while consecutive destination rows still need it; a
// 24-bit row is widened first (WideRow.h).
class PassRows {
public:
    PassRows(const ImageRegion& source, const ColumnTap* taps, int32_t count, int pixelBytes,
             linear_passes::HorizontalFn horizontal)
        : source_(source), count_(count), horizontal_(horizontal), wide_(pixelBytes, source.width) {
        lefts_ = NewArray<int32_t>(static_cast<size_t>(count));
        weights_ = NewArray<int16_t>(static_cast<size_t>(count) * 8);
        for (auto& slot : slots_) slot.values = NewArray<uint16_t>(static_cast<size_t>(count) * 4);
        if (!Ready()) return;
        for (int32_t j = 0; j < count; ++j) {
            const int16_t fx = static_cast<int16_t>(taps[j].fraction);
            const int16_t gx = static_cast<int16_t>(kGridOne - fx);
            const int16_t w[8] = {gx, fx, gx, fx, gx, fx, kGridOne, 0};
            std::memcpy(&weights_[static_cast<size_t>(j) * 8], w, sizeof w);
            // A widened row starts at the rectangle's first column.
            lefts_[j] = pixelBytes == 4 ? taps[j].left : (taps[j].left / 3 - source.left) * 4;
        }
    }

    bool Ready() const {
        return lefts_ && weights_ && slots_[0].values && slots_[1].values && wide_.Ready();
    }

    // The pass of row, kept in the slot that does not hold keep.
    const uint16_t* Get(int32_t row, int32_t keep) {
        for (const Slot& slot : slots_)
            if (slot.row == row) return slot.values.get();
        Slot& slot = slots_[0].row == keep ? slots_[1] : slots_[0];
        slot.row = row;
        const uint8_t* line = RegionRow(source_, row);
        if (wide_.Wanted()) line = wide_.Widen(line, source_.left, source_.width);
        horizontal_(line, lefts_.get(), weights_.get(), count_, slot.values.get());
        return slot.values.get();
    }

private:
    struct Slot {
        int32_t row = -1;
        std::unique_ptr<uint16_t[]> values;
    };
    const ImageRegion& source_;
    int32_t count_;
    linear_passes::HorizontalFn horizontal_;
    WideRow wide_;
    std::unique_ptr<int32_t[]> lefts_;
    std::unique_ptr<int16_t[]> weights_;
    Slot slots_[2];
};

// The passes over every destination row but the last, from the bottom up:
// the order of memory, which the processor's prefetch follows best (the grid
// position of row i is i steps exactly). For each row i, made(i, sourceRow,
// blend) is called, and blend(to) writes the row's first dw - 1 pixels in 4
// bytes each at to. The passes read each column's right neighbour just after
// the left one, as the taps have it for every column but the last unless the
// source is one pixel wide; then, at the plain level or without memory, false
// is returned and made is never called.
template <class Made>
bool RunPasses(const ImageRegion& source, const ImageRegion& destination, const ColumnTap* taps,
               int pixelBytes, Made made) {
    const linear_passes::HorizontalFn horizontal = kHorizontalPasses.Get();
    const linear_passes::VerticalFn vertical = kVerticalPasses.Get();
    if (!horizontal || !vertical || source.width < 2) return false;
    const int32_t dh = destination.height, count = destination.width - 1;
    // Widening whole rows pays while the passes use at least every other
    // pixel of them; a stronger reduction reads its few pixels directly.
    if (pixelBytes == 3 && int64_t{source.width} > 2 * int64_t{count}) return false;
    PassRows passes(source, taps, count, pixelBytes, horizontal);
    if (!passes.Ready()) return false;
    const int64_t step = GridStep(source.height, dh);
    const int32_t lastRow = source.top + source.height - 1;
    for (int32_t i = dh - 2; i >= 0; --i) {
        const int64_t position = step * i;
        const int32_t row = source.top + static_cast<int32_t>(position >> kGridShift);
        const int32_t below = row < lastRow ? row + 1 : row;
        const uint16_t* top = passes.Get(row, below);
        const uint16_t* bottom = passes.Get(below, row);
        const int fy = static_cast<int>(position & kGridMask);
        made(i, row, [&](uint8_t* to) { vertical(top, bottom, count, fy, to); });
    }
    return true;
}

template <int PixelBytes>
uint8_t* DestinationRow(const ImageRegion& destination, int32_t i) {
    return RegionRow(destination, destination.top + i) +
           static_cast<ptrdiff_t>(destination.left) * PixelBytes;
}

// The bilinear kernel by passes: the same bytes as BilinearRows.
template <int PixelBytes>
bool BilinearRowsByPasses(const ImageRegion& source, const ImageRegion& destination,
                          const ColumnTap* taps) {
    const int32_t dw = destination.width, count = dw - 1;
    WideRow narrowed(PixelBytes, count);
    if (!narrowed.Ready()) return false;
    const bool ran = RunPasses(
        source, destination, taps, PixelBytes, [&](int32_t i, int32_t row, auto blend) {
            uint8_t* to = DestinationRow<PixelBytes>(destination, i);
            if (PixelBytes == 4) {
                blend(to);
            } else {
                blend(narrowed.Bytes());
                narrowed.Narrow(count, to);
            }
            CopyPixel<PixelBytes>(to + count * PixelBytes,
                                  RegionRow(source, row) + taps[count].left);
        });
    if (!ran) return false;
    // The last row copies nearest samples.
    const uint8_t* upper = RegionRow(source, source.top + source.height - 1);
    uint8_t* to = DestinationRow<PixelBytes>(destination, destination.height - 1);
    for (int32_t j = 0; j < dw; ++j)
        CopyPixel<PixelBytes>(to + j * PixelBytes, upper + taps[j].left);
    return true;
}

template <int PixelBytes>
void BilinearRowsFast(const ImageRegion& source, const ImageRegion& destination,
                      const ColumnTap* taps) {
    if (!BilinearRowsByPasses<PixelBytes>(source, destination, taps))
        BilinearRows<PixelBytes>(source, destination, taps);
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

bool BlendRowsByPasses(const ImageRegion& source, const ImageRegion& destination,
                       const ColumnTap* taps, BlendedRowFn take, void* context) {
    if (RegionPixelBytes(source) != 4) return false;
    std::unique_ptr<uint32_t[]> pixels =
        NewArray<uint32_t>(static_cast<size_t>(destination.width) - 1);
    if (!pixels) return false;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(pixels.get());
    return RunPasses(source, destination, taps, 4, [&](int32_t i, int32_t row, auto blend) {
        blend(bytes);
        take(context, i, row, bytes);
    });
}

int ResampleNearest(const ImageRegion& source, const ImageRegion& destination) {
    return RunLinear(source, destination, NearestRows<3>, NearestRows<4>);
}

int ResampleBilinear(const ImageRegion& source, const ImageRegion& destination) {
    return RunLinear(source, destination, BilinearRowsFast<3>, BilinearRowsFast<4>);
}

}  // namespace kelto
