// The box blur's means at the AVX2 level: one pixel's four sums in the four
// double lanes of a register, divided by (a, a, a, area) through one
// reciprocal and corrected by the remainder, as the plain loop's divisions
// are exact floors and so is this.
#include <immintrin.h>

#include "filters/effects/BoxMeanRows.h"

namespace kelto {
namespace box_rows {
namespace {

// Four unsigned words as doubles, exactly: flipped into the signed range,
// converted, and moved back.
__m256d UnsignedToDouble(__m128i words) {
    const __m128i flipped = _mm_xor_si128(words, _mm_set1_epi32(INT32_MIN));
    return _mm256_add_pd(_mm256_cvtepi32_pd(flipped), _mm256_set1_pd(2147483648.0));
}

}  // namespace

void MeansAvx2(const uint32_t* sums, size_t count, uint8_t* out, int step, uint64_t area) {
    // Areas of 2^32 and more leave every alpha 0; the plain loop handles them.
    if (area > UINT32_MAX) {
        MeansPlain(sums, count, out, step, area);
        return;
    }
    const __m256d areaLane = _mm256_set_pd(static_cast<double>(area), 0, 0, 0);
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    for (size_t i = 0; i < count; ++i, sums += 4, out += step) {
        const __m256d n = UnsignedToDouble(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums)));
        // (a, a, a, area)
        const __m256d d = _mm256_blend_pd(_mm256_permute4x64_pd(n, 0xFF), areaLane, 0x8);
        __m256d q = _mm256_round_pd(_mm256_mul_pd(n, _mm256_div_pd(one, d)),
                                    _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d r = _mm256_sub_pd(n, _mm256_mul_pd(q, d));
        q = _mm256_sub_pd(q, _mm256_and_pd(_mm256_cmp_pd(r, zero, _CMP_LT_OQ), one));
        q = _mm256_add_pd(q, _mm256_and_pd(_mm256_cmp_pd(r, d, _CMP_GE_OQ), one));
        // Where a is 0 the colour lanes divided by 0 and are 0 instead.
        const __m256d empty = _mm256_cmp_pd(d, zero, _CMP_EQ_OQ);
        q = _mm256_andnot_pd(empty, q);
        const __m128i words = _mm256_cvttpd_epi32(q);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), _mm_setzero_si128());
        const uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
        if (step == 4) {
            __builtin_memcpy(out, &pixel, 4);
        } else {
            __builtin_memcpy(out, &pixel, 3);
        }
    }
}

}  // namespace box_rows
}  // namespace kelto
