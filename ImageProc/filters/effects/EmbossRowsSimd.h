// The emboss kernel over a lane type V (image/SimdSse2.h, image/SimdAvx2.h):
// one pixel a 32-bit lane, whole vectors of pixels, the last ones by the
// plain loop.
#pragma once

#include <cstdint>

#include "filters/effects/EmbossRows.h"

namespace kelto {
namespace {

// Blue + green + red of each pixel word, in the low half of its lane (the
// high half 0): blue and red summed by a multiply-add, green added.
template <class V>
typename V::I EmbossChannelSums(typename V::I words) {
    const typename V::I blueRed = V::Set32(0x00FF00FF);
    const typename V::I green = V::Set32(0xFF);
    const typename V::I pairOnes = V::Set32(0x00010001);
    return V::Add32(V::Madd16(V::And(words, blueRed), pairOnes),
                    V::And(V::template Srl32<8>(words), green));
}

template <class V>
void EmbossVectors(uint8_t* out, const uint8_t* in, int count, int depth) {
    constexpr int kPixels = V::kBytes / 4;
    // The depth in the low half of each lane: a multiply-add of a lane whose
    // low half holds t (and whose high half is 0) gives t * depth.
    const typename V::I factor = V::Set32(depth & 0xFFFF);
    const typename V::I third = V::Set16(21846);
    const typename V::I middle = V::Set32(128);
    const typename V::I alpha = V::Set32(static_cast<int32_t>(0xFF000000u));
    const typename V::I zero = V::Zero();
    int i = 0;
    for (; i + kPixels <= count; i += kPixels) {
        const typename V::I here = V::Load(in + 4 * i);
        const typename V::I next = V::Load(in + 4 * i + 4);
        // |step| <= 765 fits the 16-bit low halves, signed.
        const typename V::I step = V::Sub16(EmbossChannelSums<V>(here), EmbossChannelSums<V>(next));
        // Truncating division by 3: floor(m / 3) = (m * 21846) >> 16 for
        // every m up to 765, applied to the rising and the falling part.
        const typename V::I up = V::MulHiU16(V::Max16(step, zero), third);
        const typename V::I down = V::MulHiU16(V::Max16(V::Sub16(zero, step), zero), third);
        const typename V::I v = V::Add32(middle, V::Madd16(V::Sub16(up, down), factor));
        // Saturating packs clamp to 0 .. 255 (within each 128 bits, where the
        // pixels stay in order); the unpacks spread each level over its pixel.
        typename V::I levels = V::PackS32(v, v);
        levels = V::PackU16(levels, levels);
        levels = V::UnpackLo8(levels, levels);
        levels = V::UnpackLo16(levels, levels);
        V::Store(out + 4 * i, V::Or(V::And(here, alpha), V::AndNot(alpha, levels)));
    }
    emboss_rows::EmbossPlain(out + 4 * i, in + 4 * i, count - i, depth);
}

}  // namespace
}  // namespace kelto
