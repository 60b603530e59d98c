#include "filters/effects/Blur.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "compose/Fill.h"
#include "filters/effects/BoxBlurRows.h"
#include "filters/effects/MotionRows.h"
#include "filters/engine/EffectTable.h"
#include "image/CheckedSize.h"
#include "image/KernelLevel.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

bool IsBlurSource(const DibImage* image) {
    return image && image->HasPixels() && (image->BitCount() == 24 || image->BitCount() == 32);
}

bool SameShape(const DibImage& a, const DibImage& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.BitCount() == b.BitCount();
}

// Makes destination a copy of source. A destination whose header already has
// the source's shape but does not describe its own buffer would be kept as it
// is by the copy (same shape is a no-op), so it is refused untouched instead.
bool CopyInto(DibImage& destination, const DibImage& source) {
    if (&destination == &source) return true;
    if (SameShape(destination, source) && !destination.HasPixels()) return false;
    return destination.CopyFrom(source) && destination.HasPixels();
}

// A destination that cannot receive the result in place is re-created as a
// copy of the source; acceptWide also lets a 32-bit destination of the
// source's size through for a 24-bit source.
bool PrepareDestination(DibImage& destination, const DibImage& source, bool acceptWide) {
    const bool sizeMatches =
        destination.Width() == source.Width() && destination.Height() == source.Height();
    const bool depthMatches = destination.BitCount() == source.BitCount() ||
                              (acceptWide && destination.BitCount() == 32);
    if (sizeMatches && depthMatches && destination.HasPixels()) return true;
    return CopyInto(destination, source);
}

// Exact floor(n / d) by a multiply and shift for numerators up to 255 * d and
// divisors up to 4103: with m = floor(2^32 / d) + 1 the error term n * d stays
// below 2^32, so no quotient is off by one.
class ByteMeanDivisor {
public:
    static constexpr uint64_t kLargest = 4103;
    explicit ByteMeanDivisor(uint64_t d)
        : divisor_(d), multiplier_(d <= kLargest ? (uint64_t{1} << 32) / d + 1 : 0) {}
    uint64_t Divide(uint64_t n) const {
        return multiplier_ ? (n * multiplier_) >> 32 : n / divisor_;
    }

private:
    uint64_t divisor_;
    uint64_t multiplier_;
};

// floor(n / d) for several numerators n of one divisor d, both below 2^32 and
// d not 0, through one reciprocal of d: n times it in double is within 2^-44 of
// n / d for such values, so the truncated product is the quotient or one off,
// and the remainder says which.
class SharedDivisor {
public:
    explicit SharedDivisor(uint32_t d) : divisor_(d), reciprocal_(1.0 / d) {}
    uint32_t Divide(uint32_t n) const {
        int64_t q = static_cast<int64_t>(n * reciprocal_);
        const int64_t r = int64_t{n} - q * divisor_;
        if (r < 0) {
            --q;
        } else if (r >= divisor_) {
            ++q;
        }
        return static_cast<uint32_t>(q);
    }

private:
    int64_t divisor_;
    double reciprocal_;
};

// The colour bytes of a window from its weighted sums and alpha sum a (not 0).
template <typename Acc>
void WriteAlphaMean(uint8_t* out, Acc b, Acc g, Acc r, Acc a) {
    if constexpr (sizeof(Acc) == 4) {
        const SharedDivisor byAlpha(a);
        out[0] = static_cast<uint8_t>(byAlpha.Divide(b));
        out[1] = static_cast<uint8_t>(byAlpha.Divide(g));
        out[2] = static_cast<uint8_t>(byAlpha.Divide(r));
    } else {
        out[0] = static_cast<uint8_t>(b / a);
        out[1] = static_cast<uint8_t>(g / a);
        out[2] = static_cast<uint8_t>(r / a);
    }
}

// No plain member: at the plain level the row loops below run.
const KernelSet<box_rows::BlurFn> kBlurKernels{nullptr, nullptr,
                                                KELTO_AVX2_KERNEL(box_rows::BlurAvx2)};

