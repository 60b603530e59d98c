#include "geometry/Rotate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "geometry/RotateRows.h"
#include "geometry/SamplingGrid.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

constexpr double kPi = 3.1415926535;  // the ten-decimal constant, not full precision
constexpr float kEdgeEpsilon = 0.0001f;
constexpr uint32_t kTransparentWhite = 0x00FFFFFF;

// A 32-bit source addressed by (column, row from the top).
struct SourceView {
    const uint8_t* bits;
    ptrdiff_t pitch;
    int width;
    int height;
    const uint8_t* Pixel(int x, int y) const {
        return bits + static_cast<ptrdiff_t>(height - 1 - y) * pitch + 4 * static_cast<ptrdiff_t>(x);
    }
};

// Where (x, y) falls, shared by the four channels of one pixel.
struct BilinearSpot {
    bool outside;
    bool atRight;
    bool atBottom;
    float fx;
    float fy;
    const uint8_t* p00;  // (ix, iy)
    const uint8_t* p10;  // (ix + 1, iy), when not at the right edge
    const uint8_t* p01;  // (ix, iy + 1), when not at the bottom edge
    const uint8_t* p11;
};

inline BilinearSpot LocateSpot(const SourceView& view, float x, float y) {
    BilinearSpot spot{};
    const int w = view.width, h = view.height;
    // Written as "not inside" so that a position that is not a number is
    // outside too and never reaches the conversion to a column.
    if (!(x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1)) {
        spot.outside = true;
        return spot;
    }
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    spot.fx = x - ix;
    spot.fy = y - iy;
    spot.atRight = std::fabs(x - (w - 1)) <= kEdgeEpsilon;
    spot.atBottom = std::fabs(y - (h - 1)) <= kEdgeEpsilon;
    // Past 2^24 a float may round w - 1 up to w; the last column and row are
    // then the edge, so no neighbour beyond the picture is read.
    if (ix >= w - 1) spot.atRight = true;
    if (iy >= h - 1) spot.atBottom = true;
    spot.p00 = view.Pixel(std::min(ix, w - 1), std::min(iy, h - 1));
    // Off the edge the neighbour is never read; point it at p00 to stay inside.
    spot.p10 = spot.atRight ? spot.p00 : spot.p00 + 4;
    spot.p01 = spot.atBottom ? spot.p00 : spot.p00 - view.pitch;
    spot.p11 = spot.atRight ? spot.p01 : spot.p01 + 4;
    return spot;
}

// Each stage is truncated to an integer before the next uses it.
inline uint8_t ChannelAt(const BilinearSpot& spot, int k) {
    if (spot.outside) return 255;
    const int p00 = spot.p00[k];
    if (spot.atRight && spot.atBottom) return static_cast<uint8_t>(p00);
    if (spot.atRight) return static_cast<uint8_t>(static_cast<int>(p00 + (spot.p01[k] - p00) * spot.fy));
    if (spot.atBottom) return static_cast<uint8_t>(static_cast<int>(p00 + (spot.p10[k] - p00) * spot.fx));
    const int a = static_cast<int>(p00 + (spot.p10[k] - p00) * spot.fx);
    const int p01 = spot.p01[k];
    const int b = static_cast<int>(p01 + (spot.p11[k] - p01) * spot.fx);
    return static_cast<uint8_t>(static_cast<int>(a + (b - a) * spot.fy));
}

// The column terms x0 + cos*j and y0 - sin*j, the same for every row.
struct ColumnTerms {
    std::unique_ptr<double[]> x;
    std::unique_ptr<double[]> y;
};

bool MakeColumnTerms(const RotationFrame& frame, ColumnTerms* terms) {
    const size_t n = static_cast<size_t>(frame.width);
    terms->x = NewArray<double>(n);
    terms->y = NewArray<double>(n);
    if (!terms->x || !terms->y) return false;
    for (int32_t j = 0; j < frame.width; ++j) {
        terms->x[j] = double{frame.x0} + double{frame.cosine} * j;
        terms->y[j] = double{frame.y0} - double{frame.sine} * j;
    }
    return true;
}

bool IsRotatableSource(const DibImage& source) {
    return !source.IsEmpty() && source.BitCount() == 32 && source.HasPixels();
}

