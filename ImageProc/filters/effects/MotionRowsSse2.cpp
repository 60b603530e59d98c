// The motion blur at the SSE2 level: a pixel's four channel sums in the four
// words of a register, the means by the plain loop's multiply and shift
// (floor(2^32 / d) + 1, exact for these sums) two words at a time.
#include <emmintrin.h>

#include "filters/effects/MotionRows.h"

namespace kelto {
namespace motion_rows {
namespace {

__m128i LoadPixel(const uint8_t* p) {
    int32_t word;
    __builtin_memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
}

}  // namespace

void MotionRowSse2(uint8_t* start, ptrdiff_t step, int width, int d) {
    const uint8_t* end = start + static_cast<ptrdiff_t>(width - 1) * step;
    __m128i sum = _mm_setzero_si128();
    const uint8_t* p = start;
    for (int j = 0; j < d; ++j, p += step) sum = _mm_add_epi32(sum, LoadPixel(p));
    const __m128i multiplier =
        _mm_set1_epi32(static_cast<int32_t>((uint64_t{1} << 32) / static_cast<uint64_t>(d) + 1));
    const __m128i highWords = _mm_set_epi32(-1, 0, -1, 0);
    uint8_t* here = start;
    for (int j = 0; j <= width - 3; ++j, here += step) {
        // The high words of sum * multiplier: words 0 and 2, then 1 and 3.
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(sum, multiplier), 32);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(sum, 32), multiplier);
        const __m128i means = _mm_or_si128(even, _mm_and_si128(odd, highWords));
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(means, means), means);
        const uint8_t* in = j < width - d ? here + static_cast<ptrdiff_t>(d) * step : end;
        // The leaving pixel is read before it is overwritten; the entering one
        // lies ahead of every pixel written so far.
        sum = _mm_sub_epi32(_mm_add_epi32(sum, LoadPixel(in)), LoadPixel(here));
        const int32_t mean = _mm_cvtsi128_si32(bytes);
        __builtin_memcpy(here, &mean, 4);
    }
}

}  // namespace motion_rows
}  // namespace kelto
