#include "geometry/QuadTransform.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "compose/BlockTransfer.h"
#include "geometry/QuadRows.h"
#include "image/KernelLevel.h"
#include "platform/PolygonRegion.h"

namespace kelto {
namespace {

constexpr int64_t kBlockAreaThreshold = 480000;
constexpr double kSmoothEpsilon = 0.0001;

// Squared distance of two points, exact whenever it is below 2^53.
inline double SquaredLength(POINT u, POINT v) {
    const double dx = static_cast<double>(int64_t{v.x} - u.x);
    const double dy = static_cast<double>(int64_t{v.y} - u.y);
    return dx * dx + dy * dy;
}

inline double Length(POINT u, POINT v) { return std::sqrt(SquaredLength(u, v)); }

// The tail of DistanceToLine from the three lengths: j = |q - u|, m = |q - v|,
// g = |v - u|, each squared again in floating point.
inline double DistanceFromLengths(double j, double m, double g) {
    if (g == 0) return 0;
    const double t = (j * j - m * m + g * g) / (2 * g);
    const double h = j * j - t * t;
    return h >= 0 ? std::sqrt(h) : 0;
}

// What truncation to int gives on the platform for a value outside the int
// range (or not a number): INT_MIN, which the clamping to the source turns
// into the first row or column.
inline int TruncToIndex(double v) {
    return v >= -2147483648.0 && v < 2147483648.0 ? static_cast<int>(v) : INT_MIN;
}

bool IsPixelImage32(const DibImage& image) {
    return !image.IsEmpty() && image.BitCount() == 32 && image.HasPixels();
}

// The checks and -1 replacements shared by the three paths.
bool PreparePath(const DibImage& destination, const DibImage& source, int a, int b, int* c,
                 int* d) {
    if (a < 0 || b < 0) return false;
    if (!IsPixelImage32(destination) || !IsPixelImage32(source)) return false;
    if (source.Width() < 1 || source.Height() < 1) return false;
    if (*c == -1) *c = source.Width();
    if (*d == -1) *d = source.Height();
    return true;
}

// The mapping of the precise and block paths.
class EdgeDistanceMap {
public:
    EdgeDistanceMap(const DibImage& source, const POINT quad[4], int a, int b, int c, int d)
        : p0_(quad[0]), p1_(quad[1]), p2_(quad[2]),
          top_(Length(quad[0], quad[1])), right_(Length(quad[1], quad[2])),
          w_(std::trunc(top_ + 0.5)), leftLength_(std::trunc(Length(quad[0], quad[3]) + 0.5)),
          a_(a), b_(b), c_(c), d_(d), width_(source.Width()), height_(source.Height()) {}

    // Rounded lengths of the top and left edges.
    bool HasZeroEdge() const { return w_ == 0 || leftLength_ == 0; }

    // The same map for the row kernels.
    quad_rows::EdgeFrame Frame() const {
        return {double(p0_.x), double(p0_.y), double(p1_.x), double(p1_.y), double(p2_.x),
                double(p2_.y), top_,          right_,        w_,            leftLength_,
                double(a_),    double(b_),    double(c_),    double(d_),    width_,
                height_};
    }