// The run [first, end) of row pixels for which inside(j) holds. Positions
// move monotonically along a row (each is a sum of rounded monotone terms), and
// inside is a box test on them, so those pixels form one run: [guessFirst,
// guessEnd) is an estimate that is moved onto its exact ends. Pixels left out
// of the run are not lost, only sampled the per-pixel way.
template <class Inside>
void InsideRun(int32_t width, int64_t guessFirst, int64_t guessEnd, Inside inside, int32_t* first,
               int32_t* end) {
    int32_t a = static_cast<int32_t>(std::clamp<int64_t>(guessFirst, 0, width));
    const int32_t b = static_cast<int32_t>(std::clamp<int64_t>(guessEnd, a, width));
    *first = *end = 0;
    while (a < b && !inside(a)) ++a;
    if (a == b) return;
    while (a > 0 && inside(a - 1)) --a;
    int32_t last = b - 1;
    while (last > a && !inside(last)) --last;
    while (last + 1 < width && inside(last + 1)) ++last;
    *first = a;
    *end = last + 1;
}

// The columns j at which lo <= origin + slope * j <= hi, widened by a pixel
// each way: an estimate for InsideRun.
void GuessRun(double origin, double slope, double lo, double hi, int32_t width, double* from,
              double* to) {
    if (slope == 0) {
        if (origin < lo || origin > hi) *to = *from;
        return;
    }
    double a = (lo - origin) / slope, b = (hi - origin) / slope;
    if (a > b) std::swap(a, b);
    *from = std::max(*from, std::floor(a) - 1);
    *to = std::min(*to, std::ceil(b) + 2);
    *to = std::min(*to, static_cast<double>(width));
}

int64_t ToColumn(double v) { return static_cast<int64_t>(std::clamp(v, -1.0, 2147483647.0)); }

// What the rows of a turn share: the samplers and the bounds of the positions
// a run inside the source may hold (for the estimate of InsideRun).
template <class Pixel, class Inside>
struct Sampling {
    rotate_rows::InteriorFn interior;  // null: every pixel on its own
    Pixel pixel;                       // pixel(view, x, y, out)
    Inside inside;                     // inside(view, x, y): the interior kernel's pixels
    Inside covers;                     // covers(view, x, y): pixels not set to outside
    uint32_t outside;                  // what the others are set to
    double loX, hiX, loY, hiY;
};

