// The bilinear passes at the AVX2 level: four columns per step.
#include "geometry/LinearPasses.h"
#include "geometry/LinearPassesSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace linear_passes {
namespace {

__m128i TwoColumns(const uint8_t* row, int32_t a, int32_t b) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + b)));
}

}  // namespace

void HorizontalAvx2(const uint8_t* row, const int32_t* lefts, const int16_t* weights, int count,
                    uint16_t* out) {
    const __m256i zero = _mm256_setzero_si256();
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        // Reading ahead of the hardware's prefetch (see the SSE2 pass).
        _mm_prefetch(reinterpret_cast<const char*>(row + lefts[j] + 1024), _MM_HINT_T0);
        // Neighbours of columns j, j + 1 in the low half, j + 2, j + 3 in the high.
        const __m256i v = _mm256_inserti128_si256(
            _mm256_castsi128_si256(TwoColumns(row, lefts[j], lefts[j + 1])),
            TwoColumns(row, lefts[j + 2], lefts[j + 3]), 1);
        const __m256i left = _mm256_shuffle_epi32(v, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256i right = _mm256_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256i pairs = _mm256_unpacklo_epi8(left, right);
        // The unpacks below give columns (j, j + 2) and (j + 1, j + 3).
        const __m256i w01 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8 * j));
        const __m256i w23 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 8 * j + 16));
        const __m256i wEven = _mm256_permute2x128_si256(w01, w23, 0x20);
        const __m256i wOdd = _mm256_permute2x128_si256(w01, w23, 0x31);
        const __m256i s0 =
            _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(pairs, zero), wEven), 12);
        const __m256i s1 =
            _mm256_srli_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi8(pairs, zero), wOdd), 12);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), _mm256_packs_epi32(s0, s1));
    }
    HorizontalTail(row, lefts, weights, j, count, out);
}

void VerticalAvx2(const uint16_t* upper, const uint16_t* lower, int count, int fy, uint8_t* to) {
    VerticalVectors<Avx2Lanes>(upper, lower, count, fy, to);
}

}  // namespace linear_passes
}  // namespace kelto