// The 32-bit kernels of the whole blur need alpha sums and the window's area
// below 2^24: at most this many picture pixels in a window, and a window side
// below 4096.
constexpr uint64_t kMaxPixelsForFastBlur = ((uint64_t{1} << 24) - 1) / 255;  // 65793
constexpr int64_t kMaxWindowForFastBlur = 4095;

// Accumulators: 32 bits whenever the largest sum of 255 * 255 products fits.
constexpr uint64_t kMaxProductsIn32 = 0xFFFFFFFFull / (255u * 255u);  // 66051

// ---------------------------------------------------------------- zoom blur

// First sample index k whose position pos + trunc(d * k / 50) leaves 0..size-1,
// or the largest int64 when d is 0 and the samples never move.
int64_t FirstOutsideSample(int64_t d, int64_t pos, int64_t size) {
    if (d == 0) return std::numeric_limits<int64_t>::max();
    const int64_t room = d > 0 ? size - pos : pos + 1;  // steps until outside
    const int64_t step = d > 0 ? d : -d;
    return (50 * room + step - 1) / step;
}

// Walks trunc(d * k / 50) for k = 0, 1, ... without multiplying: d * k is
// kept as 50 * q + rem with rem carrying the sign of d.
struct RayStep {
    int q = 0, rem = 0, stepQ, stepRem;
    explicit RayStep(int d) : stepQ(d / 50), stepRem(d % 50) {}
    void Advance() {
        q += stepQ;
        rem += stepRem;
        if (rem >= 50) {
            rem -= 50;
            ++q;
        } else if (rem <= -50) {
            rem += 50;
            --q;
        }
    }
};

template <typename Acc, int Bpp>
void ZoomBlurPixels(const DibImage& source, DibImage& destination, int64_t depth) {
    const int width = source.Width(), height = source.Height();
    // An image without columns may still have two billion rows to walk.
    if (width == 0) return;
    const ptrdiff_t pitch = source.Pitch();
    // The destination has the source's shape, but its pitch is its own: a
    // header edited by the host may leave the two images' pitches apart.
    const ptrdiff_t outPitch = destination.Pitch();
    const uint8_t* sourceBits = source.Bits();
    uint8_t* destinationBits = destination.Bits();
    const int cx = width / 2, cy = height / 2;
    // Rows are walked in stored order: stored row s is at s * pitch.
    for (int s = 0; s < height; ++s) {
        const int dy = s - cy;
        const int64_t limitY = std::min(depth, FirstOutsideSample(dy, s, height));
        uint8_t* out = destinationBits + s * outPitch;
        for (int x = 0; x < width; ++x, out += Bpp) {
            const int dx = x - cx;
            int64_t n = std::min(limitY, FirstOutsideSample(dx, x, width));
            // Every sample of the centre pixel is the pixel itself, and the
            // mean of n equal samples is that sample.
            if (dx == 0 && dy == 0) n = 1;
            RayStep rx(dx), ry(dy);
            Acc s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (int64_t k = 0; k < n; ++k) {
                const uint8_t* p = sourceBits + (s + ry.q) * pitch + (x + rx.q) * Bpp;
                if (Bpp == 4) {
                    const Acc a = p[3];
                    s0 += p[0] * a;
                    s1 += p[1] * a;
                    s2 += p[2] * a;
                    s3 += a;
                } else {
                    s0 += p[0];
                    s1 += p[1];
                    s2 += p[2];
                }
                rx.Advance();
                ry.Advance();
            }
            const Acc count = static_cast<Acc>(n);
            if (Bpp == 4) {
                const Acc alpha = s3 / count;
                if (alpha != 0) {
                    out[0] = static_cast<uint8_t>(s0 / s3);
                    out[1] = static_cast<uint8_t>(s1 / s3);
                    out[2] = static_cast<uint8_t>(s2 / s3);
                }
                out[3] = static_cast<uint8_t>(alpha);
            } else {
                out[0] = static_cast<uint8_t>(s0 / count);
                out[1] = static_cast<uint8_t>(s1 / count);
                out[2] = static_cast<uint8_t>(s2 / count);
            }
        }
    }
}