// Builds the turned image beside the destination unless the destination has
// its shape already, so a refusal or a failed allocation leaves the destination
// as it was and the destination may be the source itself. Each row's run
// inside the source is found once and given to the interior kernel, the other
// pixels are sampled one by one. The runs go in bands of rows and chunks of
// columns: the source pixels one chunk of a row reads are mostly read again by
// the next rows, while they are in the cache.
template <class Pixel, class Inside>
int Rotate(DibImage& destination, const DibImage& source, int angle,
           const Sampling<Pixel, Inside>& sampling) {
    if (!IsRotatableSource(source)) return 0;
    RotationFrame frame;
    if (!MakeRotationFrame(source.Width(), source.Height(), angle, &frame)) return 0;
    // A destination that has the turned shape and rows already keeps its
    // buffer (and every pointer a host holds into it): once nothing can fail
    // any more it gets a fresh image's header and each of its pixels is written.
    const bool inPlace = &destination != &source && destination.HasPixels() &&
                         destination.Width() == frame.width &&
                         destination.Height() == frame.height && destination.BitCount() == 32 &&
                         destination.Pitch() == 4 * int64_t{frame.width};
    DibImage fresh;
    if (!inPlace && !fresh.SetContent(frame.width, frame.height, 32)) return 0;
    DibImage& rotated = inPlace ? destination : fresh;
    if (frame.width == 0) {
        if (inPlace) destination.RestoreFreshHeader();
        else destination.Swap(fresh);
        return 1;
    }
    ColumnTerms terms;
    if (!MakeColumnTerms(frame, &terms)) return 0;
    if (inPlace) destination.RestoreFreshHeader();
    const SourceView view{source.Bits(), source.Pitch(), source.Width(), source.Height()};
    const rotate_rows::SourceRows rows{view.bits, view.pitch, view.height};
    const double* tx = terms.x.get();
    const double* ty = terms.y.get();
    const int32_t width = frame.width;
    constexpr int32_t kBand = 32, kChunk = 256;
    int32_t first[kBand], end[kBand];
    for (int32_t band = 0; band < frame.height; band += kBand) {
        const int32_t count = std::min(kBand, frame.height - band);
        for (int32_t r = 0; r < count; ++r) {
            const int32_t i = band + r;
            const double rowX = double{frame.sine} * i, rowY = double{frame.cosine} * i;
            first[r] = end[r] = 0;
            if (sampling.interior) {
                double from = 0, to = width;
                GuessRun(double{frame.x0} + rowX, frame.cosine, sampling.loX, sampling.hiX, width,
                         &from, &to);
                GuessRun(double{frame.y0} + rowY, -double{frame.sine}, sampling.loY,
                         sampling.hiY, width, &from, &to);
                if (from < to)
                    InsideRun(
                        width, ToColumn(from), ToColumn(to),
                        [&](int32_t j) { return sampling.inside(view, tx[j] + rowX, ty[j] + rowY); },
                        &first[r], &end[r]);
            }
            uint8_t* out = rotated.Row(i);
            // The pixels that sample the source at all form one run too, around
            // the interior run: beyond it every pixel is the outside value.
            int32_t from = 0, to = width;
            if (first[r] < end[r])
                InsideRun(
                    width, first[r], end[r],
                    [&](int32_t j) { return sampling.covers(view, tx[j] + rowX, ty[j] + rowY); },
                    &from, &to);
            uint32_t* words = reinterpret_cast<uint32_t*>(out);
            std::fill(words, words + from, sampling.outside);
            std::fill(words + to, words + width, sampling.outside);
            for (int32_t j = from; j < first[r]; ++j)
                sampling.pixel(view, tx[j] + rowX, ty[j] + rowY, out + 4 * j);
            for (int32_t j = std::max(from, end[r]); j < to; ++j)
                sampling.pixel(view, tx[j] + rowX, ty[j] + rowY, out + 4 * j);
        }
        if (!sampling.interior) continue;
        for (int32_t chunk = 0; chunk < width; chunk += kChunk) {
            for (int32_t r = 0; r < count; ++r) {
                const int32_t from = std::max(first[r], chunk);
                const int32_t to = std::min(end[r], chunk + std::min(kChunk, width - chunk));
                if (from >= to) continue;
                const int32_t i = band + r;
                sampling.interior(rows, tx, ty, double{frame.sine} * i, double{frame.cosine} * i,
                                  from, to, rotated.Row(i));
            }
        }
    }
    if (!inPlace) destination.Swap(fresh);
    return 1;
}

// The upper bounds of the run's positions are the source's width and height
// less margin.
template <class Pixel, class Inside>
int RotateWithin(DibImage& destination, const DibImage& source, int angle,
                 Sampling<Pixel, Inside> sampling, double margin) {
    sampling.hiX = source.Width() - margin;
    sampling.hiY = source.Height() - margin;
    return Rotate(destination, source, angle, sampling);
}

// Null at the plain level: every pixel is then sampled on its own.
const KernelSet<rotate_rows::InteriorFn> kNearestInterior{
    nullptr, KELTO_SSE2_KERNEL(rotate_rows::NearestInteriorSse2), nullptr};
const KernelSet<rotate_rows::InteriorFn> kSmoothInterior{
    nullptr, KELTO_SSE2_KERNEL(rotate_rows::SmoothInteriorSse2),
    KELTO_AVX2_KERNEL(rotate_rows::SmoothInteriorAvx2)};

// trunc(x + 0.5) lies in 0 .. width - 1 exactly when -1 < x + 0.5 < width.
bool NearestInside(const SourceView& view, double x, double y) {
    // An image without columns or rows has no pixel to take, though positions
    // between -1 and 0 would truncate to its row or column 0.
    const double px = x + 0.5, py = y + 0.5;
    return view.width > 0 && view.height > 0 && px > -1.0 && px < view.width && py > -1.0 &&
           py < view.height;
}

void NearestPixel(const SourceView& view, double x, double y, uint8_t* out) {
    // Tested before converting.
    if (NearestInside(view, x, y))
        std::memcpy(out, view.Pixel(static_cast<int>(x + 0.5), static_cast<int>(y + 0.5)), 4);
    else
        std::memcpy(out, &kTransparentWhite, 4);
}

void SmoothPixel(const SourceView& view, double x, double y, uint8_t* out) {
    const BilinearSpot spot = LocateSpot(view, static_cast<float>(x), static_cast<float>(y));
    for (int k = 0; k < 4; ++k) out[k] = ChannelAt(spot, k);
}

