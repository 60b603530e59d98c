// The mosaic's block sums at the AVX2 level: the pixel pairs of four pixels
// arranged by one byte shuffle and summed by 16-bit multiply-adds, a pair in
// each 128-bit half.
#include <immintrin.h>

#include "filters/effects/MosaicPixelLoads.h"
#include "filters/effects/MosaicRows.h"

namespace kelto {
namespace mosaic_rows {
namespace {

// The sums of four pixels p0 .. p3 (from the lowest word up): the low half
// holds those of p0 and p1, the high half those of p2 and p3, each as
// [blue x alpha, green x alpha, red x alpha, alpha].
__m256i QuadSums(__m128i pixels) {
    // b0 b1 g0 g1 r0 r1 a0 a1 b2 b3 g2 g3 r2 r3 a2 a3, then 16 bits each.
    const __m128i order = _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m256i lanes = _mm256_cvtepu8_epi16(_mm_shuffle_epi8(pixels, order));
    // The pair's alphas weigh its colours; the alphas themselves weigh 1.
    const __m256i weights = _mm256_blend_epi32(_mm256_shuffle_epi32(lanes, 0xFF),
                                               _mm256_set1_epi32(0x00010001), 0x88);
    return _mm256_madd_epi16(lanes, weights);
}

__m128i Load4(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

}  // namespace

void BlockSumsAvx2(uint32_t* sums, const uint8_t* row, int width, int n) {
    for (int x0 = 0; x0 < width; x0 += n, sums += 4) {
        const int pixels = width - x0 < n ? width - x0 : n;
        const uint8_t* p = row + static_cast<ptrdiff_t>(x0) * 4;
        __m256i total = _mm256_setzero_si256();
        int i = 0;
        for (; i + 8 <= pixels; i += 8, p += 32)
            total = _mm256_add_epi32(total,
                                     _mm256_add_epi32(QuadSums(Load4(p)), QuadSums(Load4(p + 16))));
        if (i + 4 <= pixels) {
            total = _mm256_add_epi32(total, QuadSums(Load4(p)));
            i += 4;
            p += 16;
        }
        if (i < pixels) total = _mm256_add_epi32(total, QuadSums(LoadFewPixels(p, pixels - i)));
        const __m128i both =
            _mm_add_epi32(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1));
        __m128i* s = reinterpret_cast<__m128i*>(sums);
        _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), both));
        if (width - x0 <= n) break;
    }
}

}  // namespace mosaic_rows
}  // namespace kelto
