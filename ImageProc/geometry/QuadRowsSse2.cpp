// The quadrilateral transforms at the SSE2 level: positions two at a time,
// a pixel's blend on two pairs of channels.
#include <emmintrin.h>

#include <cstring>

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
    static D Greater(D x, D y) { return _mm_cmpgt_pd(x, y); }
    static D Select(D mask, D yes, D no) {
        return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
    }
    static D Negate(D x) { return _mm_xor_pd(x, _mm_set1_pd(-0.0)); }
    static void Store(D x, double out[2]) { _mm_storeu_pd(out, x); }
    // Truncated toward zero; the least int outside the int range.
    static void Truncate(D x, int32_t out[2]) {
        const __m128i v = _mm_cvttpd_epi32(x);
        out[0] = _mm_cvtsi128_si32(v);
        out[1] = _mm_cvtsi128_si32(_mm_srli_si128(v, 4));
    }

    // The four channels of a pixel as doubles, blue and green in low, red and
    // alpha in high.
    static void Channels(const uint8_t* p, D* low, D* high) {
        int32_t word;
        std::memcpy(&word, p, 4);
        const __m128i zero = _mm_setzero_si128();
        const __m128i lanes =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
        *low = _mm_cvtepi32_pd(lanes);
        *high = _mm_cvtepi32_pd(_mm_srli_si128(lanes, 8));
    }
    // (1 - fy) ((1 - fx) p00 + fx p10) + fy ((1 - fx) p01 + fx p11) per
    // channel, truncated and held to 0 .. 255.
    static void Blend(const uint8_t* p00, const uint8_t* p10, const uint8_t* p01,
                      const uint8_t* p11, double fx, double fy, uint8_t* out) {
        const D gx = Set(1 - fx), wx = Set(fx), gy = Set(1 - fy), wy = Set(fy);
        D c[4][2];
        const uint8_t* p[4] = {p00, p10, p01, p11};
        for (int k = 0; k < 4; ++k) Channels(p[k], &c[k][0], &c[k][1]);
        __m128i half[2];
        for (int h = 0; h < 2; ++h) {
            const D upper = Add(Mul(gx, c[0][h]), Mul(wx, c[1][h]));
            const D lower = Add(Mul(gx, c[2][h]), Mul(wx, c[3][h]));
            half[h] = _mm_cvttpd_epi32(Add(Mul(gy, upper), Mul(wy, lower)));
        }
        const __m128i words = _mm_unpacklo_epi64(half[0], half[1]);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(words, words), words);
        const int32_t word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out, &word, 4);
    }
};

}  // namespace

void SmoothSse2(const SmoothFrame& frame, int32_t y, int32_t n, uint8_t* out) {
    SmoothPixels<Sse2Lanes>(frame, y, n, out);
}

void MapSse2(const EdgeFrame& frame, int64_t x0, int32_t step, int32_t y, int32_t n,
             int32_t* columns, int32_t* rows) {
    MapPixels<Sse2Lanes>(frame, x0, step, y, n, columns, rows);
}

}  // namespace quad_rows
}  // namespace kelto
