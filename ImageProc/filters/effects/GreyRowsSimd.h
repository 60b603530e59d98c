// The grey level kernel over a lane type V (image/SimdSse2.h, SimdAvx2.h, SimdAvx512.h):
// whole vectors of pixels (image/WordMapSimd.h), the others by the plain loop.
#pragma once

#include <cstdint>

#include "filters/effects/GreyRows.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace {

template <class V>
void GreyWordsVectors(uint8_t* out, const uint8_t* in, size_t count) {
    using I = typename V::I;
    // Blue and green, red and alpha weighted in pairs of 16-bit lanes.
    const I weights = V::Set8Words(11, 59, 30, 0, 11, 59, 30, 0);
    const I ones = V::Set16(1);
    // s / 100 = (s * 5243) >> 19 for every sum s up to 25500.
    const I reciprocal = V::Set16(5243);
    const I alpha = V::Set32(static_cast<int32_t>(0xFF000000u));
    const I zero = V::Zero();
    MapWordsVectors<V>(
        out, in, count,
        [&](I words) {
            const I low = V::Madd16(V::UnpackLo8(words, zero), weights);
            const I high = V::Madd16(V::UnpackHi8(words, zero), weights);
            // Each pixel's two partial sums side by side, then added: one sum a
            // 32-bit lane, in the order of the pixels.
            const I sums = V::Madd16(V::PackS32(low, high), ones);
            const I level = V::template Srl32<3>(V::MulHiU16(sums, reciprocal));
            const I grey =
                V::Or(V::Or(level, V::template Sll32<8>(level)), V::template Sll32<16>(level));
            return V::Or(V::And(words, alpha), grey);
        },
        grey_rows::GreyPlain);
}

}  // namespace
}  // namespace kelto
