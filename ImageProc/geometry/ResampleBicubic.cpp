// Cubic convolution (parameter -1) over a 4 x 4 neighbourhood, with optional
// pre-smoothing of the samples when the scale factor is 2 or more either way.
// Weights and sums are in double; the weights are formed once per destination
// column (in a table) and once per destination row, the horizontal pass once
// per source row.
#include <algorithm>
#include <cmath>

#include "geometry/BicubicRows.h"
#include "geometry/Resample.h"
#include "geometry/SamplingGrid.h"
#include "geometry/WideRow.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

inline double Inner(double t) { return 1.0 - 2.0 * t * t + t * t * t; }
inline double Outer(double t) { return 4.0 - 8.0 * t + 5.0 * t * t - t * t * t; }

// Weights for fraction f of the four samples at -1, 0, +1 and +2.
inline void SetWeights(CubicTaps& taps, double f) {
    taps.weight[0] = Outer(1.0 + f);
    taps.weight[1] = Inner(f);
    taps.weight[2] = Inner(1.0 - f);
    taps.weight[3] = Outer(2.0 - f);
}

// The position j * step / 4096 and its fraction, as the exact quotient.
inline double GridFraction(int64_t position) {
    const double x = static_cast<double>(position) / kGridOne;
    return x - std::floor(x);
}

// Scale factor of 2 or more in either direction.
inline bool SmoothsAxis(int64_t step) { return step >= 2 * kGridOne || step <= kGridOne / 2; }

// Pulls the two inner samples towards the straight line between the outer ones,
// at one third and two thirds.
inline void SmoothInner(int32_t s[4]) {
    const int32_t d = s[3] - s[0];
    s[1] = (s[1] + s[0] + d / 3) / 2;
    s[2] = (s[2] + s[0] + (2 * d) / 3) / 2;
}

inline int32_t Convolve(const double w[4], const int32_t s[4]) {
    return static_cast<int32_t>(w[0] * s[0] + w[1] * s[1] + w[2] * s[2] + w[3] * s[3] + 0.5);
}

// Horizontal passes depend only on the source row, so each is computed once
// and kept while destination rows still need it: an upscale reads every source
// row for several destination rows.
class HorizontalPassCache {
public:
    static constexpr int kSlots = 4;

    bool Allocate(int32_t width) {
        for (Slot& slot : slots_) {
            // One spare value: the SIMD passes write a fourth lane past the last column.
            slot.values = NewArray<int32_t>(static_cast<size_t>(width) * 3 + 1);
            if (!slot.values) return false;
        }
        return true;
    }

    // The passes of the four rows, computing those not yet held into slots
    // that none of the four needs.
    template <class Compute>
    void Fetch(const int32_t rows[4], const int32_t* passes[4], Compute compute) {
        bool needed[kSlots] = {};
        int found[4];
        for (int k = 0; k < 4; ++k) {
            found[k] = -1;
            for (int s = 0; s < kSlots; ++s)
                if (slots_[s].row == rows[k]) {
                    found[k] = s;
                    needed[s] = true;
                }
        }
        for (int k = 0; k < 4; ++k) {
            if (found[k] < 0) {
                // Another of the four may have just been computed for the same row.
                for (int q = 0; q < k; ++q)
                    if (rows[q] == rows[k]) found[k] = found[q];
            }
            if (found[k] < 0) {
                int s = 0;
                while (needed[s]) ++s;
                needed[s] = true;
                slots_[s].row = rows[k];
                compute(rows[k], slots_[s].values.get());
                found[k] = s;
            }
            passes[k] = slots_[found[k]].values.get();
        }
    }

private:
    struct Slot {
        int32_t row = -1;
        std::unique_ptr<int32_t[]> values;  // per column, blue, green, red
    };
    Slot slots_[kSlots];
};

// The horizontal pass of one source row for every destination column.
void HorizontalPass(const uint8_t* line, const CubicTaps* columns, int32_t width, bool smoothX,
                    int32_t* out) {
    for (int32_t j = 0; j < width; ++j) {
        const CubicTaps& column = columns[j];
        for (int c = 0; c < 3; ++c) {
            int32_t s[4] = {line[column.offset[0] + c], line[column.offset[1] + c],
                            line[column.offset[2] + c], line[column.offset[3] + c]};
            if (smoothX) SmoothInner(s);
            out[3 * j + c] = Convolve(column.weight, s);
        }
    }
}