// The same samples taken row by row: sample k of the pixel in column x lies
// in column x + trunc((x - cx) * k / 50) whatever the row, so a table of those
// columns (made once) turns each sample index of a row into one pass along a
// source row. The samples of each pixel, and so its sums, are those above.
class ZoomColumns {
public:
    // Tables of more entries than this are not made; ZoomBlurPixels runs instead.
    static constexpr int64_t kLargest = int64_t{1} << 22;

    // samples: how many sample indices any pixel can use.
    ZoomColumns(int width, int64_t samples) : width_(width) {
        const int cx = width / 2;
        columns_.resize(static_cast<size_t>(samples) * static_cast<size_t>(width));
        inside_.resize(static_cast<size_t>(samples));
        for (int64_t k = 0; k < samples; ++k) {
            int32_t* column = columns_.data() + k * width;
            Run& inside = inside_[static_cast<size_t>(k)];
            inside = {width, width};
            for (int x = 0; x < width; ++x) {
                const int64_t c = x + (int64_t{x - cx} * k) / 50;
                column[x] = static_cast<int32_t>(c);
                // Columns rise with x, so the pixels inside are one run.
                if (c >= 0 && c < width) {
                    if (inside.begin == width) inside.begin = x;
                    inside.end = x + 1;
                }
            }
        }
    }
    // Pixels [begin, end) of a row whose sample k lies inside the picture.
    struct Run {
        int begin, end;
    };
    const int32_t* Columns(int64_t k) const { return columns_.data() + k * width_; }
    Run Inside(int64_t k) const { return inside_[static_cast<size_t>(k)]; }

private:
    int width_;
    std::vector<int32_t> columns_;
    std::vector<Run> inside_;
};

