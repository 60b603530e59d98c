// The bicubic passes at the AVX2 level: the sums on four lanes at once.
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
    VerticalPixels<Avx2Sum>(passes, weight, smooth, centre, columns, count, to);
}

}  // namespace bicubic_rows
}  // namespace kelto