// The SIMD passes of 32-bit regions; null at the plain level, where the loops
// here run and are the reference.
const KernelSet<bicubic_rows::HorizontalFn> kHorizontalPasses{
    nullptr, KELTO_SSE2_KERNEL(bicubic_rows::HorizontalSse2),
    KELTO_AVX2_KERNEL(bicubic_rows::HorizontalAvx2)};
const KernelSet<bicubic_rows::VerticalFn> kVerticalPasses{
    nullptr, KELTO_SSE2_KERNEL(bicubic_rows::VerticalSse2),
    KELTO_AVX2_KERNEL(bicubic_rows::VerticalAvx2)};
const KernelSet<bicubic_rows::SmoothRowsFn> kSmoothRows{
    nullptr, KELTO_SSE2_KERNEL(bicubic_rows::SmoothRowsSse2), nullptr};

// The smoothed inner rows of the last vertical window, for the SIMD passes.
struct SmoothedWindow {
    int32_t centre = -1;  // the window's centre row; -1: none yet
    std::unique_ptr<int32_t[]> inner1, inner2;
};

// The passes of 32-bit rows over a 24-bit rectangle: its source rows widened
// from the rectangle's first column, column taps that address them, and a
// destination row of 4-byte pixels to narrow.
class WideRows {
public:
    WideRows(int32_t first, int32_t count, int32_t dw)
        : line_(3, count), made_(3, dw), first_(first), count_(count) {}

    bool Prepare(const CubicTaps* columns, int32_t dw) {
        columns_ = NewArray<CubicTaps>(static_cast<size_t>(dw));
        if (!columns_ || !line_.Ready() || !made_.Ready()) {
            columns_.reset();
            return false;
        }
        for (int32_t j = 0; j < dw; ++j) {
            columns_[j] = columns[j];
            for (int32_t& offset : columns_[j].offset) offset = (offset / 3 - first_) * 4;
        }
        return true;
    }
    bool Ready() const { return columns_ != nullptr; }

    const uint8_t* Widen(const uint8_t* row) { return line_.Widen(row, first_, count_); }
    const uint8_t* Line() const { return line_.Bytes(); }
    const CubicTaps* Columns() const { return columns_.get(); }
    uint8_t* Made() { return made_.Bytes(); }
    void Narrow(int32_t count, uint8_t* to) const { made_.Narrow(count, to); }

private:
    WideRow line_, made_;
    int32_t first_, count_;
    std::unique_ptr<CubicTaps[]> columns_;
};

