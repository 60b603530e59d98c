#include "compose/AlphaBlend.h"

#include <cstring>
#include <memory>

#include "compose/BlendRows.h"
#include "compose/Clip.h"
#include "compose/PixelMath.h"
#include "image/KernelLevel.h"
#include "image/StableSource.h"

namespace kelto {
namespace {

// Opacities inside 0..100 keep every intermediate within 16 bits; outside that
// range the same formulas run in 64 bits and keep the low 8 bits of each value.
bool IsPercent(int v) { return v >= 0 && v <= 100; }

// Beyond this the merge's products of two weights would leave 64 bits.
constexpr int kWideOpacityLimit = 1000000;
bool IsWideOpacity(int v) { return v >= -kWideOpacityLimit && v <= kWideOpacityLimit; }

void BlendRowWide(uint8_t* d, const uint8_t* s, int width, int64_t opacity) {
    for (int i = 0; i < width; ++i, d += 4, s += 4) {
        const int64_t k = s[3] * opacity / 100;
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>((s[c] * k + d[c] * (255 - k)) / 255);
    }
}

// The weights of one (source alpha, destination alpha) pair.
struct MergeWeights {
    int64_t wSrc = 0, wDst = 0, aOut = 0, sum = 0;
    SmallDivisor bySum;  // valid when 0 < sum <= 510, the range of in-range opacities
};

// Multipliers for every weight sum of in-range opacities, made by the compiler:
// a pair that changes then costs no division beyond those by constants.
struct DivisorTable {
    SmallDivisor bySum[511];
    constexpr DivisorTable() {
        for (uint32_t d = 1; d < 511; ++d) bySum[d] = SmallDivisor(d);
    }
};
constexpr DivisorTable kDivisors;

const SmallDivisor& DivisorFor(int sum) { return kDivisors.bySum[sum]; }

MergeWeights ComputeMergeWeights(int64_t sa, int64_t da, int64_t srcOpacity, int64_t dstOpacity) {
    MergeWeights w;
    if (srcOpacity >= 0 && srcOpacity <= 100 && dstOpacity >= 0 && dstOpacity <= 100) {
        // Every value fits 16 bits here: 32-bit arithmetic, cheap on every target.
        const int32_t wSrc = static_cast<int32_t>(sa * srcOpacity) / 100;
        const int32_t kDst = static_cast<int32_t>(da * dstOpacity) / 100;
        const int32_t wDst = kDst - (kDst * wSrc) / 255;
        w.wSrc = wSrc;
        w.wDst = wDst;
        w.aOut = wSrc + ((255 - wSrc) * kDst) / 255;
        w.sum = wDst + wSrc;
        if (w.sum > 0) w.bySum = DivisorFor(static_cast<int>(w.sum));
        return w;
    }
    w.wSrc = sa * srcOpacity / 100;
    const int64_t kDst = da * dstOpacity / 100;
    w.wDst = kDst - (kDst * w.wSrc) / 255;
    w.aOut = w.wSrc + ((255 - w.wSrc) * kDst) / 255;
    w.sum = w.wDst + w.wSrc;
    return w;
}

// Runs of equal alpha pairs are the common case: the weights are recomputed
// only when a pixel's pair differs from the last one.
class MergeCache {
public:
    MergeCache(int srcOpacity, int dstOpacity)
        : srcOpacity_(srcOpacity), dstOpacity_(dstOpacity),
          weights_(ComputeMergeWeights(255, 255, srcOpacity, dstOpacity)) {}

