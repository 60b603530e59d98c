#include "geometry/AlphaResize.h"

#include <climits>
#include <initializer_list>
#include <cstring>

#include "geometry/AlphaOverRows.h"
#include "geometry/Resample.h"
#include "geometry/SamplingGrid.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// The bilinear value of one channel, exactly as the resize computes it.
inline uint32_t Bilinear(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx,
                         uint32_t fy) {
    const uint32_t gx = kGridOne - fx, gy = kGridOne - fy;
    const uint32_t top = (p00 * gx + p10 * fx) >> kGridShift;
    const uint32_t bottom = (p01 * gx + p11 * fx) >> kGridShift;
    return (top * gy + bottom * fy) >> kGridShift;
}

// Colour channels of from laid over to by alpha a; alpha of to untouched.
inline void BlendColours(uint8_t* to, const uint8_t* from, uint32_t a) {
    for (int c = 0; c < 3; ++c) to[c] = static_cast<uint8_t>(Div255(from[c] * a + to[c] * (255 - a)));
}

// Blended colours v laid over out by alpha a, and a laid over out's alpha.
inline void LayOver(uint8_t* out, const uint32_t v[3], uint32_t a) {
    for (int c = 0; c < 3; ++c)
        out[c] = static_cast<uint8_t>(Div255(v[c] * a + out[c] * (255 - a)));
    out[3] = static_cast<uint8_t>(Div255((255 - a) * out[3]) + a);
}

// The last row blends colours from nearest samples; alpha stays.
void BlendLastRow(const uint8_t* upper, uint8_t* to, const ColumnTap* taps, int32_t dw) {
    for (int32_t j = 0; j < dw; ++j) {
        const uint8_t* from = upper + taps[j].left;
        BlendColours(to + 4 * j, from, from[3]);
    }
}

uint8_t* DestinationRow(const ImageRegion& destination, int32_t i) {
    return RegionRow(destination, destination.top + i) +
           static_cast<ptrdiff_t>(destination.left) * 4;
}

const KernelSet<alpha_over_rows::LayOverFn> kLayOverKernels{
    nullptr, KELTO_SSE2_KERNEL(alpha_over_rows::LayOverSse2),
    KELTO_AVX2_KERNEL(alpha_over_rows::LayOverAvx2)};

// The rectangle's rows but the last from the bilinear passes, each laid over
// the destination by the alpha its pixels carry (the upper-left sample's),
// with the loop's arithmetic; the last column blends its nearest sample.
struct PassesOver {
    const ImageRegion& source;
    const ImageRegion& destination;
    const ColumnTap* taps;
    alpha_over_rows::LayOverFn layOver;  // null: the loop

    static void Take(void* context, int32_t i, int32_t sourceRow, const uint8_t* blended) {
        const PassesOver& over = *static_cast<const PassesOver*>(context);
        const int32_t dw = over.destination.width;
        uint8_t* out = DestinationRow(over.destination, i);
        if (over.layOver) {
            over.layOver(out, blended, dw - 1);
            out += 4 * (dw - 1);
        } else {
            for (int32_t j = 0; j < dw - 1; ++j, out += 4, blended += 4) {
                const uint32_t v[3] = {blended[0], blended[1], blended[2]};
                LayOver(out, v, blended[3]);
            }
        }
        const uint8_t* last = RegionRow(over.source, sourceRow) + over.taps[dw - 1].left;
        BlendColours(out, last, last[3]);
    }
};

}  // namespace

