// The emboss kernel at the AVX2 level: sixteen pixels an iteration, their
// channel sums and reliefs in 16-bit lanes; the last pixels by the SSE2 kernel.
#include <immintrin.h>

#include "filters/effects/EmbossRows.h"

namespace kelto {
namespace emboss_rows {
namespace {

__m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// Blue + green + red of the eight pixels of a and of b as 16-bit lanes, in
// the order a0-3 b0-3 (low half) a4-7 b4-7 (high half): blue + green and red
// of each pixel by a byte multiply-add, then the two added.
__m256i ChannelSums(__m256i a, __m256i b) {
    const __m256i weights = _mm256_set1_epi32(0x00010101);
    return _mm256_hadd_epi16(_mm256_maddubs_epi16(a, weights), _mm256_maddubs_epi16(b, weights));
}

}  // namespace

void EmbossAvx2(uint8_t* out, const uint8_t* in, int count, int depth) {
    // A depth beyond +-128 gives the bytes +-128 gives: any step t != 0 then
    // moves at least 128 levels from 128, which saturates either way. So
    // limited, |t * depth| <= 255 * 128 fits 16 bits.
    const int factor = depth < -128 ? -128 : (depth > 128 ? 128 : depth);
    const __m256i depths = _mm256_set1_epi16(static_cast<int16_t>(factor));
    const __m256i third = _mm256_set1_epi16(21846);
    const __m256i middle = _mm256_set1_epi16(128);
    const __m256i alpha = _mm256_set1_epi32(static_cast<int32_t>(0xFF000000u));
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const uint8_t* p = in + 4 * i;
        const __m256i hereA = Load(p), hereB = Load(p + 32);
        const __m256i step =
            _mm256_sub_epi16(ChannelSums(hereA, hereB), ChannelSums(Load(p + 4), Load(p + 36)));
        // Truncating division by 3: floor(m / 3) = (m * 21846) >> 16 for every
        // m = |step| up to 765, then the sign of the step.
        const __m256i t =
            _mm256_sign_epi16(_mm256_mulhi_epu16(_mm256_abs_epi16(step), third), step);
        // The saturating add keeps 128 + t * factor in order; the unsigned
        // pack clamps it to 0 .. 255.
        const __m256i v = _mm256_adds_epi16(_mm256_mullo_epi16(t, depths), middle);
        const __m256i levels = _mm256_packus_epi16(v, v);
        // Each level over the four bytes of its pixel, in the order of memory
        // within each 128-bit half, then alpha from the source.
        const __m256i pairs = _mm256_unpacklo_epi8(levels, levels);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i),
                            _mm256_blendv_epi8(_mm256_unpacklo_epi16(pairs, pairs), hereA, alpha));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i + 32),
                            _mm256_blendv_epi8(_mm256_unpackhi_epi16(pairs, pairs), hereB, alpha));
    }
    EmbossSse2(out + 4 * i, in + 4 * i, count - i, depth);
}

}  // namespace emboss_rows
}  // namespace kelto