template <int PixelBytes>
int BicubicRows(const ImageRegion& source, const ImageRegion& destination,
                const CubicTaps* columns, bool smoothX, bool smoothY) {
    const int32_t dw = destination.width;
    HorizontalPassCache cache;
    if (!cache.Allocate(dw)) return 0;
    bicubic_rows::HorizontalFn horizontal = kHorizontalPasses.Get();
    bicubic_rows::VerticalFn vertical = kVerticalPasses.Get();
    // 24-bit rows go through the passes of 32-bit ones, widened on the way in
    // and narrowed on the way out (the pixels of a 24-bit row are not read as
    // whole words: the last could end the buffer).
    WideRows wide(source.left, PixelBytes == 3 ? source.width : 0, PixelBytes == 3 ? dw : 0);
    if (PixelBytes == 3 && horizontal && vertical && !wide.Prepare(columns, dw)) {
        horizontal = nullptr;
        vertical = nullptr;
    }
    const bicubic_rows::SmoothRowsFn smoothRows = vertical && smoothY ? kSmoothRows.Get() : nullptr;
    // Values per pass row, with the spare one the SIMD passes write.
    const size_t values = static_cast<size_t>(dw) * 3 + 1;
    SmoothedWindow window;
    if (smoothRows) {
        window.inner1 = NewArray<int32_t>(values);
        window.inner2 = NewArray<int32_t>(values);
        if (!window.inner1 || !window.inner2) return 0;
    }
    auto compute = [&](int32_t row, int32_t* out) {
        if (!horizontal)
            HorizontalPass(RegionRow(source, row), columns, dw, smoothX, out);
        else if (wide.Ready())
            horizontal(wide.Widen(RegionRow(source, row)), wide.Columns(), dw, smoothX, out);
        else
            horizontal(RegionRow(source, row), columns, dw, smoothX, out);
    };
    // A 24-bit row is made in 4-byte pixels, alpha taken from the widened
    // line, and narrowed into place.
    auto runVertical = [&](const int32_t* const rows[4], const double weight[4], bool smooth,
                           const uint8_t* centre, uint8_t* to) {
        if (!wide.Ready()) {
            vertical(rows, weight, smooth, centre, columns, dw, to);
            return;
        }
        vertical(rows, weight, smooth, wide.Line(), wide.Columns(), dw, wide.Made());
        wide.Narrow(dw, to);
    };
    const int32_t sy = source.top, lastRow = source.top + source.height - 1;
    const int64_t stepY = GridStep(source.height, destination.height);
    int64_t positionY = 0;
    for (int32_t i = 0; i < destination.height; ++i, positionY += stepY) {
        const int32_t srow = sy + static_cast<int32_t>(positionY >> kGridShift);
        CubicTaps weights;
        SetWeights(weights, GridFraction(positionY));
        // A missing row falls back to the centre row, not to the nearest edge.
        const int32_t rows[4] = {srow > sy ? srow - 1 : srow, srow,
                                 srow < lastRow ? srow + 1 : srow,
                                 srow < lastRow - 1 ? srow + 2 : srow};
        const int32_t* passes[4];
        cache.Fetch(rows, passes, compute);
        const uint8_t* centre = RegionRow(source, srow);
        uint8_t* to = RegionRow(destination, destination.top + i) +
                      static_cast<ptrdiff_t>(destination.left) * PixelBytes;
        if (smoothRows) {
            // The window depends on the centre row alone.
            if (window.centre != srow) {
                smoothRows(passes, static_cast<int32_t>(values), window.inner1.get(),
                           window.inner2.get());
                window.centre = srow;
            }
            const int32_t* smoothed[4] = {passes[0], window.inner1.get(), window.inner2.get(),
                                          passes[3]};
            runVertical(smoothed, weights.weight, false, centre, to);
            continue;
        }
        if (vertical) {
            runVertical(passes, weights.weight, smoothY, centre, to);
            continue;
        }
        for (int32_t j = 0; j < dw; ++j) {
            uint8_t* out = to + j * PixelBytes;
            for (int c = 0; c < 3; ++c) {
                int32_t h[4] = {passes[0][3 * j + c], passes[1][3 * j + c], passes[2][3 * j + c],
                                passes[3][3 * j + c]};
                if (smoothY) SmoothInner(h);
                out[c] = static_cast<uint8_t>(std::clamp(Convolve(weights.weight, h), 0, 255));
            }
            if (PixelBytes == 4) out[3] = centre[columns[j].offset[1] + 3];
        }
    }
    return 1;
}

}  // namespace

int ResampleBicubic(const ImageRegion& source, const ImageRegion& destination) {
    const int pixelBytes = ResamplablePixelBytes(source, destination);
    if (pixelBytes == 0) return 0;
    const int32_t dw = destination.width;
    std::unique_ptr<CubicTaps[]> columns = NewArray<CubicTaps>(static_cast<size_t>(dw));
    if (!columns) return 0;

    const int32_t sx = source.left, lastColumn = source.left + source.width - 1;
    const int64_t stepX = GridStep(source.width, dw);
    int64_t positionX = 0;
    for (int32_t j = 0; j < dw; ++j, positionX += stepX) {
        const int32_t scol = sx + static_cast<int32_t>(positionX >> kGridShift);
        CubicTaps& taps = columns[j];
        SetWeights(taps, GridFraction(positionX));
        // Columns clamp to the nearest edge column of the rectangle.
        const int32_t used[4] = {std::max(scol - 1, sx), scol, std::min(scol + 1, lastColumn),
                                 std::min(scol + 2, lastColumn)};
        for (int k = 0; k < 4; ++k) taps.offset[k] = used[k] * pixelBytes;
    }

    const bool smoothX = SmoothsAxis(stepX);
    const bool smoothY = SmoothsAxis(GridStep(source.height, destination.height));
    return pixelBytes == 4 ? BicubicRows<4>(source, destination, columns.get(), smoothX, smoothY)
                           : BicubicRows<3>(source, destination, columns.get(), smoothX, smoothY);
}

}  // namespace kelto