    const MergeWeights& For(uint8_t sa, uint8_t da) {
        if (sa != sa_ || da != da_) {
            sa_ = sa;
            da_ = da;
            weights_ = ComputeMergeWeights(sa, da, srcOpacity_, dstOpacity_);
        }
        return weights_;
    }

private:
    int srcOpacity_, dstOpacity_;
    uint8_t sa_ = 255, da_ = 255;
    MergeWeights weights_;
};

void MergeRow(uint8_t* d, const uint8_t* s, int width, MergeCache& cache) {
    for (int i = 0; i < width; ++i, d += 4, s += 4) {
        const MergeWeights& w = cache.For(s[3], d[3]);
        if (w.sum == 0) {
            d[0] = d[1] = d[2] = d[3] = 0;
            continue;
        }
        const uint32_t ws = static_cast<uint32_t>(w.wSrc), wd = static_cast<uint32_t>(w.wDst);
        d[0] = static_cast<uint8_t>(w.bySum.Divide(s[0] * ws + d[0] * wd));
        d[1] = static_cast<uint8_t>(w.bySum.Divide(s[1] * ws + d[1] * wd));
        d[2] = static_cast<uint8_t>(w.bySum.Divide(s[2] * ws + d[2] * wd));
        d[3] = static_cast<uint8_t>(w.aOut);
    }
}

// At both opacities 100 an opaque source pixel replaces the destination (its
// weight is 255 and the destination's 0) and a transparent one leaves it as it
// is (or clears it when the destination is transparent too): the usual pixels
// of a picture with a soft edge skip the weights entirely.
void MergeRowFullOpacity(uint8_t* d, const uint8_t* s, int width, MergeCache& cache) {
    for (int i = 0; i < width; ++i, d += 4, s += 4) {
        const uint8_t sa = s[3];
        if (sa == 255) {
            std::memcpy(d, s, 4);
        } else if (sa == 0) {
            if (d[3] == 0) std::memset(d, 0, 4);
        } else {
            MergeRow(d, s, 1, cache);
        }
    }
}

void MergeRowWide(uint8_t* d, const uint8_t* s, int width, MergeCache& cache) {
    for (int i = 0; i < width; ++i, d += 4, s += 4) {
        const MergeWeights& w = cache.For(s[3], d[3]);
        if (w.sum == 0) {
            d[0] = d[1] = d[2] = d[3] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            d[c] = static_cast<uint8_t>((s[c] * w.wSrc + d[c] * w.wDst) / w.sum);
        d[3] = static_cast<uint8_t>(w.aOut);
    }
}

bool BothThirtyTwoBit(const DibImage& a, const DibImage& b) {
    return a.HasPixels() && b.HasPixels() && a.BitCount() == 32 && b.BitCount() == 32;
}

const KernelSet<blend_rows::BlendFn> kBlendKernels{
    blend_rows::BlendPlain, KELTO_SSE2_KERNEL(blend_rows::BlendSse2),
    KELTO_AVX2_KERNEL(blend_rows::BlendAvx2), KELTO_AVX512_KERNEL(blend_rows::BlendAvx512)};

const KernelSet<blend_rows::MergeFn> kMergeKernels{
    blend_rows::MergePlain, KELTO_SSE2_KERNEL(blend_rows::MergeSse2),
    KELTO_AVX2_KERNEL(blend_rows::MergeAvx2),
    KELTO_AVX512_KERNEL(blend_rows::MergeAvx512)};

}  // namespace

namespace blend_rows {

// With 0 <= opacity <= 100 every value fits 16 bits: a * opacity <= 25500, whose
// quotient by 100 is exactly (x * 5243) >> 19, and each channel sum
// s * k + d * (255 - k) <= 65025. Written on 16-bit values the row vectorises.
void BlendPlain(uint8_t* __restrict d, const uint8_t* __restrict s, int width, int opacity) {
    const uint16_t op = static_cast<uint16_t>(opacity);
    for (int i = 0; i < width; ++i) {
        const uint16_t product = static_cast<uint16_t>(s[4 * i + 3] * op);
        const uint16_t k = static_cast<uint16_t>((uint32_t{product} * 5243u) >> 19);
        const uint16_t inv = static_cast<uint16_t>(255 - k);
        for (int c = 0; c < 3; ++c) {
            const uint16_t x = static_cast<uint16_t>(s[4 * i + c] * k + d[4 * i + c] * inv);
            d[4 * i + c] = static_cast<uint8_t>((x + 1 + (x >> 8)) >> 8);
        }
    }
}

void MergePlain(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    MergeCache cache(srcOpacity, dstOpacity);
    if (srcOpacity == 100 && dstOpacity == 100)
        MergeRowFullOpacity(d, s, width, cache);
    else
        MergeRow(d, s, width, cache);
}

}  // namespace blend_rows

int AlphaBlend(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
               int height, int srcX, int srcY, int opacity) {
    if (srcX < 0 || srcY < 0) return 0;
    if (!BothThirtyTwoBit(destination, source)) return 0;
    const ClippedTransfer r = ClipTransfer(destination, source, dstX, dstY, width, height, srcX,
                                           srcY, SourceOrigin::MustBeInside);
    if (r.Empty()) return 1;
    std::unique_ptr<DibImage> copy;
    const DibImage* src = StableSource(destination, source, copy);
    if (!src) return 0;
    if (IsPercent(opacity)) {
        const blend_rows::BlendFn blendRow = kBlendKernels.Get();
        ForEachRow(destination, *src, r,
                   [&](uint8_t* d, const uint8_t* s, int n) { blendRow(d, s, n, opacity); });
    } else {
        ForEachRow(destination, *src, r,
                   [&](uint8_t* d, const uint8_t* s, int n) { BlendRowWide(d, s, n, opacity); });
    }
    return 1;
}

int MergeImage(DibImage& destination, const DibImage& source, int dstX, int dstY, int width,
               int height, int srcX, int srcY, int srcOpacity, int dstOpacity) {
    if (!BothThirtyTwoBit(destination, source)) return 0;
    if (!IsWideOpacity(srcOpacity) || !IsWideOpacity(dstOpacity)) return 0;
    const ClippedTransfer r = ClipTransfer(destination, source, dstX, dstY, width, height, srcX,
                                           srcY, SourceOrigin::Clip);
    if (r.Empty()) return 1;
    std::unique_ptr<DibImage> copy;
    const DibImage* src = StableSource(destination, source, copy);
    if (!src) return 0;
    if (IsPercent(srcOpacity) && IsPercent(dstOpacity)) {
        const blend_rows::MergeFn mergeRow = kMergeKernels.Get();
        ForEachRow(destination, *src, r, [&](uint8_t* d, const uint8_t* s, int n) {
            mergeRow(d, s, n, srcOpacity, dstOpacity);
        });
        return 1;
    }
    MergeCache cache(srcOpacity, dstOpacity);
    ForEachRow(destination, *src, r,
               [&](uint8_t* d, const uint8_t* s, int n) { MergeRowWide(d, s, n, cache); });
    return 1;
}

}  // namespace kelto
