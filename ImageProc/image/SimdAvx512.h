// 512-bit integer and float lanes over AVX-512 (F, BW, VBMI), for kernels written
// once as templates over a lane type (SimdSse2.h, SimdAvx2.h have the same
// members over 128 and 256 bits). Include only from a kernel source of this
// level: everything here has internal linkage, so no copy compiled for
// another level can stand in.
#pragma once

// GCC's 512-bit intrinsics start some results from a deliberately undefined
// value, which its flow analysis then reports as maybe uninitialized: not a
// fault of the code using them (clang has no such warning).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#include <cstdint>

namespace kelto {
namespace {

struct Avx512Lanes {
    using I = __m512i;
    using F = __m512;
    static constexpr int kBytes = 64;

    static I Load(const void* p) { return _mm512_loadu_si512(p); }
    static void Store(void* p, I v) { _mm512_storeu_si512(p, v); }
    // A store that bypasses the caches; p aligned to kBytes.
    static void Stream(void* p, I v) { _mm512_stream_si512(static_cast<__m512i*>(p), v); }
    static void StreamFence() { _mm_sfence(); }

    static I Zero() { return _mm512_setzero_si512(); }
    static I Set32(int32_t v) { return _mm512_set1_epi32(v); }
    static I Set16(int16_t v) { return _mm512_set1_epi16(v); }
    // The eight 16-bit words a .. h (lowest first) in every 128 bits.
    static I Set8Words(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f,
                       int16_t g, int16_t h) {
        return _mm512_set4_epi32(Words(g, h), Words(e, f), Words(c, d), Words(a, b));
    }
    // The 32-bit lane holding the 16-bit words low (lower) and high.
    static int32_t Words(int16_t low, int16_t high) {
        return static_cast<int32_t>(static_cast<uint16_t>(low) |
                                    (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
    }
    static F SetF(float v) { return _mm512_set1_ps(v); }

    static I And(I a, I b) { return _mm512_and_si512(a, b); }
    static I Or(I a, I b) { return _mm512_or_si512(a, b); }
    static I AndNot(I a, I b) { return _mm512_andnot_si512(a, b); }  // ~a & b
    static I Xor(I a, I b) { return _mm512_xor_si512(a, b); }

    template <int n> static I Srl32(I a) { return _mm512_srli_epi32(a, n); }
    template <int n> static I Sll32(I a) { return _mm512_slli_epi32(a, n); }
    template <int n> static I Srl16(I a) { return _mm512_srli_epi16(a, n); }
    template <int n> static I Sll16(I a) { return _mm512_slli_epi16(a, n); }
    static I Add16(I a, I b) { return _mm512_add_epi16(a, b); }
    static I Sub16(I a, I b) { return _mm512_sub_epi16(a, b); }
    static I MulLo16(I a, I b) { return _mm512_mullo_epi16(a, b); }
    static I MulHiU16(I a, I b) { return _mm512_mulhi_epu16(a, b); }
    static I Max16(I a, I b) { return _mm512_max_epi16(a, b); }
    // Pairs of signed 16-bit products summed into 32-bit lanes.
    static I Madd16(I a, I b) { return _mm512_madd_epi16(a, b); }

    // Packs and unpacks work within each 128-bit quarter, as on the other levels.
    static I PackS32(I a, I b) { return _mm512_packs_epi32(a, b); }
    static I PackU16(I a, I b) { return _mm512_packus_epi16(a, b); }
    static I UnpackLo8(I a, I b) { return _mm512_unpacklo_epi8(a, b); }
    static I UnpackHi8(I a, I b) { return _mm512_unpackhi_epi8(a, b); }
    static I UnpackLo16(I a, I b) { return _mm512_unpacklo_epi16(a, b); }
    static I UnpackHi16(I a, I b) { return _mm512_unpackhi_epi16(a, b); }
    // The even 16-bit words of a with the odd ones of b.
    static I EvenOddWords(I a, I b) { return _mm512_mask_blend_epi16(0xAAAAAAAAu, a, b); }
    // Each pixel's 16-bit alpha (word 3 of 4) into all four of its words.
    static I SpreadAlpha16(I a) {
        return _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(a, 0xFF), 0xFF);
    }

    static F ToFloat(I a) { return _mm512_cvtepi32_ps(a); }
    static I TruncToInt(F a) { return _mm512_cvttps_epi32(a); }
    static F MulF(F a, F b) { return _mm512_mul_ps(a, b); }
    static F DivF(F a, F b) { return _mm512_div_ps(a, b); }
};

}  // namespace
}  // namespace kelto
