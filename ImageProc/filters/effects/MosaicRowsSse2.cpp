// The mosaic kernels at the SSE2 level: block sums by 16-bit multiply-adds of
// pixel pairs, block colours by double-precision division.
#include <emmintrin.h>

#include "filters/effects/MosaicPixelLoads.h"
#include "filters/effects/MosaicRows.h"

namespace kelto {
namespace mosaic_rows {
namespace {

// From the 16-bit lanes b0 b1 g0 g1 r0 r1 a0 a1 of a pixel pair, the pair's
// b0 a0 + b1 a1, g0 a0 + g1 a1, r0 a0 + r1 a1 and a0 + a1: the alphas are the
// weights of the colours, and 1 the weight of the alphas. Every lane is at
// most 255, so the signed multiply-add is exact.
__m128i PairSums(__m128i lanes) {
    const __m128i colourWords = _mm_setr_epi32(-1, -1, -1, 0);
    const __m128i alphaWeights = _mm_setr_epi32(0, 0, 0, 0x00010001);
    const __m128i alphas = _mm_shuffle_epi32(lanes, 0xFF);
    return _mm_madd_epi16(lanes, _mm_or_si128(_mm_and_si128(alphas, colourWords), alphaWeights));
}

// The sums of four pixels, p0 .. p3 from the lowest word up.
__m128i QuadSums(__m128i pixels) {
    // p0 p2 p1 p3, then the bytes of p0 and p1 interleaved, and those of p2
    // and p3: b0 b1 g0 g1 r0 r1 a0 a1 b2 b3 ...
    const __m128i crossed = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i paired = _mm_unpacklo_epi8(crossed, _mm_unpackhi_epi64(crossed, crossed));
    const __m128i zero = _mm_setzero_si128();
    return _mm_add_epi32(PairSums(_mm_unpacklo_epi8(paired, zero)),
                         PairSums(_mm_unpackhi_epi8(paired, zero)));
}

// Lanes 0 and 1 of words, read as unsigned, as doubles (exactly).
__m128d LowWordsAsDoubles(__m128i words) {
    const __m128i flip = _mm_set1_epi32(static_cast<int32_t>(0x80000000u));
    return _mm_add_pd(_mm_cvtepi32_pd(_mm_xor_si128(words, flip)), _mm_set1_pd(2147483648.0));
}

}  // namespace

// Block by block, and within each block row by row: the block's sums stay
// in a register, and the band's rows are read side by side.
void BandSumsSse2(uint32_t* sums, const uint8_t* first, ptrdiff_t step, int rows, int width,
                  int n) {
    for (int x0 = 0; x0 < width; x0 += n, sums += 4) {
        const int pixels = width - x0 < n ? width - x0 : n;
        const int quads = pixels / 4 * 4;
        const uint8_t* column = first + static_cast<ptrdiff_t>(x0) * 4;
        __m128i total = _mm_setzero_si128();
        for (int i = 0; i < quads; i += 4, column += 16) {
            for (int k = 0; k < rows; ++k) {
                const uint8_t* p = column + k * step;
                ReadAhead(p);
                total = _mm_add_epi32(
                    total, QuadSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
            }
        }
        if (quads < pixels) {
            for (int k = 0; k < rows; ++k)
                total = _mm_add_epi32(total,
                                      QuadSums(LoadFewPixels(column + k * step, pixels - quads)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), total);
        if (width - x0 <= n) break;
    }
}

// Why a double quotient truncates to the integer one: for integers s < 2^32
// and 1 <= d < 2^32 with s / d < 256, the division is correctly rounded. An
// integer quotient is exact. Otherwise s / d lies at least 1 / d > 2^-32 below
// the next integer k <= 256, while doubles near k are 2^-45 or less apart, so
// rounding reaches neither k nor anything below floor(s / d), which is itself
// a double.
void BlockColoursSse2(uint32_t* colours, const uint32_t* sums, size_t blocks, uint32_t fullCount,
                      uint32_t lastCount) {
    const __m128d one = _mm_set1_pd(1.0);
    for (size_t i = 0; i < blocks; ++i) {
        const __m128d count = _mm_set1_pd(i + 1 < blocks ? fullCount : lastCount);
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + 4 * i));
        const __m128d blueGreen = LowWordsAsDoubles(s);
        const __m128d redAlpha = LowWordsAsDoubles(_mm_unpackhi_epi64(s, s));
        // An alpha sum of 0 has colour sums of 0, which 1 divides into 0.
        const __m128d byAlpha = _mm_max_pd(_mm_unpackhi_pd(redAlpha, redAlpha), one);
        const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(blueGreen, byAlpha));
        const __m128i high =
            _mm_cvttpd_epi32(_mm_div_pd(redAlpha, _mm_unpacklo_pd(byAlpha, count)));
        const __m128i quotients = _mm_unpacklo_epi64(low, high);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(quotients, quotients), quotients);
        colours[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
    }
}

}  // namespace mosaic_rows
}  // namespace kelto
