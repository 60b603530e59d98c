// The alpha resize's laying over at the SSE2 level: two pixels' channels in
// 16-bit lanes, Div255(x) = (x + 1 + (x >> 8)) >> 8 on each (x below 2^16).
#include <emmintrin.h>

#include <cstring>

#include "geometry/AlphaOverRows.h"

namespace kelto {
namespace alpha_over_rows {
namespace {

// Two pixels over two: the channels of each in 16-bit lanes.
__m128i LayTwo(__m128i d, __m128i s) {
    const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alphas);
    // Colours v * a + d * (255 - a); alpha (255 - a) * d.
    const __m128i x = _mm_add_epi16(_mm_and_si128(_mm_mullo_epi16(s, alphas), colours),
                                    _mm_mullo_epi16(d, inverse));
    const __m128i rounded = _mm_add_epi16(_mm_add_epi16(x, _mm_set1_epi16(1)), _mm_srli_epi16(x, 8));
    const __m128i q = _mm_srli_epi16(rounded, 8);
    return _mm_add_epi16(q, _mm_andnot_si128(colours, alphas));
}

}  // namespace

void LayOverSse2(uint8_t* out, const uint8_t* blended, int32_t count) {
    const __m128i zero = _mm_setzero_si128();
    int32_t j = 0;
    for (; j + 2 <= count; j += 2, out += 8, blended += 8) {
        const __m128i d =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
        const __m128i s =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended)), zero);
        const __m128i v = LayTwo(d, s);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, v));
    }
    if (j < count) {
        int32_t dw, sw;
        std::memcpy(&dw, out, 4);
        std::memcpy(&sw, blended, 4);
        const __m128i v = LayTwo(_mm_unpacklo_epi8(_mm_cvtsi32_si128(dw), zero),
                                 _mm_unpacklo_epi8(_mm_cvtsi32_si128(sw), zero));
        const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
        std::memcpy(out, &word, 4);
    }
}

}  // namespace alpha_over_rows
}  // namespace kelto
