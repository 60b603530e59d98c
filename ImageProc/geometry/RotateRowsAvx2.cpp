// The smooth rotation's interior runs at the AVX2 level: positions four at a
// time in double precision, rounded to single precision as the per-pixel loop
// does, and the bilinear blend on the channels of two pixels at once (the same
// operations, in the same order: no contraction, each stage truncated). The
// nearest rotation gains nothing from gathers here and keeps the SSE2 kernel.
#include <immintrin.h>

#include <cstring>

#include "geometry/RotateRows.h"

namespace kelto {
namespace rotate_rows {
namespace {

// The words of two pixels, a in the low half and b in the high, as 32-bit
// integers per channel.
__m256i TwoPixels(const uint8_t* a, const uint8_t* b) {
    int32_t wa, wb;
    std::memcpy(&wa, a, 4);
    std::memcpy(&wb, b, 4);
    return _mm256_cvtepu8_epi32(_mm_unpacklo_epi32(_mm_cvtsi32_si128(wa), _mm_cvtsi32_si128(wb)));
}

// trunc(p + (q - p) * f) per lane.
__m256i Lerp(__m256i p, __m256i q, __m256 f) {
    return _mm256_cvttps_epi32(_mm256_add_ps(
        _mm256_cvtepi32_ps(p), _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_sub_epi32(q, p)), f)));
}

}  // namespace

void SmoothInteriorAvx2(const SourceRows& source, const double* termsX, const double* termsY,
                        double rowX, double rowY, int32_t first, int32_t end, uint8_t* out) {
    const __m256d rx = _mm256_set1_pd(rowX), ry = _mm256_set1_pd(rowY);
    int32_t j = first;
    for (; j + 4 <= end; j += 4) {
        const __m128 x = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(termsX + j), rx));
        const __m128 y = _mm256_cvtpd_ps(_mm256_add_pd(_mm256_loadu_pd(termsY + j), ry));
        const __m128i ix = _mm_cvttps_epi32(x), iy = _mm_cvttps_epi32(y);
        float fx[4], fy[4];
        int32_t cx[4], cy[4];
        _mm_storeu_ps(fx, _mm_sub_ps(x, _mm_cvtepi32_ps(ix)));
        _mm_storeu_ps(fy, _mm_sub_ps(y, _mm_cvtepi32_ps(iy)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cx), ix);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cy), iy);
        for (int k = 0; k < 4; k += 2) {
            const uint8_t* a = source.bits +
                               static_cast<ptrdiff_t>(source.height - 1 - cy[k]) * source.pitch +
                               4 * static_cast<ptrdiff_t>(cx[k]);
            const uint8_t* b = source.bits +
                               static_cast<ptrdiff_t>(source.height - 1 - cy[k + 1]) * source.pitch +
                               4 * static_cast<ptrdiff_t>(cx[k + 1]);
            const __m256 wx = _mm256_setr_ps(fx[k], fx[k], fx[k], fx[k], fx[k + 1], fx[k + 1],
                                             fx[k + 1], fx[k + 1]);
            const __m256 wy = _mm256_setr_ps(fy[k], fy[k], fy[k], fy[k], fy[k + 1], fy[k + 1],
                                             fy[k + 1], fy[k + 1]);
            const __m256i top = Lerp(TwoPixels(a, b), TwoPixels(a + 4, b + 4), wx);
            const __m256i bottom = Lerp(TwoPixels(a - source.pitch, b - source.pitch),
                                        TwoPixels(a - source.pitch + 4, b - source.pitch + 4), wx);
            const __m256i v = Lerp(top, bottom, wy);
            // Values lie in 0..255: the packs keep them; the halves hold a and b.
            const __m128i words = _mm_packs_epi32(_mm256_castsi256_si128(v),
                                                  _mm256_extracti128_si256(v, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * (j + k)),
                             _mm_packus_epi16(words, words));
        }
    }
    if (j < end) SmoothInteriorSse2(source, termsX, termsY, rowX, rowY, j, end, out);
}

}  // namespace rotate_rows
}  // namespace kelto
