// The emboss kernel at the SSE2 level: one pixel a 32-bit lane, four pixels a
// register, the last ones by the plain loop.
#include "filters/effects/EmbossRows.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace emboss_rows {
namespace {

using V = Sse2Lanes;

// Blue + green + red of each pixel word, in the low half of its lane (the
// high half 0): blue and red summed by a multiply-add, green added.
__m128i ChannelSums(__m128i words) {
    const __m128i blueRed = V::Set32(0x00FF00FF);
    const __m128i green = V::Set32(0xFF);
    const __m128i pairOnes = V::Set32(0x00010001);
    return V::Add32(V::Madd16(V::And(words, blueRed), pairOnes), V::And(V::Srl32<8>(words), green));
}

}  // namespace

void EmbossSse2(uint8_t* out, const uint8_t* in, int count, int depth) {
    constexpr int kPixels = V::kBytes / 4;
    // The depth in the low half of each lane: a multiply-add of a lane whose
    // low half holds t (and whose high half is 0) gives t * depth.
    const __m128i factor = V::Set32(depth & 0xFFFF);
    const __m128i third = V::Set16(21846);
    const __m128i middle = V::Set32(128);
    const __m128i alpha = V::Set32(static_cast<int32_t>(0xFF000000u));
    const __m128i zero = V::Zero();
    int i = 0;
    for (; i + kPixels <= count; i += kPixels) {
        const __m128i here = V::Load(in + 4 * i);
        const __m128i next = V::Load(in + 4 * i + 4);
        // |step| <= 765 fits the 16-bit low halves, signed.
        const __m128i step = V::Sub16(ChannelSums(here), ChannelSums(next));
        // Truncating division by 3: floor(m / 3) = (m * 21846) >> 16 for
        // every m up to 765, applied to the rising and the falling part.
        const __m128i up = V::MulHiU16(V::Max16(step, zero), third);
        const __m128i down = V::MulHiU16(V::Max16(V::Sub16(zero, step), zero), third);
        const __m128i v = V::Add32(middle, V::Madd16(V::Sub16(up, down), factor));
        // Saturating packs clamp to 0 .. 255; the unpacks spread each level
        // over its pixel.
        __m128i levels = V::PackS32(v, v);
        levels = V::PackU16(levels, levels);
        levels = V::UnpackLo8(levels, levels);
        levels = V::UnpackLo16(levels, levels);
        V::Store(out + 4 * i, V::Or(V::And(here, alpha), V::AndNot(alpha, levels)));
    }
    emboss_rows::EmbossPlain(out + 4 * i, in + 4 * i, count - i, depth);
}

}  // namespace emboss_rows
}  // namespace kelto
