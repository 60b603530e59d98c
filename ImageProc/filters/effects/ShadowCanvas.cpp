#include "filters/effects/ShadowCanvas.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "compose/AlphaBlend.h"
#include "filters/effects/AlphaMean.h"
#include "geometry/SamplingGrid.h"

namespace kelto {
namespace {

// The bilinear resize takes each destination pixel's alpha from its
// upper-left source sample, without interpolating: the sample of destination
// index i (0 .. length - 1) on the resize's corner-to-corner grid. The resize
// refuses destinations shorter than 2, which then keep the zeros they were
// made with.
class GridSamples {
public:
    GridSamples(int64_t sourceLength, int destinationLength)
        : step_(destinationLength >= 2
                    ? GridStep(static_cast<int32_t>(sourceLength), destinationLength)
                    : 0),
          last_(sourceLength - 1),
          lastIndex_(destinationLength - 1) {}
    int64_t operator()(int i) const {
        return i < lastIndex_ ? (step_ * i) >> kGridShift : last_;
    }

private:
    int64_t step_, last_;
    int lastIndex_;
};

// [first, first + count) within [0, size).
void Clip(int64_t first, int64_t count, int64_t size, int64_t& low, int64_t& high) {
    low = std::clamp<int64_t>(first, 0, size);
    high = std::clamp<int64_t>(first + count, 0, size);
}

uint32_t Alpha(const uint8_t* pixel) { return pixel[3]; }

void FillPixels(uint8_t* out, int64_t count, uint32_t colour) {
    for (int64_t k = 0; k < count; ++k, out += 4) std::memcpy(out, &colour, 4);
}

// The mask's levels: the blurred alpha at each mask pixel's sample is the
// window sum of the picture's alpha there divided by the window's area; the
// sums are column sums over the window's rows, slid down the picture as the
// mask's rows go down, and window sums of columns as differences of their
// prefix sums. Acc holds every window sum.
template <typename Acc>
class ShadowRows {
public:
    explicit ShadowRows(const ShadowPlan& plan)
        : plan_(plan),
          picture_(*plan.picture),
          offset_(plan.window + 1),
          rows_(plan.blurredHeight, plan.maskHeight),
          byArea_(static_cast<uint64_t>(plan.window) * static_cast<uint64_t>(plan.window)),
          resized_(plan.maskWidth >= 2 && plan.maskHeight >= 2),
          columns_(static_cast<size_t>(picture_.Width())),
          prefix_(static_cast<size_t>(picture_.Width()) + 1) {
        const GridSamples columnAt(plan.blurredWidth, plan.maskWidth);
        low_.resize(static_cast<size_t>(plan.maskWidth));
        high_.resize(static_cast<size_t>(plan.maskWidth));
        for (int j = 0; j < plan.maskWidth; ++j) {
            int64_t low, high;
            Clip(columnAt(j) - offset_, plan.window, picture_.Width(), low, high);
            low_[static_cast<size_t>(j)] = static_cast<int32_t>(low);
            high_[static_cast<size_t>(j)] = static_cast<int32_t>(high);
        }
        // The scaled level of each level; 0 clears the pixel.
        for (int level = 0; level < 256; ++level) {
            const uint32_t v = static_cast<uint32_t>(level * plan.opacity / 100);
            shadow_[level] = v == 0 ? 0 : (plan.fill | v << 24);
        }
    }

    // Mask row i (i = 0, 1, ... in order) as canvas pixels at out.
    void Paint(int i, uint8_t* out) {
        if (!resized_) {
            FillPixels(out, plan_.maskWidth, shadow_[0]);
            return;
        }
        int64_t from, to;
        Clip(rows_(i) - offset_, plan_.window, picture_.Height(), from, to);
        Slide(from, to);
        Acc running = 0;
        prefix_[0] = 0;
        for (size_t c = 0; c < columns_.size(); ++c) prefix_[c + 1] = running += columns_[c];
        for (size_t j = 0; j < low_.size(); ++j, out += 4) {
            const Acc sum = prefix_[static_cast<size_t>(high_[j])] -
                            prefix_[static_cast<size_t>(low_[j])];
            const uint32_t pixel = shadow_[byArea_.Divide(sum)];
            std::memcpy(out, &pixel, 4);
        }
    }

private:
    // Column sums of picture rows [from, to), from those of [rowsFrom_,
    // rowsTo_); both ends only move down.
    void Slide(int64_t from, int64_t to) {
        if (from >= rowsTo_) {
            std::fill(columns_.begin(), columns_.end(), Acc{0});
            rowsFrom_ = rowsTo_ = from;
        }
        for (; rowsFrom_ < from; ++rowsFrom_) AddRow<false>(rowsFrom_);
        for (; rowsTo_ < to; ++rowsTo_) AddRow<true>(rowsTo_);
    }

    template <bool Enter>
    void AddRow(int64_t y) {
        const uint8_t* p = picture_.Row(static_cast<int>(y));
        Acc* sums = columns_.data();
        const size_t n = columns_.size();
        for (size_t c = 0; c < n; ++c, p += 4) {
            if (Enter)
                sums[c] += Alpha(p);
            else
                sums[c] -= Alpha(p);
        }
    }

    const ShadowPlan& plan_;
    const DibImage& picture_;
    int64_t offset_;
    GridSamples rows_;
    ByteMeanDivisor byArea_;
    bool resized_;
    std::vector<Acc> columns_, prefix_;
    std::vector<int32_t> low_, high_;
    uint32_t shadow_[256];
    int64_t rowsFrom_ = 0, rowsTo_ = 0;
};

template <typename Acc>
bool PaintRows(DibImage& canvas, int canvasWidth, int canvasHeight, const ShadowPlan& plan) {
    // The rows' own memory first: running out of it leaves the canvas as it was.
    ShadowRows<Acc> shadow(plan);
    if (!canvas.SetContent(canvasWidth, canvasHeight, 32)) return false;
    const DibImage& picture = *plan.picture;
    const int width = canvas.Width();
    for (int y = 0; y < canvas.Height(); ++y) {
        uint8_t* row = canvas.Row(y);
        const int i = y - plan.maskY;
        if (i >= 0 && i < plan.maskHeight) {
            // The fill left and right of the mask.
            const int after = plan.maskX + plan.maskWidth;
            FillPixels(row, plan.maskX, plan.fill);
            shadow.Paint(i, row + 4 * static_cast<ptrdiff_t>(plan.maskX));
            FillPixels(row + 4 * static_cast<ptrdiff_t>(after), width - after, plan.fill);
        } else {
            FillPixels(row, width, plan.fill);
        }
        const int p = y - plan.pictureY;
        if (p >= 0 && p < picture.Height())
            MergeImage(canvas, picture, plan.pictureX, y, picture.Width(), 1, 0, p, 100, 100);
    }
    return true;
}

}  // namespace

bool PaintShadowCanvas(DibImage& canvas, int canvasWidth, int canvasHeight,
                       const ShadowPlan& plan) {
    const DibImage& picture = *plan.picture;
    // The largest window sum: 255 for each picture pixel a window can hold.
    const uint64_t most = 255 * static_cast<uint64_t>(std::min<int64_t>(plan.window, picture.Width())) *
                          static_cast<uint64_t>(std::min<int64_t>(plan.window, picture.Height()));
    if (most <= std::numeric_limits<uint32_t>::max())
        return PaintRows<uint32_t>(canvas, canvasWidth, canvasHeight, plan);
    return PaintRows<uint64_t>(canvas, canvasWidth, canvasHeight, plan);
}

}  // namespace kelto
