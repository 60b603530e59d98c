// The quadrilateral map at the SSE2 level: two pixels at a time.
#include <emmintrin.h>

#include "geometry/QuadRowsSimd.h"

namespace kelto {
namespace quad_rows {
namespace {

struct Sse2Lanes {
    using D = __m128d;
    static constexpr int kLanes = 2;
    static D Set(double v) { return _mm_set1_pd(v); }
    static D Ramp(double first, double step) { return _mm_setr_pd(first, first + step); }
    static D Add(D x, D y) { return _mm_add_pd(x, y); }
    static D Sub(D x, D y) { return _mm_sub_pd(x, y); }
    static D Mul(D x, D y) { return _mm_mul_pd(x, y); }
    static D Div(D x, D y) { return _mm_div_pd(x, y); }
    static D Sqrt(D x) { return _mm_sqrt_pd(x); }
    static D Equal(D x, D y) { return _mm_cmpeq_pd(x, y); }
    static D NotEqual(D x, D y) { return _mm_cmpneq_pd(x, y); }
    static D GreaterOrEqual(D x, D y) { return _mm_cmpge_pd(x, y); }
    static D And(D x, D y) { return _mm_and_pd(x, y); }
    static D AndNot(D mask, D x) { return _mm_andnot_pd(mask, x); }
    static D Or(D x, D y) { return _mm_or_pd(x, y); }
    // Truncated toward zero; the least int outside the int range.
    static void Truncate(D x, int32_t out[2]) {
        const __m128i v = _mm_cvttpd_epi32(x);
        out[0] = _mm_cvtsi128_si32(v);
        out[1] = _mm_cvtsi128_si32(_mm_srli_si128(v, 4));
    }
};

}  // namespace

void MapSse2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows) {
    MapPixels<Sse2Lanes>(frame, x0, step, y, n, columns, rows);
}

}  // namespace quad_rows
}  // namespace kelto