    // Source pixel for destination pixel (k, j), clamped to the source image.
    void Map(int k, int j, int* sxOut, int* syOut) const {
        const POINT q{k, j};
        const double d0 = Length(q, p0_), d1 = Length(q, p1_), d2 = Length(q, p2_);
        const double eT = DistanceFromLengths(d0, d1, top_);
        const double eR = DistanceFromLengths(d1, d2, right_);
        int sx = 0, sy = 0;
        if (!(eT == 0 || eR == 0 || leftLength_ - eT == 0 || w_ - eR == 0)) {
            const double across = eR + (w_ - eR), down = eT + (leftLength_ - eT);
            sx = across == 0 ? INT_MIN : TruncToIndex(a_ + c_ * (w_ - eR) / across + 0.5);
            sy = down == 0 ? INT_MIN : TruncToIndex(b_ + d_ * eT / down + 0.5);
        }
        if (sy >= height_) sy = height_ - 1;
        if (sx >= width_) sx = width_ - 1;
        if (sy < 0) sy = 0;
        if (sx < 0) sx = 0;
        *sxOut = sx;
        *syOut = sy;
    }

private:
    POINT p0_, p1_, p2_;
    double top_, right_;  // exact edge lengths, as DistanceToLine forms them
    double w_, leftLength_;
    int a_, b_, c_, d_;
    int width_, height_;
};

// Null at the plain level: every pixel is then mapped on its own.
const KernelSet<quad_rows::MapFn> kMapKernels{nullptr, KELTO_SSE2_KERNEL(quad_rows::MapSse2),
                                              KELTO_AVX2_KERNEL(quad_rows::MapAvx2)};
const KernelSet<quad_rows::SmoothFn> kSmoothKernels{
    nullptr, KELTO_SSE2_KERNEL(quad_rows::SmoothSse2), KELTO_AVX2_KERNEL(quad_rows::SmoothAvx2)};

// The source pixels of runs of destination pixels in one row, by the row
// kernel when there is one, else pixel by pixel.
class RowMapper {
public:
    RowMapper(const EdgeDistanceMap& map, int32_t longestRun)
        : map_(map), fast_(kMapKernels.Get()), frame_(map.Frame()) {
        if (fast_) {
            columns_.resize(static_cast<size_t>(longestRun));
            rows_.resize(static_cast<size_t>(longestRun));
        }
    }

