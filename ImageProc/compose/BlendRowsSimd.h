// The blend and merge row kernels, written once over a lane type V
// (image/SimdSse2.h, image/SimdAvx2.h) and compiled once per level. Each
// handles whole vectors of pixels and returns how many it did; the caller
// finishes the row with the plain loop.
//
// The arithmetic is that of the plain loops in AlphaBlend.cpp, on 16-bit lanes
// where every value fits them (opacities 0..100):
//   x / 100 for x <= 25500   = (x * 5243) >> 19
//   x / 255 for x <= 65025   = (x + 1 + (x >> 8)) >> 8
// and the merge's channel quotient n / sum (sum 1..510, n <= 255 * sum) in
// single precision as trunc(n * (1 / sum) + 1 / 1024), which equals the
// integer quotient for every such n and sum (checked over all of them by the
// kernel tests).
#pragma once

#include <cstdint>

namespace kelto {
namespace {

template <class V>
typename V::I Div255(typename V::I x) {
    return V::template Srl16<8>(V::Add16(V::Add16(x, V::Set16(1)), V::template Srl16<8>(x)));
}

template <class V>
typename V::I Div100(typename V::I x) {
    return V::template Srl16<3>(V::MulHiU16(x, V::Set16(5243)));
}

// The blend of pixels in 16-bit channels: k = alpha * opacity / 100, then
// (s * k + d * (255 - k)) / 255 per channel.
template <class V>
typename V::I BlendHalf(typename V::I s16, typename V::I d16, typename V::I op) {
    const typename V::I k = Div100<V>(V::MulLo16(V::SpreadAlpha16(s16), op));
    const typename V::I x =
        V::Add16(V::MulLo16(s16, k), V::MulLo16(d16, V::Sub16(V::Set16(255), k)));
    return Div255<V>(x);
}

template <class V>
int BlendVectors(uint8_t* d, const uint8_t* s, int width, int opacity) {
    using I = typename V::I;
    constexpr int kPixels = V::kBytes / 4;
    const I op = V::Set16(static_cast<int16_t>(opacity));
    const I alphaBytes = V::Set32(static_cast<int32_t>(0xFF000000u));
    const I zero = V::Zero();
    int i = 0;
    for (; i + kPixels <= width; i += kPixels) {
        const I sv = V::Load(s + 4 * i), dv = V::Load(d + 4 * i);
        const I low = BlendHalf<V>(V::UnpackLo8(sv, zero), V::UnpackLo8(dv, zero), op);
        const I high = BlendHalf<V>(V::UnpackHi8(sv, zero), V::UnpackHi8(dv, zero), op);
        // The destination keeps its alpha.
        const I mixed = V::PackU16(low, high);
        V::Store(d + 4 * i, V::Or(V::AndNot(alphaBytes, mixed), V::And(alphaBytes, dv)));
    }
    return i;
}

// trunc(n * reciprocal + 1 / 1024) for the channel sums n of pairs x weights.
template <class V>
typename V::I Quotient(typename V::I pairs, typename V::I weights, typename V::F reciprocal) {
    const typename V::F n = V::ToFloat(V::Madd16(pairs, weights));
    return V::TruncToInt(V::AddF(V::MulF(n, reciprocal), V::SetF(1.0f / 1024)));
}

// One vector of merged pixels: weights holds wSrc | wDst << 16 per pixel, sum
// and alpha the weight sum and the result alpha in 32-bit lanes.
template <class V>
typename V::I MergePixels(typename V::I sv, typename V::I dv, typename V::I weights,
                          typename V::I sum, typename V::I alpha) {
    using I = typename V::I;
    using F = typename V::F;
    const I byte = V::Set32(0xFF);
    const I byte2 = V::Set32(0xFF0000);
    // A weight sum of 0 makes the pixel 0; its quotients are dropped below.
    const F reciprocal = V::DivF(V::SetF(1.0f), V::ToFloat(V::Max16(sum, V::Set32(1))));
    // (source channel, destination channel) pairs in 16-bit halves, each
    // meeting (wSrc, wDst) in one multiply-add.
    const I blue = V::Or(V::And(sv, byte), V::template Sll32<16>(V::And(dv, byte)));
    const I green =
        V::Or(V::And(V::template Srl32<8>(sv), byte), V::And(V::template Sll32<8>(dv), byte2));
    const I red = V::Or(V::And(V::template Srl32<16>(sv), byte), V::And(dv, byte2));
    const I b = Quotient<V>(blue, weights, reciprocal);
    const I g = V::template Sll32<8>(Quotient<V>(green, weights, reciprocal));
    const I r = V::template Sll32<16>(Quotient<V>(red, weights, reciprocal));
    const I result = V::Or(V::Or(b, g), V::Or(r, V::template Sll32<24>(alpha)));
    return V::AndNot(V::CmpEq32(sum, V::Zero()), result);
}

template <class V>
int MergeVectors(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    using I = typename V::I;
    constexpr int kPixels = V::kBytes / 2;  // two vectors of pixels, one of 16-bit weights
    constexpr int kHalf = kPixels / 2;
    const I op = V::Set16(static_cast<int16_t>(srcOpacity));
    const I dop = V::Set16(static_cast<int16_t>(dstOpacity));
    const I c255 = V::Set16(255);
    const I zero = V::Zero();
    int i = 0;
    for (; i + kPixels <= width; i += kPixels) {
        const I s0 = V::Load(s + 4 * i), s1 = V::Load(s + 4 * (i + kHalf));
        const I d0 = V::Load(d + 4 * i), d1 = V::Load(d + 4 * (i + kHalf));
        const I sa = V::PackS32(V::template Srl32<24>(s0), V::template Srl32<24>(s1));
        const I da = V::PackS32(V::template Srl32<24>(d0), V::template Srl32<24>(d1));
        const I wSrc = Div100<V>(V::MulLo16(sa, op));
        const I kDst = Div100<V>(V::MulLo16(da, dop));
        const I wDst = V::Sub16(kDst, Div255<V>(V::MulLo16(kDst, wSrc)));
        const I alpha = V::Add16(wSrc, Div255<V>(V::MulLo16(V::Sub16(c255, wSrc), kDst)));
        const I sum = V::Add16(wSrc, wDst);
        // The unpacks undo the pack: their low halves are the pixels of s0.
        V::Store(d + 4 * i, MergePixels<V>(s0, d0, V::UnpackLo16(wSrc, wDst),
                                           V::UnpackLo16(sum, zero), V::UnpackLo16(alpha, zero)));
        V::Store(d + 4 * (i + kHalf),
                 MergePixels<V>(s1, d1, V::UnpackHi16(wSrc, wDst), V::UnpackHi16(sum, zero),
                                V::UnpackHi16(alpha, zero)));
    }
    return i;
}

}  // namespace
}  // namespace kelto
