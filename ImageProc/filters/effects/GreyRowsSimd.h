// The grey level kernel over a lane type V (image/SimdSse2.h, image/SimdAvx2.h):
// whole vectors of pixels, the last ones by the plain loop.
#pragma once

#include <cstdint>

#include "filters/effects/GreyRows.h"

namespace kelto {
namespace {

template <class V>
void GreyWordsVectors(uint8_t* out, const uint8_t* in, size_t count) {
    constexpr size_t kPixels = V::kBytes / 4;
    // Blue and green, red and alpha weighted in pairs of 16-bit lanes.
    const typename V::I weights = V::Set8Words(11, 59, 30, 0, 11, 59, 30, 0);
    const typename V::I ones = V::Set16(1);
    // s / 100 = (s * 5243) >> 19 for every sum s up to 25500.
    const typename V::I reciprocal = V::Set16(5243);
    const typename V::I alpha = V::Set32(static_cast<int32_t>(0xFF000000u));
    const typename V::I zero = V::Zero();
    size_t i = 0;
    for (; i + kPixels <= count; i += kPixels) {
        const typename V::I words = V::Load(in + 4 * i);
        const typename V::I low = V::Madd16(V::UnpackLo8(words, zero), weights);
        const typename V::I high = V::Madd16(V::UnpackHi8(words, zero), weights);
        // Each pixel's two partial sums side by side, then added: one sum a
        // 32-bit lane, in the order of the pixels.
        const typename V::I sums = V::Madd16(V::PackS32(low, high), ones);
        const typename V::I level = V::template Srl32<3>(V::MulHiU16(sums, reciprocal));
        const typename V::I grey =
            V::Or(V::Or(level, V::template Sll32<8>(level)), V::template Sll32<16>(level));
        V::Store(out + 4 * i, V::Or(V::And(words, alpha), grey));
    }
    grey_rows::GreyPlain(out + 4 * i, in + 4 * i, count - i);
}

}  // namespace
}  // namespace kelto
