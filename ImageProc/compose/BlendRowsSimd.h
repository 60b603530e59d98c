// The blend and merge row kernels, written once over a lane type V
// (image/SimdSse2.h, SimdAvx2.h, SimdAvx512.h) and compiled once per level. Each
// handles whole vectors of pixels and returns how many it did; the caller
// finishes the row with the plain loop.
//
// The arithmetic is that of the plain loops in AlphaBlend.cpp, on 16-bit lanes
// where every value fits them (opacities 0..100):
//   x / 100 for x <= 25500   = (x * 5243) >> 19
//   x / 255 for x <= 65535   = (x * 0x8081) >> 23
// and the merge's channel quotient n / sum (sum 1..510, n <= 255 * sum) in
// single precision as trunc(n * ((1 + 2^-20) / sum)): the reciprocal, made a
// little larger than 1 / sum, lifts every exact quotient clear of the
// rounding below it and stays too small to reach the next integer, so this
// equals the integer quotient for every such n and sum (checked over all of
// them by the kernel tests).
#pragma once

#include <cstdint>

namespace kelto {
namespace {

constexpr float kQuotientScale = 1.0f + 1.0f / (1 << 20);

template <class V>
typename V::I Div255(typename V::I x) {
    return V::template Srl16<7>(V::MulHiU16(x, V::Set16(static_cast<int16_t>(0x8081))));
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

// trunc(n * reciprocal) for the channel sums n of pairs x weights.
template <class V>
[[gnu::always_inline]] inline typename V::I Quotient(typename V::I pairs, typename V::I weights,
                                                     typename V::F reciprocal) {
    return V::TruncToInt(V::MulF(V::ToFloat(V::Madd16(pairs, weights)), reciprocal));
}

// The three merged channels of one vector of pixels, each in the low byte of
// its pixel's 32-bit lane. weights holds wSrc | wDst << 16 per pixel, sum the
// weight sum (at least 1: a pixel whose weights are both 0 has channel sums 0).
template <class V>
[[gnu::always_inline]] inline void MergeChannels(typename V::I sv, typename V::I dv,
                                                 typename V::I weights, typename V::I sum,
                                                 typename V::I out[3]) {
    using I = typename V::I;
    const I lowBytes = V::Set32(0x00FF00FF);
    const typename V::F reciprocal = V::DivF(V::SetF(kQuotientScale), V::ToFloat(sum));
    // (source channel, destination channel) pairs in 16-bit halves, each
    // meeting (wSrc, wDst) in one multiply-add: the low words of blueGreen
    // are the source's blue and green bytes, its high words the destination's.
    const I blueGreen = V::EvenOddWords(sv, V::template Sll32<16>(dv));
    const I redAlpha = V::EvenOddWords(V::template Srl32<16>(sv), dv);
    out[0] = Quotient<V>(V::And(blueGreen, lowBytes), weights, reciprocal);
    out[1] = Quotient<V>(V::template Srl16<8>(blueGreen), weights, reciprocal);
    out[2] = Quotient<V>(V::And(redAlpha, lowBytes), weights, reciprocal);
}

// Two vectors of pixels at a time. The weights are made on 16-bit lanes for
// both vectors at once (the pack of the two vectors' alphas puts each 128-bit
// half's four pixels of the first vector before those of the second; the
// unpacks undo it). With full opacities the weights are the alphas themselves.
template <class V, bool kFullOpacity>
int MergeVectors(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    using I = typename V::I;
    constexpr int kPixels = V::kBytes / 2;
    constexpr int kHalf = kPixels / 2;
    const I op = V::Set16(static_cast<int16_t>(srcOpacity));
    const I dop = V::Set16(static_cast<int16_t>(dstOpacity));
    const I c255 = V::Set16(255);
    const I one = V::Set16(1);
    const I zero = V::Zero();
    int i = 0;
    for (; i + kPixels <= width; i += kPixels) {
        const I s0 = V::Load(s + 4 * i), s1 = V::Load(s + 4 * (i + kHalf));
        const I d0 = V::Load(d + 4 * i), d1 = V::Load(d + 4 * (i + kHalf));
        const I sa = V::PackS32(V::template Srl32<24>(s0), V::template Srl32<24>(s1));
        const I da = V::PackS32(V::template Srl32<24>(d0), V::template Srl32<24>(d1));
        const I wSrc = kFullOpacity ? sa : Div100<V>(V::MulLo16(sa, op));
        const I kDst = kFullOpacity ? da : Div100<V>(V::MulLo16(da, dop));
        const I wDst = V::Sub16(kDst, Div255<V>(V::MulLo16(kDst, wSrc)));
        const I alpha = V::Add16(wSrc, Div255<V>(V::MulLo16(V::Sub16(c255, wSrc), kDst)));
        const I sum = V::Max16(V::Add16(wSrc, wDst), one);
        I low[3], high[3];
        MergeChannels<V>(s0, d0, V::UnpackLo16(wSrc, wDst), V::UnpackLo16(sum, zero), low);
        MergeChannels<V>(s1, d1, V::UnpackHi16(wSrc, wDst), V::UnpackHi16(sum, zero), high);
        // Back to 16-bit lanes in the order of the alphas, then into pixels.
        const I blue = V::PackS32(low[0], high[0]);
        const I green = V::PackS32(low[1], high[1]);
        const I red = V::PackS32(low[2], high[2]);
        const I blueGreen = V::Or(blue, V::template Sll16<8>(green));
        const I redAlpha = V::Or(red, V::template Sll16<8>(alpha));
        V::Store(d + 4 * i, V::UnpackLo16(blueGreen, redAlpha));
        V::Store(d + 4 * (i + kHalf), V::UnpackHi16(blueGreen, redAlpha));
    }
    return i;
}

template <class V>
int MergeVectors(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    if (srcOpacity == 100 && dstOpacity == 100)
        return MergeVectors<V, true>(d, s, width, srcOpacity, dstOpacity);
    return MergeVectors<V, false>(d, s, width, srcOpacity, dstOpacity);
}

}  // namespace
}  // namespace kelto
