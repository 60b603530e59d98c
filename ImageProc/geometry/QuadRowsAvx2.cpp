// The quadrilateral transforms at the AVX2 level: positions four at a time,
// a pixel's blend on its four channels at once.
#include <immintrin.h>

#include <cstring>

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
    static D Greater(D x, D y) { return _mm256_cmp_pd(x, y, _CMP_GT_OQ); }
    static D Select(D mask, D yes, D no) { return _mm256_blendv_pd(no, yes, mask); }
    static D Negate(D x) { return _mm256_xor_pd(x, _mm256_set1_pd(-0.0)); }
    static void Store(D x, double out[4]) { _mm256_storeu_pd(out, x); }
    // Truncated toward zero; the least int outside the int range.
    static void Truncate(D x, int32_t out[4]) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm256_cvttpd_epi32(x));
    }

    // The four channels of a pixel as doubles.
    static D Channels(const uint8_t* p) {
        int32_t word;
        std::memcpy(&word, p, 4);
        return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)));
    }
    // (1 - fy) ((1 - fx) p00 + fx p10) + fy ((1 - fx) p01 + fx p11) per
    // channel, truncated and held to 0 .. 255.
    static void Blend(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                      const uint8_t* p11, double fx, double fy, uint8_t* out) {
        const D gx = Set(1 - fx), wx = Set(fx), gy = Set(1 - fy), wy = Set(fy);
        const D upper = Add(Mul(gx, Channels(p00)), Mul(wx, Channels(p10)));
        const D lower = Add(Mul(gx, Channels(p01)), Mul(wx, Channels(p11)));
        const __m128i words = _mm256_cvttpd_epi32(Add(Mul(gy, upper), Mul(wy, lower)));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
        const int32_t word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &word, 4);
    }
};

}  // namespace

void SmoothAvx2(const SmoothFrame& frame, int32_t y, int32_t n, uint8_t* out) {
    SmoothPixels<Avx2Lanes>(frame, y, n, out);
}

void MapAvx2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows) {
    MapPixels<Avx2Lanes>(frame, x0, step, y, n, columns, rows);
}

}  // namespace quad_rows
}  // namespace kelto
