// The mosaic kernels at the AVX2 level: block sums with pixel pairs arranged
// by byte shuffles and summed by 16-bit multiply-adds; block colours by one
// four-lane double division.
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
    const __m256i weights =
        _mm256_blend_epi32(_mm256_shuffle_epi32(lanes, 0xFF), _mm256_set1_epi32(0x00010001), 0x88);
    return _mm256_madd_epi16(lanes, weights);
}

// The sums of eight pixels, those of each four in their 128-bit half (as two
// pairs side by side, for the caller to add up). Byte shuffles lay out each
// pair's colours as 16-bit words with 1 in place of the alphas, b0 b1 g0 g1
// r0 r1 1 1, and its alphas as the weights, a0 a1 a0 a1 a0 a1 a0 a1.
__m256i OctetSums(__m256i pixels) {
    const __m256i firstColours = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, -1, -1, -1, -1));
    const __m256i secondColours = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, -1, -1, -1, -1));
    const __m256i firstAlphas = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(3, -1, 7, -1, 3, -1, 7, -1, 3, -1, 7, -1, 3, -1, 7, -1));
    const __m256i secondAlphas = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(11, -1, 15, -1, 11, -1, 15, -1, 11, -1, 15, -1, 11, -1, 15, -1));
    const __m256i ones = _mm256_broadcastsi128_si256(_mm_setr_epi32(0, 0, 0, 0x00010001));
    const __m256i first =
        _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(pixels, firstColours), ones),
                          _mm256_shuffle_epi8(pixels, firstAlphas));
    const __m256i second =
        _mm256_madd_epi16(_mm256_or_si256(_mm256_shuffle_epi8(pixels, secondColours), ones),
                          _mm256_shuffle_epi8(pixels, secondAlphas));
    return _mm256_add_epi32(first, second);
}

__m128i Load4(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
__m256i Load8(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

}  // namespace

// Block by block, as at the SSE2 level; within a block, each run of eight
// pixels (then four, then fewer) of every row in turn.
void BandSumsAvx2(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows, int width,
                  int n) {
    for (int x0 = 0; x0 < width; x0 += n, sums += 4) {
        const int pixels = width - x0 < n ? width - x0 : n;
        const int octets = pixels / 8 * 8, quads = pixels / 4 * 4;
        const uint8_t* column = first + static_cast<ptrdiff_t>(x0) * 4;
        __m256i total = _mm256_setzero_si256();
        for (int i = 0; i < octets; i += 8, column += 32) {
            for (int k = 0; k < rows; ++k) {
                const uint8_t* p = column + k * step;
                ReadAhead(p);
                total = _mm256_add_epi32(total, OctetSums(Load8(p)));
            }
        }
        if (octets < quads) {
            for (int k = 0; k < rows; ++k)
                total = _mm256_add_epi32(total, QuadSums(Load4(column + k * step)));
            column += 16;
        }
        if (quads < pixels) {
            for (int k = 0; k < rows; ++k)
                total = _mm256_add_epi32(
                    total, QuadSums(LoadFewPixels(column + k * step, pixels - quads)));
        }
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(sums),
            _mm_add_epi32(_mm256_castsi256_si128(total), _mm256_extracti128_si256(total, 1)));
        if (width - x0 <= n) break;
    }
}

// Exact as at the SSE2 level (see there).
void BlockColoursAvx2(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                      uint32_t lastCount) {
    const __m128i flip = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
    const __m256d half = _mm256_set1_pd(2147483648.0);
    const __m256d one = _mm256_set1_pd(1.0);
    for (size_t i = 0; i < blocks; ++i) {
        const __m256d count = _mm256_set1_pd(i + 1 < blocks ? fullCount : lastCount);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * i));
        // The sums, read as unsigned, as doubles (exactly).
        const __m256d values = _mm256_add_pd(_mm256_cvtepi32_pd(_mm_xor_si128(s, flip)), half);
        // An alpha sum of 0 has colour sums of 0, which 1 divides into 0.
        const __m256d byAlpha = _mm256_max_pd(_mm256_permute4x64_pd(values, 0xFF), one);
        const __m256d divisors = _mm256_blend_pd(byAlpha, count, 0x8);
        const __m128i quotients = _mm256_cvttpd_epi32(_mm256_div_pd(values, divisors));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(quotients, quotients), quotients);
        colours[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    }
}

}  // namespace mosaic_rows
}  // namespace kelto