    // Pixels (x0 + step * t, y) for t = 0 .. n - 1, n at most the longest run;
    // each(t, column, row) is called for each in turn.
    template <class Each>
    void Run(int64_t x0, int32_t step, int32_t y, int32_t n, Each each) {
        if (!fast_) {
            for (int32_t t = 0; t < n; ++t) {
                int sx, sy;
                map_.Map(static_cast<int>(x0 + int64_t{step} * t), y, &sx, &sy);
                each(t, sx, sy);
            }
            return;
        }
        fast_(frame_, x0, step, y, n, columns_.data(), rows_.data());
        for (int32_t t = 0; t < n; ++t) each(t, columns_[t], rows_[t]);
    }

private:
    const EdgeDistanceMap& map_;
    quad_rows::MapFn fast_;
    quad_rows::EdgeFrame frame_;
    std::vector<int32_t> columns_, rows_;
};

// First value of start, start + 2, ... that is at least low.
inline int64_t FirstStepFrom(int64_t start, int64_t low) {
    return start >= low ? start : start + ((low - start + 1) / 2) * 2;
}

}  // namespace

QuadExtentSize QuadExtent(const POINT quad[4]) {
    QuadExtentSize extent{0, 0};
    for (int i = 0; i < 4; ++i) {
        extent.width = std::max(extent.width, int64_t{quad[i].x} + 1);
        extent.height = std::max(extent.height, int64_t{quad[i].y} + 1);
    }
    return extent;
}

double DistanceToLine(POINT q, POINT u, POINT v) {
    return DistanceFromLengths(Length(u, q), Length(v, q), Length(u, v));
}

int TransformQuadPrecise(DibImage& destination, const DibImage& source, const POINT quad[4],
                         int a, int b, int c, int d) {
    if (!PreparePath(destination, source, a, b, &c, &d)) return 0;
    const EdgeDistanceMap map(source, quad, a, b, c, d);
    if (map.HasZeroEdge()) return 1;
    std::vector<RECT> rects;
    const int wd = destination.Width(), hd = destination.Height();
    if (wd == 0 || hd == 0) return 1;
    if (!QuadInsideRects(quad, 0, hd, &rects)) return 0;
    RowMapper rows(map, wd);
    for (const RECT& r : rects) {
        const int top = std::max<int>(r.top, 0), bottom = std::min<int>(r.bottom, hd);
        const int left = std::max<int>(r.left, 0), right = std::min<int>(r.right, wd);
        for (int j = top; j < bottom && left < right; ++j) {
            uint8_t* out = destination.PixelAddress(left, j);
            rows.Run(left, 1, j, right - left, [&](int32_t t, int sx, int sy) {
                std::memcpy(out + 4 * t, source.PixelAddress(sx, sy), 4);
            });
        }
    }
    return 1;
}

int TransformQuadBlocks(DibImage& destination, const DibImage& source, const POINT quad[4],
                        int a, int b, int c, int d) {
    if (!PreparePath(destination, source, a, b, &c, &d)) return 0;
    const EdgeDistanceMap map(source, quad, a, b, c, d);
    std::vector<RECT> rects;
    const int wd = destination.Width(), hd = destination.Height();
    if (wd == 0 || hd == 0) return 1;
    // A block that starts on row -1 writes row 0, so that row is asked for too.
    if (!QuadInsideRects(quad, -1, hd, &rects)) return 0;
    // Blocks start at column -1 at the least and stop before the last one.
    RowMapper rows(map, wd / 2 + 2);
    for (const RECT& r : rects) {
        // Blocks keep the columns and rows they have in the whole rectangle;
        // only blocks that reach into the destination are visited.
        const int64_t bottom = std::min<int64_t>(r.bottom, hd);
        const int64_t right = std::min<int64_t>(int64_t{r.right} - 1, wd);
        const int64_t first = FirstStepFrom(r.left, -1);
        if (first >= right) continue;
        const int32_t blocks = static_cast<int32_t>((right - first + 1) / 2);
        for (int64_t j = FirstStepFrom(r.top, -1); j < bottom; j += 2) {
            // The block's two rows and columns, each where it lies inside.
            uint8_t* const lines[2] = {
                j >= 0 ? destination.Row(static_cast<int>(j)) : nullptr,
                j + 1 < hd ? destination.Row(static_cast<int>(j + 1)) : nullptr};
            rows.Run(first, 2, static_cast<int32_t>(j), blocks, [&](int32_t t, int sx, int sy) {
                const int64_t k = first + 2 * int64_t{t};
                const uint8_t* from = source.PixelAddress(sx, sy);
                for (uint8_t* line : lines) {
                    if (!line) continue;
                    if (k >= 0) std::memcpy(line + 4 * k, from, 4);
                    if (k + 1 < wd) std::memcpy(line + 4 * (k + 1), from, 4);
                }
            });
        }
    }
    return 1;
}

int TransformQuadSmooth(DibImage& destination, const DibImage& source, const POINT quad[4],
                        int a, int b, int c, int d) {
    if (!PreparePath(destination, source, a, b, &c, &d)) return 0;
    const int wt = source.Width(), ht = source.Height();
    if (d >= ht) d = ht - 1;
    const double top = Length(quad[0], quad[1]), right = Length(quad[1], quad[2]);
    const double bottom = Length(quad[2], quad[3]), left = Length(quad[3], quad[0]);
    const double hAvg = (top + bottom) / 2, vAvg = (left + right) / 2;
    if (hAvg < kSmoothEpsilon || vAvg < kSmoothEpsilon) return 1;
    if (destination.Width() == 0) return 1;
    const double spanX = static_cast<double>(c) - 1, spanY = static_cast<double>(d) - 1;

    // Floor for positions above -100, as the truncation shifted by 100 gives;
    // a position too far out for an int lies outside whatever its fraction.
    auto split = [](double v, int64_t* index, double* fraction) {
        if (!(v > -2147483000.0 && v < 2147483000.0)) {
            *index = INT64_MIN / 2;
            *fraction = 0;
            return;
        }
        *index = v < 0 ? static_cast<int64_t>(static_cast<int>(v + 100) - 100)
                       : static_cast<int64_t>(static_cast<int>(v));
        *fraction = v - static_cast<double>(*index);
    };
    static const uint8_t kOutside[4] = {255, 255, 255, 0};
    auto pixel = [&](int64_t x, int64_t y) -> const uint8_t* {
        return x >= 0 && x < wt && y >= 0 && y < ht
                   ? source.PixelAddress(static_cast<int>(x), static_cast<int>(y))
                   : kOutside;
    };

    if (const quad_rows::SmoothFn fast = kSmoothKernels.Get()) {
        quad_rows::SmoothFrame frame{};
        for (int k = 0; k < 4; ++k) {
            frame.cornerX[k] = quad[k].x;
            frame.cornerY[k] = quad[k].y;
        }
        frame.top = top;
        frame.right = right;
        frame.bottom = bottom;
        frame.left = left;
        frame.hAvg = hAvg;
        frame.vAvg = vAvg;
        frame.epsilon = kSmoothEpsilon;
        frame.a = a;
        frame.b = b;
        frame.spanX = spanX;
        frame.spanY = spanY;
        frame.bits = source.Bits();
        frame.pitch = source.Pitch();
        frame.width = wt;
        frame.height = ht;
        for (int i = 0; i < destination.Height(); ++i)
            fast(frame, i, destination.Width(), destination.Row(i));
        return 1;
    }
    for (int i = 0; i < destination.Height(); ++i) {
        uint8_t* out = destination.Row(i);
        for (int j = 0; j < destination.Width(); ++j, out += 4) {
            const POINT q{j, i};
            const double d0 = Length(q, quad[0]), d1 = Length(q, quad[1]);
            const double d2 = Length(q, quad[2]), d3 = Length(q, quad[3]);
            const double eT = DistanceFromLengths(d0, d1, top);
            const double eR = DistanceFromLengths(d1, d2, right);
            const double eB = DistanceFromLengths(d2, d3, bottom);
            const double eL = DistanceFromLengths(d3, d0, left);
            const double sL = eR > hAvg + kSmoothEpsilon ? -eL : eL;
            const double sT = eB > vAvg + kSmoothEpsilon ? -eT : eT;
            const double x = a + sL * spanX / hAvg, y = b + sT * spanY / vAvg;
            int64_t ix, iy;
            double fx, fy;
            split(x, &ix, &fx);
            split(y, &iy, &fy);
            const uint8_t* p00 = pixel(ix, iy);
            const uint8_t* p10 = pixel(ix + 1, iy);
            const uint8_t* p01 = pixel(ix, iy + 1);
            const uint8_t* p11 = pixel(ix + 1, iy + 1);
            for (int k = 0; k < 4; ++k) {
                const double v = (1 - fy) * ((1 - fx) * p00[k] + fx * p10[k]) +
                                 fy * ((1 - fx) * p01[k] + fx * p11[k]);
                out[k] = static_cast<uint8_t>(std::clamp(static_cast<int>(v), 0, 255));
            }
        }
    }
    return 1;
}

int TransformQuad(DibImage& destination, const DibImage& source, const POINT quad[4], int a,
                  int b, int c, int d, int mode) {
    if (mode == kTransformSmooth) {
        if (a < 0 || b < 0 || !IsPixelImage32(source) || source.Height() > INT_MAX - 3) return 0;
        // Three transparent-black rows below the picture, which the bilinear
        // samples of its bottom edge blend with.
        DibImage padded;
        if (!padded.SetContent(source.Width(), source.Height() + 3, source.BitCount()) ||
            !BltImage(padded, source, 0, 0, -1, -1, 0, 0))
            return 0;
        return TransformQuadSmooth(destination, padded, quad, a, b, c,
                                   d != -1 ? d : source.Height());
    }
    if (mode == kTransformAutomatic) {
        const QuadExtentSize extent = QuadExtent(quad);
        if (extent.width * extent.height > kBlockAreaThreshold)
            return TransformQuadBlocks(destination, source, quad, a, b, c, d);
    }
    return TransformQuadPrecise(destination, source, quad, a, b, c, d);
}

}  // namespace kelto
