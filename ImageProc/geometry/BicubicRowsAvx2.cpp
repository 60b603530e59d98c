// The bicubic passes at the AVX2 level: the sums on four lanes at once. The
// vertical pass without smoothing runs over the channel values end to end,
// four pixels (twelve values, three full sums) at a time, and puts the bytes in
// place with one shuffle.
#include <immintrin.h>

#include "geometry/BicubicRowsSimd.h"

namespace kelto {
namespace bicubic_rows {
namespace {

struct Avx2Sum {
    struct Ready {
        __m256d w[4];
    };
    static Ready Weights(const double w[4]) {
        return {{_mm256_set1_pd(w[0]), _mm256_set1_pd(w[1]), _mm256_set1_pd(w[2]),
                 _mm256_set1_pd(w[3])}};
    }
    static __m128i Sum(const __m128i s[4], const Ready& w) {
        __m256d sum = _mm256_mul_pd(w.w[0], _mm256_cvtepi32_pd(s[0]));
        for (int k = 1; k < 4; ++k)
            sum = _mm256_add_pd(sum, _mm256_mul_pd(w.w[k], _mm256_cvtepi32_pd(s[k])));
        return _mm256_cvttpd_epi32(_mm256_add_pd(sum, _mm256_set1_pd(0.5)));
    }
};

}  // namespace

void HorizontalAvx2(const uint8_t* line, const CubicTaps* columns, int32_t count, bool smooth,
                    int32_t* out) {
    HorizontalPixels<Avx2Sum>(line, columns, count, smooth, out);
}

void VerticalAvx2(const int32_t* const passes[4], const double weight[4], bool smooth,
                  const uint8_t* centre, const CubicTaps* columns, int32_t count, uint8_t* to) {
    if (smooth) {
        VerticalPixels<Avx2Sum>(passes, weight, smooth, centre, columns, count, to);
        return;
    }
    const Avx2Sum::Ready weights = Avx2Sum::Weights(weight);
    // Bytes b0 g0 r0 b1 g1 r1 ... r3 to b0 g0 r0 _ b1 g1 r1 _ ..., the gaps zero.
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int32_t j = 0;
    for (; j + 4 <= count; j += 4) {
        __m128i q[3];
        for (int t = 0; t < 3; ++t) {
            __m128i h[4];
            for (int k = 0; k < 4; ++k)
                h[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + 3 * j + 4 * t));
            q[t] = Avx2Sum::Sum(h, weights);
        }
        // Saturating packs clamp to 0..255.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[2]));
        const __m128i alpha = _mm_setr_epi32(
            static_cast<int32_t>(uint32_t{centre[columns[j].offset[1] + 3]} << 24),
            static_cast<int32_t>(uint32_t{centre[columns[j + 1].offset[1] + 3]} << 24),
            static_cast<int32_t>(uint32_t{centre[columns[j + 2].offset[1] + 3]} << 24),
            static_cast<int32_t>(uint32_t{centre[columns[j + 3].offset[1] + 3]} << 24));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4 * j),
                         _mm_or_si128(_mm_shuffle_epi8(bytes, spread), alpha));
    }
    if (j < count) {
        const int32_t* rest[4] = {passes[0] + 3 * j, passes[1] + 3 * j, passes[2] + 3 * j,
                                  passes[3] + 3 * j};
        VerticalPixels<Avx2Sum>(rest, weight, false, centre, columns + j, count - j, to + 4 * j);
    }
}

}  // namespace bicubic_rows
}  // namespace kelto