bool ClipResizeRects(int destinationWidth, int destinationHeight, int& dxOut, int& dyOut,
                     int& dwOut, int& dhOut, int& sxOut, int& syOut, int& swOut, int& shOut) {
    int64_t dx = dxOut, dy = dyOut, dw = dwOut, dh = dhOut;
    int64_t sx = sxOut, sy = syOut, sw = swOut, sh = shOut;
    const int64_t wd = destinationWidth, hd = destinationHeight;
    // Clipping never widens the destination rectangle.
    if (dw < 2 || dh < 2) return false;
    if (dx < 0) {
        const int64_t t = (dx * sw) / dw;
        dw += dx;
        sx -= t;
        sw += t;
        dx = 0;
    }
    if (dy < 0) {
        const int64_t t = (dy * sh) / dh;
        dh += dy;
        sy -= t;
        sh += t;
        dy = 0;
    }
    // Beyond the int range the shrunk source can only be refused; keeping every
    // factor within it keeps the products below within 64 bits.
    for (int64_t v : {dw, dh, sx, sy, sw, sh})
        if (!FitsInt(v)) return false;
    // dw and dh are positive whenever these hold, so the divisions are safe.
    if (dw > wd - dx) {
        const int64_t t = ((dx - wd + dw) * sw) / dw;
        dw = wd - dx;
        sw -= t;
    }
    if (dh > hd - dy) {
        const int64_t t = ((dy - hd + dh) * sh) / dh;
        dh = hd - dy;
        sh -= t;
    }
    if (dw <= 1 || dh <= 1 || dx + dw <= 0 || dy + dh <= 0) return false;
    const int64_t all[] = {dx, dy, dw, dh, sx, sy, sw, sh};
    for (int64_t v : all)
        if (!FitsInt(v)) return false;
    dxOut = int(dx), dyOut = int(dy), dwOut = int(dw), dhOut = int(dh);
    sxOut = int(sx), syOut = int(sy), swOut = int(sw), shOut = int(sh);
    return true;
}

int ResampleAlphaOver(const ImageRegion& source, const ImageRegion& destination) {
    if (source.bitCount != 32 || destination.bitCount != 32) return 0;
    if (!RegionRectInside(source, 1) || !RegionRectInside(destination, 2)) return 0;
    std::unique_ptr<ColumnTap[]> taps = BuildColumnTaps(source, destination, 4);
    if (!taps) return 0;
    const int32_t dw = destination.width, dh = destination.height;

    // Rows of another image may be made in any order; an image laid over
    // itself keeps the order of the loop below.
    PassesOver over{source, destination, taps.get(), kLayOverKernels.Get()};
    if (source.bits != destination.bits &&
        BlendRowsByPasses(source, destination, taps.get(), PassesOver::Take, &over)) {
        BlendLastRow(RegionRow(source, source.top + source.height - 1),
                     DestinationRow(destination, dh - 1), taps.get(), dw);
        return 1;
    }

    RowWalker rows(source, destination);
    for (int32_t i = 0; i < dh; ++i, rows.Advance()) {
        const uint8_t* upper = RegionRow(source, rows.Row(i));
        uint8_t* to = DestinationRow(destination, i);
        if (i == dh - 1) {
            BlendLastRow(upper, to, taps.get(), dw);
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
            uint32_t v[3];
            for (int c = 0; c < 3; ++c) v[c] = Bilinear(p00[c], p10[c], p01[c], p11[c], fx, fy);
            LayOver(to + 4 * j, v, p00[3]);
        }
        const uint8_t* last = upper + taps[dw - 1].left;
        BlendColours(to + 4 * (dw - 1), last, last[3]);
    }
    return 1;
}

int StretchMaskAlpha(const ImageRegion& mask, const ImageRegion& destination) {
    if (mask.bitCount != 8 || destination.bitCount != 32) return 0;
    if (!RegionRectInside(mask, 1) || !RegionRectInside(destination, 2)) return 0;
    std::unique_ptr<ColumnTap[]> taps = BuildColumnTaps(mask, destination, 1);
    if (!taps) return 0;

    RowWalker rows(mask, destination);
    const int32_t dw = destination.width, dh = destination.height;
    for (int32_t i = 0; i < dh; ++i, rows.Advance()) {
        const uint8_t* upper = RegionRow(mask, rows.Row(i));
        const uint8_t* lower = RegionRow(mask, rows.RowBelow(i));
        const uint32_t fy = static_cast<uint32_t>(rows.Fraction(i));
        const bool lastRow = i == dh - 1;
        uint8_t* to = RegionRow(destination, destination.top + i) +
                      static_cast<ptrdiff_t>(destination.left) * 4;
        for (int32_t j = 0; j < dw; ++j) {
            const ColumnTap tap = taps[j];
            const uint32_t m =
                lastRow || j == dw - 1
                    ? upper[tap.left]
                    : Bilinear(upper[tap.left], upper[tap.right], lower[tap.left],
                               lower[tap.right], static_cast<uint32_t>(tap.fraction), fy);
            uint8_t* out = to + 4 * j;
            if (m == 0) std::memset(out, 0, 4);
            out[3] = static_cast<uint8_t>(Div255(out[3] * m));
        }
    }
    return 1;
}

}  // namespace kelto
