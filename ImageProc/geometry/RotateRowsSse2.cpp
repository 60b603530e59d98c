// The rotation's interior runs at the SSE2 level: positions two at a time in
// double precision, the bilinear blend on the four channels of a pixel at once
// in single precision (the same operations, in the same order, as the
// per-pixel loop: no contraction, each stage truncated toward zero).
#include <emmintrin.h>

#include <cstring>

#include "geometry/RotateRows.h"

namespace kelto {
namespace rotate_rows {
namespace {

const uint8_t* Pixel(const SourceRows& source, int32_t x, int32_t y) {
    return source.bits + static_cast<ptrdiff_t>(source.height - 1 - y) * source.pitch +
           4 * static_cast<ptrdiff_t>(x);
}

// The four channels of a pixel as 32-bit integers.
__m128i Channels(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
}

// trunc(p + (q - p) * f) per channel.
__m128i Lerp(__m128i p, __m128i q, __m128 f) {
    return _mm_cvttps_epi32(
        _mm_add_ps(_mm_cvtepi32_ps(p), _mm_mul_ps(_mm_cvtepi32_ps(_mm_sub_epi32(q, p)), f)));
}

}  // namespace

void NearestInteriorSse2(const SourceRows& source, const double* termsX, const double* termsY,
                         double rowX, double rowY, int32_t first, int32_t end, uint8_t* out) {
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d rx = _mm_set1_pd(rowX), ry = _mm_set1_pd(rowY);
    int32_t j = first;
    for (; j + 2 <= end; j += 2) {
        const __m128i ix = _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(termsX + j), rx), half));
        const __m128i iy = _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(_mm_loadu_pd(termsY + j), ry), half));
        int32_t x[4], y[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(x), ix);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(y), iy);
        std::memcpy(out + 4 * j, Pixel(source, x[0], y[0]), 4);
        std::memcpy(out + 4 * j + 4, Pixel(source, x[1], y[1]), 4);
    }
    for (; j < end; ++j) {
        const double px = termsX[j] + rowX + 0.5, py = termsY[j] + rowY + 0.5;
        std::memcpy(out + 4 * j, Pixel(source, static_cast<int32_t>(px), static_cast<int32_t>(py)), 4);
    }
}

void SmoothInteriorSse2(const SourceRows& source, const double* termsX, const double* termsY,
                        double rowX, double rowY, int32_t first, int32_t end, uint8_t* out) {
    for (int32_t j = first; j < end; ++j) {
        const float x = static_cast<float>(termsX[j] + rowX);
        const float y = static_cast<float>(termsY[j] + rowY);
        const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
        const __m128 fx = _mm_set1_ps(x - static_cast<float>(ix));
        const __m128 fy = _mm_set1_ps(y - static_cast<float>(iy));
        const uint8_t* p00 = Pixel(source, ix, iy);
        const uint8_t* p01 = p00 - source.pitch;
        const __m128i a = Lerp(Channels(p00), Channels(p00 + 4), fx);
        const __m128i b = Lerp(Channels(p01), Channels(p01 + 4), fx);
        const __m128i v = Lerp(a, b, fy);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
        const int32_t word = _mm_cvtsi128_si32(bytes);
        std::memcpy(out + 4 * j, &word, 4);
    }
}

}  // namespace rotate_rows
}  // namespace kelto
