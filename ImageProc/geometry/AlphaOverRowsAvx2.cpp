// The alpha resize's laying over at the AVX2 level: four pixels' channels in
// 16-bit lanes, Div255(x) = (x + 1 + (x >> 8)) >> 8 on each (x below 2^16);
// the row's last pixels go to the SSE2 kernel.
#include <immintrin.h>

#include "geometry/AlphaOverRows.h"

namespace kelto {
namespace alpha_over_rows {

void LayOverAvx2(uint8_t* out, const uint8_t* blended, int32_t count) {
    const __m256i colours = _mm256_set_epi16(0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1,
                                             -1, -1);
    const __m256i full = _mm256_set1_epi16(255), one = _mm256_set1_epi16(1);
    int32_t j = 0;
    for (; j + 4 <= count; j += 4, out += 16, blended += 16) {
        const __m256i d =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)));
        const __m256i s =
            _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blended)));
        const __m256i alphas = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, 0xFF), 0xFF);
        // Colours v * a + d * (255 - a); alpha (255 - a) * d.
        const __m256i x =
            _mm256_add_epi16(_mm256_and_si256(_mm256_mullo_epi16(s, alphas), colours),
                             _mm256_mullo_epi16(d, _mm256_sub_epi16(full, alphas)));
        const __m256i q = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
        const __m256i v = _mm256_add_epi16(q, _mm256_andnot_si256(colours, alphas));
        // The packs work per half: the low quarter words of each hold the bytes.
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_castsi256_si128(bytes));
    }
    if (j < count) LayOverSse2(out, blended, count - j);
}

}  // namespace alpha_over_rows
}  // namespace kelto
