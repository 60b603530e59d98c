// 128-bit integer and float lanes over SSE2, for kernels written once as
// templates over a lane type (SimdAvx2.h has the same members over 256 bits).
// Include only from a kernel source of this level: everything here has
// internal linkage, so no copy compiled for another level can stand in.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace kelto {
namespace {

struct Sse2Lanes {
    using I = __m128i;
    using F = __m128;
    static constexpr int kBytes = 16;

    static I Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    static void Store(void* p, I v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    // A store that bypasses the caches; p aligned to kBytes.
    static void Stream(void* p, I v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }
    static void StreamFence() { _mm_sfence(); }

    static I Zero() { return _mm_setzero_si128(); }
    static I Set32(int32_t v) { return _mm_set1_epi32(v); }
    static I Set16(int16_t v) { return _mm_set1_epi16(v); }
    // The eight 16-bit words a .. h (lowest first) in every 128 bits.
    static I Set8Words(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f,
                       int16_t g, int16_t h) {
        return _mm_setr_epi16(a, b, c, d, e, f, g, h);
    }
    static F SetF(float v) { return _mm_set1_ps(v); }

    static I And(I a, I b) { return _mm_and_si128(a, b); }
    static I Or(I a, I b) { return _mm_or_si128(a, b); }
    static I AndNot(I a, I b) { return _mm_andnot_si128(a, b); }  // ~a & b
    static I Xor(I a, I b) { return _mm_xor_si128(a, b); }
    static bool AllOnes8(I a) { return _mm_movemask_epi8(a) == 0xFFFF; }

    template <int n> static I Srl32(I a) { return _mm_srli_epi32(a, n); }
    template <int n> static I Sll32(I a) { return _mm_slli_epi32(a, n); }
    template <int n> static I Srl16(I a) { return _mm_srli_epi16(a, n); }
    template <int n> static I Sll16(I a) { return _mm_slli_epi16(a, n); }
    static I Add16(I a, I b) { return _mm_add_epi16(a, b); }
    static I Sub16(I a, I b) { return _mm_sub_epi16(a, b); }
    static I Add32(I a, I b) { return _mm_add_epi32(a, b); }
    static I MulLo16(I a, I b) { return _mm_mullo_epi16(a, b); }
    static I MulHiU16(I a, I b) { return _mm_mulhi_epu16(a, b); }
    static I Max16(I a, I b) { return _mm_max_epi16(a, b); }
    // Pairs of signed 16-bit products summed into 32-bit lanes.
    static I Madd16(I a, I b) { return _mm_madd_epi16(a, b); }

    // Packs and unpacks work within each 128-bit half, on both levels alike.
    static I PackS32(I a, I b) { return _mm_packs_epi32(a, b); }
    static I PackU16(I a, I b) { return _mm_packus_epi16(a, b); }
    // Two packed vectors of one half each, in the order of memory.
    static I OrderPacked64(I a) { return a; }
    static I UnpackLo8(I a, I b) { return _mm_unpacklo_epi8(a, b); }
    static I UnpackHi8(I a, I b) { return _mm_unpackhi_epi8(a, b); }
    static I UnpackLo16(I a, I b) { return _mm_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm_unpackhi_epi16(a, b); }
    // The even 16-bit words of a with the odd ones of b.
    static I EvenOddWords(I a, I b) {
        const I even = _mm_set1_epi32(0xFFFF);
        return _mm_or_si128(_mm_and_si128(even, a), _mm_andnot_si128(even, b));
    }
    // Each pixel's 16-bit alpha (word 3 of 4) into all four of its words.
    static I SpreadAlpha16(I a) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, 0xFF), 0xFF);
    }

    static F ToFloat(I a) { return _mm_cvtepi32_ps(a); }
    static I TruncToInt(F a) { return _mm_cvttps_epi32(a); }
    static F MulF(F a, F b) { return _mm_mul_ps(a, b); }
    static F DivF(F a, F b) { return _mm_div_ps(a, b); }
};

}  // namespace
}  // namespace kelto