// Inside with all four neighbours and off both far edges.
bool SmoothInterior(const SourceView& view, double x, double y) {
    const BilinearSpot spot = LocateSpot(view, static_cast<float>(x), static_cast<float>(y));
    return !spot.outside && !spot.atRight && !spot.atBottom;
}

}  // namespace

bool MakeRotationFrame(int sourceWidth, int sourceHeight, int angle, RotationFrame* frame) {
    const float theta = static_cast<float>(angle * kPi / 180.0);
    const float s = static_cast<float>(std::sin(double{theta}));
    const float c = static_cast<float>(std::cos(double{theta}));

    // Half-extents in whole pixels: for an even width 2 * hx is width - 2.
    const float hx = static_cast<float>((sourceWidth - 1) / 2);
    const float hy = static_cast<float>((sourceHeight - 1) / 2);
    struct Corner {
        float x, y;
    };
    auto turn = [s, c](float a, float b) { return Corner{a * c + b * s, b * c - a * s}; };
    const Corner k1 = turn(-hx, hy), k2 = turn(hx, hy), k3 = turn(-hx, -hy), k4 = turn(hx, -hy);
    const double width = std::max(std::fabs(k4.x - k1.x), std::fabs(k3.x - k2.x)) + 0.5;
    const double height = std::max(std::fabs(k4.y - k1.y), std::fabs(k3.y - k2.y)) + 0.5;
    if (!(width < 2147483648.0) || !(height < 2147483648.0)) return false;

    frame->sine = s;
    frame->cosine = c;
    frame->width = static_cast<int32_t>(width);
    frame->height = static_cast<int32_t>(height);
    const double hw = (frame->width - 1) * 0.5, hh = (frame->height - 1) * 0.5;
    frame->x0 = static_cast<float>((sourceWidth - 1) * 0.5 - (c * hw + s * hh));
    frame->y0 = static_cast<float>((sourceHeight - 1) * 0.5 + s * hw - c * hh);
    return true;
}

// The samplers go in as closures, which the compiler inlines into the loops.
template <class Pixel, class Inside>
Sampling<Pixel, Inside> MakeSampling(rotate_rows::InteriorFn interior, Pixel pixel, Inside inside,
                                     Inside covers, uint32_t outside, double lo) {
    return {interior, pixel, inside, covers, outside, lo, 0, lo, 0};
}

// The turn's test of a position: which of the two predicates of a sampler.
enum class Test { Interior, Covers };

int RotateNearest(DibImage& destination, const DibImage& source, int angle) {
    // Every position inside gives a source pixel: both tests are one.
    const auto test = [](const SourceView& view, double x, double y) {
        return NearestInside(view, x, y);
    };
    const auto sampling = MakeSampling(
        kNearestInterior.Get(),
        [](const SourceView& view, double x, double y, uint8_t* out) { NearestPixel(view, x, y, out); },
        test, test, kTransparentWhite, -1.5);
    return RotateWithin(destination, source, angle, sampling, 0.5);
}

int RotateSmooth(DibImage& destination, const DibImage& source, int angle) {
    // Positions off the picture give opaque white; those inside but at an
    // edge blend fewer neighbours and stay with the per-pixel loop.
    const auto test = [](Test kind) {
        return [kind](const SourceView& view, double x, double y) {
            return kind == Test::Interior
                       ? SmoothInterior(view, x, y)
                       : !LocateSpot(view, static_cast<float>(x), static_cast<float>(y)).outside;
        };
    };
    const auto sampling = MakeSampling(
        kSmoothInterior.Get(),
        [](const SourceView& view, double x, double y, uint8_t* out) { SmoothPixel(view, x, y, out); },
        test(Test::Interior), test(Test::Covers), 0xFFFFFFFFu, 0.0);
    return RotateWithin(destination, source, angle, sampling, 1.0);
}

uint8_t SampleChannelBilinear(const DibImage& source, int width, int height, float x, float y,
                              int channel) {
    // The size given must be the image's own: it bounds every row and column read.
    if (channel < 0 || channel > 3 || !IsRotatableSource(source) || width != source.Width() ||
        height != source.Height())
        return 255;
    const SourceView view{source.Bits(), source.Pitch(), width, height};
    return ChannelAt(LocateSpot(view, x, y), channel);
}

}  // namespace kelto
