// The zoom blur (request id 1): each pixel the mean of samples along the ray
// from the centre through it (Blur.h describes the request).
#include "filters/effects/EffectRunners.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "filters/effects/AlphaMean.h"
#include "filters/effects/BlurDestination.h"
#include "filters/effects/ZoomRows.h"
#include "filters/engine/EffectTable.h"
#include "image/DibImage.h"
#include "image/KernelLevel.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

using blur_destination::IsBlurSource;
using blur_destination::CopyInto;
using blur_destination::PrepareDestination;
using blur_destination::kMaxProductsIn32;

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
    static constexpr size_t kSlack = 8;

    // samples: how many sample indices any pixel can use.
    ZoomColumns(int width, int64_t samples) : width_(width) {
        const int cx = width / 2;
        // The row kernels may read a few entries beyond the last.
        columns_.resize(static_cast<size_t>(samples) * static_cast<size_t>(width) + kSlack);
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

// No plain member: at the plain level ZoomBlurRows runs.
const KernelSet<zoom_rows::ZoomRowFn> kZoomKernels{nullptr, nullptr,
                                                   KELTO_AVX2_KERNEL(zoom_rows::ZoomRowAvx2)};

// The rows of a 32-bit picture through a row kernel, for at most
// zoom_rows::kMaxSamples samples: the sample counts of each row's pixels and
// the picture row of each of its sample indices, as ZoomBlurRows takes them.
void ZoomBlurKernelRows(const DibImage& source, DibImage& destination, int64_t depth,
                        int64_t samples, const ZoomColumns& table, zoom_rows::ZoomRowFn kernel) {
    const int width = source.Width(), height = source.Height();
    const ptrdiff_t pitch = source.Pitch();
    const int cx = width / 2, cy = height / 2;
    const size_t entries = static_cast<size_t>(width) + ZoomColumns::kSlack;
    // Each column's samples inside the row, at most samples.
    std::vector<int32_t> inRow(entries), counts(entries);
    for (int x = 0; x < width; ++x)
        inRow[static_cast<size_t>(x)] =
            static_cast<int32_t>(std::min(samples, FirstOutsideSample(x - cx, x, width)));
    std::vector<const uint8_t*> rows(static_cast<size_t>(samples));
    for (int s = 0; s < height; ++s) {
        const int dy = s - cy;
        const int64_t used = std::min({depth, FirstOutsideSample(dy, s, height), samples});
        for (int64_t k = 0; k < used; ++k)
            rows[static_cast<size_t>(k)] = source.Bits() + (s + (dy * k) / 50) * pitch;
        for (int x = 0; x < width; ++x)
            counts[static_cast<size_t>(x)] =
                std::min(inRow[static_cast<size_t>(x)], static_cast<int32_t>(used));
        // The centre pixel keeps its first sample only.
        if (dy == 0) counts[static_cast<size_t>(cx)] = 1;
        kernel({rows.data(), table.Columns(0), counts.data(), width,
                destination.Bits() + s * destination.Pitch()});
    }
}

template <typename Acc>
void ZoomBlurImage(const DibImage& source, DibImage& destination, int64_t depth,
                   int64_t reach) {
    const int64_t samples = std::min(depth, reach);
    if (source.Width() > 0 && samples * source.Width() <= ZoomColumns::kLargest) {
        const ZoomColumns table(source.Width(), samples);
        const zoom_rows::ZoomRowFn kernel = kZoomKernels.Get();
        if (kernel && source.BitCount() == 32 && samples <= zoom_rows::kMaxSamples)
            ZoomBlurKernelRows(source, destination, depth, samples, table, kernel);
        else if (source.BitCount() == 32)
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

// The entry is also called directly, with any request, so it reads the
// request through the slots of its own row.
constexpr const Effect& kZoomBlur = EffectWithId(1);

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

}  // namespace kelto
