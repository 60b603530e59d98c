// The bicubic passes of 32-bit images, one pixel's four channels in 32-bit
// lanes at a time, over a sum policy S that holds the double-precision part:
// S::Weights(w) keeps the four weights ready for S::Sum(s, weights) =
// trunc(w[0] * s[0] + w[1] * s[1] + w[2] * s[2] + w[3] * s[3] + 0.5) per lane,
// added in that order. The integer smoothing runs on 16-bit
// lanes, where every sample and pass value fits:
//   trunc(x / 3) = mulhi(x, 0x5556) + (x < 0)   for every 16-bit x
//   trunc(x / 2) = (x + (x < 0)) >> 1           (arithmetic shift)
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "geometry/BicubicRows.h"

namespace kelto {
namespace {

inline __m128i TruncDiv3(__m128i x) {
    return _mm_add_epi16(_mm_mulhi_epi16(x, _mm_set1_epi16(0x5556)), _mm_srli_epi16(x, 15));
}

inline __m128i TruncDiv2(__m128i x) { return _mm_srai_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 15)), 1); }

// Pulls the inner samples towards the line between the outer ones (16-bit
// lanes): s1 = (s1 + s0 + d / 3) / 2, s2 = (s2 + s0 + 2d / 3) / 2, d = s3 - s0.
inline void SmoothInner16(__m128i s[4]) {
    const __m128i d = _mm_sub_epi16(s[3], s[0]);
    s[1] = TruncDiv2(_mm_add_epi16(_mm_add_epi16(s[1], s[0]), TruncDiv3(d)));
    s[2] = TruncDiv2(_mm_add_epi16(_mm_add_epi16(s[2], s[0]), TruncDiv3(_mm_add_epi16(d, d))));
}

// 16-bit lanes to 32-bit lanes with their sign.
inline __m128i Widen16(__m128i x) { return _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16); }

inline __m128i LoadPixel16(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), _mm_setzero_si128());
}

inline __m128i WidenHigh16(__m128i x) { return _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16); }

// Columns two at a time: the smoothing runs on both in one 16-bit vector.
template <class S>
void HorizontalPixels(const uint8_t* line, const CubicTaps* columns, int32_t count, bool smooth,
                      int32_t* out) {
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        const CubicTaps& a = columns[j];
        const CubicTaps& b = columns[j + 1];
        __m128i s[4];
        for (int k = 0; k < 4; ++k)
            s[k] = _mm_unpacklo_epi64(LoadPixel16(line + a.offset[k]), LoadPixel16(line + b.offset[k]));
        if (smooth) SmoothInner16(s);
        __m128i low[4], high[4];
        for (int k = 0; k < 4; ++k) {
            low[k] = Widen16(s[k]);
            high[k] = WidenHigh16(s[k]);
        }
        // Blue, green, red and a spare lane that the next column overwrites.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * j), S::Sum(low, S::Weights(a.weight)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * j + 3),
                         S::Sum(high, S::Weights(b.weight)));
    }
    for (; j < count; ++j) {
        const CubicTaps& column = columns[j];
        __m128i s[4];
        for (int k = 0; k < 4; ++k) s[k] = LoadPixel16(line + column.offset[k]);
        if (smooth) SmoothInner16(s);
        __m128i wide[4];
        for (int k = 0; k < 4; ++k) wide[k] = Widen16(s[k]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 3 * j),
                         S::Sum(wide, S::Weights(column.weight)));
    }
}

template <class S>
inline void StorePixel(__m128i v, const uint8_t* centre, const CubicTaps& column, uint8_t* to) {
    // Saturating packs clamp to 0..255.
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), v);
    uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) & 0x00FFFFFFu;
    pixel |= uint32_t{centre[column.offset[1] + 3]} << 24;
    std::memcpy(to, &pixel, 4);
}

// Pixels two at a time, as the columns above.
template <class S>
void VerticalPixels(const int32_t* const passes[4], const double weight[4], bool smooth,
                    const uint8_t* centre, const CubicTaps* columns, int32_t count, uint8_t* to) {
    const typename S::Ready weights = S::Weights(weight);
    int32_t j = 0;
    for (; j + 2 <= count; j += 2) {
        __m128i low[4], high[4];
        for (int k = 0; k < 4; ++k) {
            low[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + 3 * j));
            high[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + 3 * j + 3));
        }
        if (smooth) {
            // Pass values stay far inside 16 bits.
            __m128i n[4];
            for (int k = 0; k < 4; ++k) n[k] = _mm_packs_epi32(low[k], high[k]);
            SmoothInner16(n);
            for (int k = 0; k < 4; ++k) {
                low[k] = Widen16(n[k]);
                high[k] = WidenHigh16(n[k]);
            }
        }
        StorePixel<S>(S::Sum(low, weights), centre, columns[j], to + 4 * j);
        StorePixel<S>(S::Sum(high, weights), centre, columns[j + 1], to + 4 * j + 4);
    }
    for (; j < count; ++j) {
        __m128i h[4];
        for (int k = 0; k < 4; ++k)
            h[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + 3 * j));
        if (smooth) {
            __m128i n[4];
            for (int k = 0; k < 4; ++k) n[k] = _mm_packs_epi32(h[k], h[k]);
            SmoothInner16(n);
            for (int k = 0; k < 4; ++k) h[k] = Widen16(n[k]);
        }
        StorePixel<S>(S::Sum(h, weights), centre, columns[j], to + 4 * j);
    }
}

// Eight values of each row per step in 16-bit lanes.
inline void SmoothRowValues(const int32_t* const passes[4], int32_t count, int32_t* inner1,
                            int32_t* inner2) {
    int32_t e = 0;
    for (; e + 8 <= count; e += 8) {
        __m128i n[4];
        for (int k = 0; k < 4; ++k)
            n[k] = _mm_packs_epi32(
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + e)),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(passes[k] + e + 4)));
        SmoothInner16(n);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(inner1 + e), Widen16(n[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(inner1 + e + 4), WidenHigh16(n[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(inner2 + e), Widen16(n[2]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(inner2 + e + 4), WidenHigh16(n[2]));
    }
    for (; e < count; ++e) {
        const int32_t p0 = passes[0][e], d = passes[3][e] - p0;
        inner1[e] = (passes[1][e] + p0 + d / 3) / 2;
        inner2[e] = (passes[2][e] + p0 + (2 * d) / 3) / 2;
    }
}

}  // namespace
}  // namespace kelto
