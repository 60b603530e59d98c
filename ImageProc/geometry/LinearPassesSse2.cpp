// The bilinear passes at the SSE2 level: two columns per step.
#include "geometry/LinearPasses.h"
#include "geometry/LinearPassesSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace linear_passes {

void HorizontalSse2(const uint8_t* row, const int32_t* lefts, const int16_t* weights, int count,
                    uint16_t* out) {
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 2 <= count; j += 2) {
        // Reading ahead of the hardware's prefetch pays on rows that a
        // downscale visits only a few at a time (prefetches never fault).
        _mm_prefetch(reinterpret_cast<const char*>(row + lefts[j] + 1024), _MM_HINT_T0);
        // Both neighbours of two columns: p00 p10 of j, then of j + 1.
        const __m128i v = _mm_unpacklo_epi64(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + lefts[j])),
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + lefts[j + 1])));
        const __m128i left = _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i right = _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 3, 1));
        // (left, right) byte pairs per channel, then 16-bit pairs per column.
        const __m128i pairs = _mm_unpacklo_epi8(left, right);
        const __m128i w0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * j));
        const __m128i w1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * j + 8));
        const __m128i s0 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), w0), 12);
        const __m128i s1 = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), w1), 12);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), _mm_packs_epi32(s0, s1));
    }
    HorizontalTail(row, lefts, weights, j, count, out);
}

void VerticalSse2(const uint16_t* upper, const uint16_t* lower, int count, int fy, uint8_t* to) {
    VerticalVectors<Sse2Lanes>(upper, lower, count, fy, to);
}

}  // namespace linear_passes
}  // namespace kelto
