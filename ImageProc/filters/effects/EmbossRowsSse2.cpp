// The emboss at the SSE2 level, four pixels a register in 32-bit lanes.
#include <emmintrin.h>

#include "filters/effects/EmbossRows.h"

namespace kelto {
namespace emboss_rows {
namespace {

// Blue + green + red of each pixel word.
__m128i ChannelSums(__m128i words) {
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_add_epi32(
        _mm_add_epi32(_mm_and_si128(words, low), _mm_and_si128(_mm_srli_epi32(words, 8), low)),
        _mm_and_si128(_mm_srli_epi32(words, 16), low));
}

}  // namespace

void EmbossSse2(unsigned char* row, int count, int depth) {
    // The depth in the low half of each lane, so that a multiply-add of a
    // lane holding t (sign-extended) gives t * depth.
    const __m128i factor = _mm_set1_epi32(depth & 0xFFFF);
    const __m128i third = _mm_set1_epi32(21846);
    const __m128i middle = _mm_set1_epi32(128);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        unsigned char* p = row + 4 * i;
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 4));
        const __m128i step = _mm_sub_epi32(ChannelSums(here), ChannelSums(next));
        // Truncating division by 3 of |step| <= 765: (|step| * 21846) >> 16,
        // in 16-bit lanes whose upper halves are 0; then the sign back.
        const __m128i sign = _mm_srai_epi32(step, 31);
        const __m128i size = _mm_sub_epi32(_mm_xor_si128(step, sign), sign);
        const __m128i quotient = _mm_mulhi_epu16(size, third);
        const __m128i t = _mm_sub_epi32(_mm_xor_si128(quotient, sign), sign);
        const __m128i v = _mm_add_epi32(middle, _mm_madd_epi16(t, factor));
        // Saturating packs clamp to 0 .. 255; each level then fills its pixel.
        __m128i levels = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
        levels = _mm_unpacklo_epi8(levels, levels);
        levels = _mm_unpacklo_epi16(levels, levels);
        const __m128i out =
            _mm_or_si128(_mm_and_si128(here, alpha), _mm_andnot_si128(alpha, levels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), out);
    }
    EmbossPlain(row + 4 * i, count - i, depth);
}

}  // namespace emboss_rows
}  // namespace kelto
