// The bicubic passes at the SSE2 level: the sums on two pairs of lanes.
#include "geometry/BicubicRowsSimd.h"

namespace kelto {
namespace bicubic_rows {
namespace {

// Gives the shared pixel templates their double-precision sums two lanes at a time, and
// instantiates them as this level's horizontal and vertical passes; the integer smoothing stays in
// the templates.
struct Sse2Sum {
    struct Ready {
        __m128d w[4];
    };
    static Ready Weights(const double w[4]) {
        return {{_mm_set1_pd(w[0]), _mm_set1_pd(w[1]), _mm_set1_pd(w[2]), _mm_set1_pd(w[3])}};
    }
    // The int-to-double conversion reads only the two low lanes, so the high pair is moved down
    // first.
    static __m128d Half(const __m128i s[4], const Ready& w, bool high) {
        __m128d sum = _mm_setzero_pd();
        for (int k = 0; k < 4; ++k) {
            const __m128i lanes = high ? _mm_unpackhi_epi64(s[k], s[k]) : s[k];
            const __m128d term = _mm_mul_pd(w.w[k], _mm_cvtepi32_pd(lanes));
            sum = k == 0 ? term : _mm_add_pd(sum, term);
        }
        // Added last, ahead of the truncation: 99.6 becomes 100.1 and gives 100, while -1.2
        // becomes -0.7 and gives 0.
        return _mm_add_pd(sum, _mm_set1_pd(0.5));
    }
    static __m128i Sum(const __m128i s[4], const Ready& w) {
        return _mm_unpacklo_epi64(_mm_cvttpd_epi32(Half(s, w, false)),
                                  _mm_cvttpd_epi32(Half(s, w, true)));
    }
};

}  // namespace

// Here count is in channel values, three per pixel.
void SmoothRowsSse2(const int32_t* const passes[4], int32_t count, int32_t* inner1,
                    int32_t* inner2) {
    SmoothRowValues(passes, count, inner1, inner2);
}

void HorizontalSse2(const uint8_t* line, const CubicTaps* columns, int32_t count, bool smooth,
                    int32_t* out) {
    HorizontalPixels<Sse2Sum>(line, columns, count, smooth, out);
}

// Inner rows already smoothed by SmoothRowsSse2 need smooth false, or they would be smoothed
// twice.
void VerticalSse2(const int32_t* const passes[4], const double weight[4], bool smooth,
                  const uint8_t* centre, const CubicTaps* columns, int32_t count, uint8_t* to) {
    VerticalPixels<Sse2Sum>(passes, weight, smooth, centre, columns, count, to);
}

}  // namespace bicubic_rows
}  // namespace kelto
