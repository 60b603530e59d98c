#include "filters/effects/Blur.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "compose/Fill.h"
#include "filters/effects/AlphaMean.h"
#include "filters/effects/BlurDestination.h"
#include "filters/effects/BoxBlurRows.h"
#include "filters/effects/MotionRows.h"
#include "filters/engine/EffectTable.h"
#include "image/CheckedSize.h"
#include "image/KernelLevel.h"
#include "image/RowConversion.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

constexpr uint32_t kTransparentWhite = 0x00FFFFFFu;

using blur_destination::IsBlurSource;
using blur_destination::CopyInto;
using blur_destination::PrepareDestination;
using blur_destination::kMaxProductsIn32;

// No plain member: at the plain level the row loops below run.
const KernelSet<box_rows::BlurFn> kBlurKernels{nullptr, KELTO_SSE2_KERNEL(box_rows::BlurSse2),
                                                KELTO_AVX2_KERNEL(box_rows::BlurAvx2)};

// The kernels of the whole blur (32-bit rows, 24-bit ones widened) need alpha sums and the window's area
// below 2^24: at most this many picture pixels in a window, and a window side
// below 4096.
constexpr uint64_t kMaxPixelsForFastBlur = ((uint64_t{1} << 24) - 1) / 255;  // 65793
constexpr int64_t kMaxWindowForFastBlur = 4095;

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
constexpr const Effect& kMotionBlur = EffectWithId(2);
constexpr const Effect& kGaussBlur = EffectWithId(3);

}  // namespace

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
        if (fast && cols * rows <= kMaxPixelsForFastBlur && window <= kMaxWindowForFastBlur) {
            const size_t words = static_cast<size_t>(source->Width()) * 4 + 4;
            std::vector<uint32_t> columns(words), prefix(words);
            // A 24-bit picture's rows are widened on the way in, alpha 255:
            // the sums of the loops, which count its pixels as opaque.
            const bool rgb = source->BitCount() == 24;
            std::vector<uint32_t> wide(rgb ? static_cast<size_t>(source->Width()) * 2 : 0);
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
                                          prefix.data(),
                                          rgb ? SelectRowToColours(24) : nullptr,
                                          wide.data()};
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
