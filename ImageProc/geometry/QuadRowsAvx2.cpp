// The quadrilateral map at the AVX2 level: four pixels at a time.
#include <immintrin.h>

#include "geometry/QuadRowsSimd.h"

namespace kelto {
namespace quad_rows {
namespace {

struct Avx2Lanes {
    using D = __m256d;
    static constexpr int kLanes = 4;
    static D Set(double v) { return _mm256_set1_pd(v); }
    static D Ramp(double first, double step) {
        return _mm256_setr_pd(first, first + step, first + 2 * step, first + 3 * step);
    }
    static D Add(D x, D y) { return _mm256_add_pd(x, y); }
    static D Sub(D x, D y) { return _mm256_sub_pd(x, y); }
    static D Mul(D x, D y) { return _mm256_mul_pd(x, y); }
    static D Div(D x, D y) { return _mm256_div_pd(x, y); }
    static D Sqrt(D x) { return _mm256_sqrt_pd(x); }
    static D Equal(D x, D y) { return _mm256_cmp_pd(x, y, _CMP_EQ_OQ); }
    static D NotEqual(D x, D y) { return _mm256_cmp_pd(x, y, _CMP_NEQ_UQ); }
    static D GreaterOrEqual(D x, D y) { return _mm256_cmp_pd(x, y, _CMP_GE_OQ); }
    static D And(D x, D y) { return _mm256_and_pd(x, y); }
    static D AndNot(D mask, D x) { return _mm256_andnot_pd(mask, x); }
    static D Or(D x, D y) { return _mm256_or_pd(x, y); }
    // Truncated toward zero; the least int outside the int range.
    static void Truncate(D x, int32_t out[4]) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvttpd_epi32(x));
    }
};

}  // namespace

void MapAvx2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows) {
    MapPixels<Avx2Lanes>(frame, x0, step, y, n, columns, rows);
}

}  // namespace quad_rows
}  // namespace kelto