// table covers the sample indices below samples; no pixel uses more (rows
// through the centre reach no further than the table, the others stop sooner).
template <typename Acc, int Bpp>
void ZoomBlurRows(const DibImage& source, DibImage& destination, int64_t depth,
                  int64_t samples, const ZoomColumns& table) {
    const int width = source.Width(), height = source.Height();
    const ptrdiff_t pitch = source.Pitch();
    // Rows are written by the destination's own pitch, as ZoomBlurPixels does.
    const ptrdiff_t outPitch = destination.Pitch();
    const uint8_t* sourceBits = source.Bits();
    uint8_t* destinationBits = destination.Bits();
    const int cx = width / 2, cy = height / 2;
    std::vector<Acc> sums(static_cast<size_t>(width) * 4);
    for (int s = 0; s < height; ++s) {
        const int dy = s - cy;
        const int64_t limitY = std::min(depth, FirstOutsideSample(dy, s, height));
        std::fill(sums.begin(), sums.end(), Acc{0});
        const int64_t used = std::min(limitY, samples);
        for (int64_t k = 0; k < used; ++k) {
            const uint8_t* row = sourceBits + (s + (dy * k) / 50) * pitch;
            const int32_t* column = table.Columns(k);
            const ZoomColumns::Run inside = table.Inside(k);
            // The centre pixel keeps its first sample only.
            const int skip = k > 0 && dy == 0 ? cx : -1;
            Acc* sum = sums.data() + static_cast<size_t>(inside.begin) * 4;
            for (int x = inside.begin; x < inside.end; ++x, sum += 4) {
                if (x == skip) continue;
                const uint8_t* p = row + static_cast<ptrdiff_t>(column[x]) * Bpp;
                if (Bpp == 4) {
                    const Acc a = p[3];
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                } else {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
        }
        uint8_t* out = destinationBits + s * outPitch;
        const Acc* sum = sums.data();
        for (int x = 0; x < width; ++x, out += Bpp, sum += 4) {
            const int dx = x - cx;
            int64_t n = std::min(limitY, FirstOutsideSample(dx, x, width));
            if (dx == 0 && dy == 0) n = 1;
            const Acc count = static_cast<Acc>(n);
            if (Bpp == 4) {
                const Acc alpha = sum[3] / count;
                if (alpha != 0) WriteAlphaMean(out, sum[0], sum[1], sum[2], sum[3]);
                out[3] = static_cast<uint8_t>(alpha);
            } else {
                out[0] = static_cast<uint8_t>(sum[0] / count);
                out[1] = static_cast<uint8_t>(sum[1] / count);
                out[2] = static_cast<uint8_t>(sum[2] / count);
            }
        }
    }
}

template <typename Acc>
void ZoomBlurImage(const DibImage& source, DibImage& destination, int64_t depth,
                   int64_t reach) {
    const int64_t samples = std::min(depth, reach);
    if (source.Width() > 0 && samples * source.Width() <= ZoomColumns::kLargest) {
        const ZoomColumns table(source.Width(), samples);
        if (source.BitCount() == 32)
            ZoomBlurRows<Acc, 4>(source, destination, depth, samples, table);
        else
            ZoomBlurRows<Acc, 3>(source, destination, depth, samples, table);
        return;
    }
    if (source.BitCount() == 32)
        ZoomBlurPixels<Acc, 4>(source, destination, depth);
    else
        ZoomBlurPixels<Acc, 3>(source, destination, depth);
}

// ------------------------------------------------------------- motion blur

// One row, position j counted along the travel from start; the window holds
// the d pixels from j onward, the end pixel standing in beyond the row.
template <typename Acc, int Bpp>
void MotionBlurRow(uint8_t* start, ptrdiff_t step, int width, int d,
                   const ByteMeanDivisor& byWindow) {
    const uint8_t* end = start + static_cast<ptrdiff_t>(width - 1) * step;
    Acc sum[Bpp] = {};
    const uint8_t* p = start;
    for (int j = 0; j < d; ++j, p += step)
        for (int c = 0; c < Bpp; ++c) sum[c] += p[c];
    uint8_t* here = start;
    for (int j = 0; j <= width - 3; ++j, here += step) {
        uint8_t mean[Bpp];
        for (int c = 0; c < Bpp; ++c) mean[c] = static_cast<uint8_t>(byWindow.Divide(sum[c]));
        const uint8_t* in = j < width - d ? here + static_cast<ptrdiff_t>(d) * step : end;
        // The leaving pixel is read before it is overwritten; the entering one
        // lies ahead of every pixel written so far.
        for (int c = 0; c < Bpp; ++c) sum[c] = sum[c] + in[c] - here[c];
        for (int c = 0; c < Bpp; ++c) here[c] = mean[c];
    }
}

const KernelSet<motion_rows::MotionRowFn> kMotionKernels{
    motion_rows::MotionRowPlain, KELTO_SSE2_KERNEL(motion_rows::MotionRowSse2), nullptr};

template <typename Acc, int Bpp>
void MotionBlurImage(DibImage& image, int d, bool leftward) {
    const int width = image.Width();
    const ByteMeanDivisor byWindow(static_cast<uint64_t>(d));
    const ptrdiff_t step = leftward ? -Bpp : Bpp;
    // 32-bit pixels with a window the multiply and shift divides by go to the
    // row kernel of the best level.
    const bool kernelRows =
        sizeof(Acc) == 4 && Bpp == 4 && static_cast<uint64_t>(d) <= ByteMeanDivisor::kLargest;
    const motion_rows::MotionRowFn kernel = kMotionKernels.Get();
    for (int y = 0; y < image.Height(); ++y) {
        uint8_t* row = image.Row(y);
        uint8_t* start = leftward ? row + static_cast<ptrdiff_t>(width - 1) * Bpp : row;
        if (kernelRows)
            kernel(start, step, width, d);
        else
            MotionBlurRow<Acc, Bpp>(start, step, width, d, byWindow);
    }
}

}  // namespace

void motion_rows::MotionRowPlain(uint8_t* start, ptrdiff_t step, int width, int d) {
    MotionBlurRow<uint32_t, 4>(start, step, width, d, ByteMeanDivisor(static_cast<uint64_t>(d)));
}

namespace {

// ---------------------------------------------------------- alpha box blur

// Weighted sums of one picture column over the rows of the current window,
// kept apart per channel so that the row updates vectorise.
template <typename Acc>
struct ColumnSums {
    std::vector<Acc> b, g, r, a;
    explicit ColumnSums(size_t n) : b(n), g(n), r(n), a(n) {}
};

// Adds (sign +1) or removes (sign -1) one picture row; modular arithmetic in
// Acc is exact because every sum it ends with fits.
template <typename Acc, int Bpp, bool Add>
void UpdateColumns(const uint8_t* row, int width, ColumnSums<Acc>& sums) {
    Acc* sb = sums.b.data();
    Acc* sg = sums.g.data();
    Acc* sr = sums.r.data();
    Acc* sa = sums.a.data();
    for (int c = 0; c < width; ++c) {
        const uint8_t* p = row + static_cast<ptrdiff_t>(c) * Bpp;
        const Acc a = Bpp == 4 ? Acc{p[3]} : Acc{255};
        const Acc wb = p[0] * a, wg = p[1] * a, wr = p[2] * a;
        if (Add) {
            sb[c] += wb;
            sg[c] += wg;
            sr[c] += wr;
            sa[c] += a;
        } else {
            sb[c] -= wb;
            sg[c] -= wg;
            sr[c] -= wr;
            sa[c] -= a;
        }
    }
}

// Clips [first, first + count) to [0, size).
struct Span {
    int begin = 0, end = 0;
};
Span ClipSpan(int64_t first, int64_t count, int64_t size) {
    const int64_t lo = std::max<int64_t>(first, 0);
    const int64_t hi = std::min<int64_t>(first + count, size);
    if (lo >= hi) return {};
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

template <typename Acc, int SrcBpp, int DstBpp>
void BoxBlurImage(const DibImage& picture, DibImage& output, int64_t offsetX, int64_t offsetY,
                  int64_t window, ColumnSums<Acc>& sums) {
    const int pw = picture.Width(), ph = picture.Height();
    const int ow = output.Width(), oh = output.Height();
    const ByteMeanDivisor byArea(static_cast<uint64_t>(window) * static_cast<uint64_t>(window));

    // Column sums over the window rows of output row 0.
    const Span firstRows = ClipSpan(-offsetY, window, ph);
    for (int y = firstRows.begin; y < firstRows.end; ++y)
        UpdateColumns<Acc, SrcBpp, true>(picture.Row(y), pw, sums);

    for (int y = 0; y < oh; ++y) {
        if (y > 0) {
            const int64_t leaving = y - 1 - offsetY, entering = y - offsetY + window - 1;
            if (leaving >= 0 && leaving < ph)
                UpdateColumns<Acc, SrcBpp, false>(picture.Row(static_cast<int>(leaving)), pw,
                                                  sums);
            if (entering >= 0 && entering < ph)
                UpdateColumns<Acc, SrcBpp, true>(picture.Row(static_cast<int>(entering)), pw,
                                                 sums);
        }
        const Acc* sb = sums.b.data();
        const Acc* sg = sums.g.data();
        const Acc* sr = sums.r.data();
        const Acc* sa = sums.a.data();
        Acc b = 0, g = 0, r = 0, a = 0;
        const Span firstColumns = ClipSpan(-offsetX, window, pw);
        for (int c = firstColumns.begin; c < firstColumns.end; ++c) {
            b += sb[c];
            g += sg[c];
            r += sr[c];
            a += sa[c];
        }
        uint8_t* out = output.Row(y);
        int64_t leaving = -1 - offsetX, entering = window - 1 - offsetX;
        for (int x = 0; x < ow; ++x, out += DstBpp, ++leaving, ++entering) {
            if (x > 0) {
                if (leaving >= 0 && leaving < pw) {
                    const size_t c = static_cast<size_t>(leaving);
                    b -= sb[c];
                    g -= sg[c];
                    r -= sr[c];
                    a -= sa[c];
                }
                if (entering >= 0 && entering < pw) {
                    const size_t c = static_cast<size_t>(entering);
                    b += sb[c];
                    g += sg[c];
                    r += sr[c];
                    a += sa[c];
                }
            }
            if (a != 0) {
                WriteAlphaMean(out, b, g, r, a);
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            if (DstBpp == 4) out[3] = static_cast<uint8_t>(byArea.Divide(a));
        }
    }
}

template <typename Acc>
int RunBoxBlur(const DibImage& picture, DibImage& output, int64_t offsetX, int64_t offsetY,
               int64_t window) {
    ColumnSums<Acc> sums(static_cast<size_t>(picture.Width()));
    const bool wideSource = picture.BitCount() == 32, wideOutput = output.BitCount() == 32;
    if (wideSource && wideOutput)
        BoxBlurImage<Acc, 4, 4>(picture, output, offsetX, offsetY, window, sums);
    else if (wideSource)
        BoxBlurImage<Acc, 4, 3>(picture, output, offsetX, offsetY, window, sums);
    else if (wideOutput)
        BoxBlurImage<Acc, 3, 4>(picture, output, offsetX, offsetY, window, sums);
    else
        BoxBlurImage<Acc, 3, 3>(picture, output, offsetX, offsetY, window, sums);
    return 1;
}

}  // namespace


// ---------------------------------------------------------------- entries

namespace {

// The entries are also called directly, with any request, so each reads the
// request through the slots of its own row.
constexpr const Effect& kZoomBlur = EffectWithId(1);
constexpr const Effect& kMotionBlur = EffectWithId(2);
constexpr const Effect& kGaussBlur = EffectWithId(3);

}  // namespace

int ApplyZoomBlur(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (!destination || !request || !IsBlurSource(source)) return 0;
    const int64_t depth = EffectValues(kZoomBlur, *request)[0];
    if (depth == 0) return CopyInto(*destination, *source) ? 1 : 0;
    if (depth < 0) return 1;  // no samples: nothing is written
    try {
        // Later pixels must sample the picture as it was, not blurred ones.
        std::unique_ptr<DibImage> privateCopy;
        const DibImage* picture = StableSource(*destination, *source, privateCopy);
        if (picture == nullptr) return 0;
        if (!PrepareDestination(*destination, *picture, false)) return 0;
        // Without the centre pixel, a pixel's samples stop within about 50 times
        // the picture's size, so the accumulators' range follows from both.
        const int64_t reach = 50 * int64_t{std::max(picture->Width(), picture->Height())} + 50;
        if (static_cast<uint64_t>(std::min(depth, reach)) <= kMaxProductsIn32)
            ZoomBlurImage<uint32_t>(*picture, *destination, depth, reach);
        else
            ZoomBlurImage<uint64_t>(*picture, *destination, depth, reach);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return 1;
}

int ApplyMotionBlur(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (!destination || !request || !IsBlurSource(source)) return 0;
    const EffectValues values(kMotionBlur, *request);
    const int width = source->Width();
    // Clamped to at most width - 2 first, then to at least 2.
    const int d = static_cast<int>(
        std::max<int64_t>(std::min<int64_t>(values[0], int64_t{width} - 2), 2));
    const bool leftward = values[1] == 1;
    if (!CopyInto(*destination, *source)) return 0;
    if (width < 3) return 1;
    const bool fits32 = uint64_t{255} * static_cast<uint64_t>(d) <= 0xFFFFFFFFull;
    if (destination->BitCount() == 32) {
        if (fits32)
            MotionBlurImage<uint32_t, 4>(*destination, d, leftward);
        else
            MotionBlurImage<uint64_t, 4>(*destination, d, leftward);
    } else {
        if (fits32)
            MotionBlurImage<uint32_t, 3>(*destination, d, leftward);
        else
            MotionBlurImage<uint64_t, 3>(*destination, d, leftward);
    }
    return 1;
}

int ApplyGaussBlur(DibImage* destination, DibImage* source, const FilterRequest* request) {
    if (!destination || !request || !IsBlurSource(source)) return 0;
    const int64_t window = std::max<int64_t>(EffectValues(kGaussBlur, *request)[0], 2);
    // A destination without pixels has nothing to blur into: it is kept as
    // the host gave it, and the call still succeeds.
    if (destination->Width() == 0 || destination->Height() == 0) return 1;
    if (!PrepareDestination(*destination, *source, true)) return 0;
    const int64_t half = window / 2;
    return AlphaBoxBlurClipped(*source, *destination, half, half, window);
}

std::unique_ptr<DibImage> CreatePaddedImage(const DibImage& source, int left, int top, int right,
                                            int bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || !IsBlurSource(&source)) return nullptr;
    const int64_t width = int64_t{source.Width()} + left + right;
    const int64_t height = int64_t{source.Height()} + top + bottom;
    if (width > INT32_MAX || height > INT32_MAX) return nullptr;
    std::unique_ptr<DibImage> padded(new (std::nothrow) DibImage());
    if (!padded || !padded->SetContent(static_cast<int>(width), static_cast<int>(height), 32))
        return nullptr;
    FillColor32(*padded, kTransparentWhite);
    const int w = source.Width();
    const bool wide = source.BitCount() == 32;
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = padded->PixelAddress(left, y + top);
        if (wide) {
            std::memcpy(out, in, static_cast<size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    return padded;
}

int AlphaBoxBlur(const DibImage& padded, DibImage& output, int window) {
    if (window < 1 || !padded.HasPixels() || !output.HasPixels() || padded.BitCount() != 32 ||
        output.BitCount() != 32)
        return 0;
    if (int64_t{padded.Width()} < int64_t{output.Width()} + window - 1 ||
        int64_t{padded.Height()} < int64_t{output.Height()} + window - 1)
        return 0;
    return AlphaBoxBlurClipped(padded, output, 0, 0, window);
}

int AlphaBoxBlurClipped(const DibImage& picture, DibImage& output, int64_t offsetX,
                        int64_t offsetY, int64_t window) {
    if (window < 1 || !IsBlurSource(&picture) || !IsBlurSource(&output)) return 0;
    if (output.Width() == 0 || output.Height() == 0) return 1;
    try {
        // Rows already written must not be read back as picture rows.
        std::unique_ptr<DibImage> privateCopy;
        const DibImage* source = StableSource(output, picture, privateCopy);
        if (source == nullptr) return 0;
        // The largest sum covers min(window, size) columns and rows of bytes.
        const uint64_t cols = static_cast<uint64_t>(std::min<int64_t>(window, picture.Width()));
        const uint64_t rows = static_cast<uint64_t>(std::min<int64_t>(window, picture.Height()));
        const box_rows::BlurFn fast = kBlurKernels.Get();
        if (fast && source->BitCount() == 32 && cols * rows <= kMaxPixelsForFastBlur &&
            window <= kMaxWindowForFastBlur) {
            const size_t words = static_cast<size_t>(source->Width()) * 4 + 4;
            std::vector<uint32_t> columns(words), prefix(words);
            const int ph = source->Height(), oh = output.Height();
            const box_rows::BlurRows plan{source->Bits() + int64_t{ph - 1} * source->Pitch(),
                                          source->RowStep(),
                                          source->Width(),
                                          ph,
                                          output.Bits() + int64_t{oh - 1} * output.Pitch(),
                                          output.RowStep(),
                                          output.Width(),
                                          oh,
                                          output.BitCount() / 8,
                                          offsetX,
                                          offsetY,
                                          window,
                                          columns.data(),
                                          prefix.data()};
            fast(plan);
            return 1;
        }
        if (cols * rows <= kMaxProductsIn32)
            return RunBoxBlur<uint32_t>(*source, output, offsetX, offsetY, window);
        return RunBoxBlur<uint64_t>(*source, output, offsetX, offsetY, window);
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

}  // namespace kelto
