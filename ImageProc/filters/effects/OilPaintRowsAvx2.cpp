// The oil paint's small windows at the AVX2 level: four rows a register.
#include <immintrin.h>

#include "filters/effects/OilPaintRows.h"
#include "filters/effects/OilPaintSmallWindow.h"

namespace kelto {
namespace oil_paint_rows {
namespace {

// Eight rows of eight bytes in two registers, four rows each.
struct Avx2Lanes {
    using V = __m256i;
    static constexpr int kRegs = 2;

    // The set intrinsic takes its highest word first, so words[4k] lands in the lowest eight
    // bytes: words[5] becomes bytes 8 to 15 of out[1].
    static void FromWords(const uint64_t* words, V* out) {
        for (int k = 0; k < kRegs; ++k)
            out[k] = _mm256_set_epi64x(
                static_cast<long long>(words[4 * k + 3]), static_cast<long long>(words[4 * k + 2]),
                static_cast<long long>(words[4 * k + 1]), static_cast<long long>(words[4 * k]));
    }
    // Reads exactly eight bytes from each row, which is why ChooseSmallRow stops the fast path at
    // readable - 7 windows.
    static __m128i TwoRows(const uint8_t* a, const uint8_t* b) {
        return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                                  _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
    }
    static void LoadRows(const uint8_t* const* rows, int at, V* out) {
        for (int k = 0; k < kRegs; ++k)
            out[k] = _mm256_inserti128_si256(
                _mm256_castsi128_si256(TwoRows(rows[4 * k] + at, rows[4 * k + 1] + at)),
                TwoRows(rows[4 * k + 2] + at, rows[4 * k + 3] + at), 1);
    }
    static V Broadcast(uint8_t level) { return _mm256_set1_epi8(static_cast<char>(level)); }
    static V CmpEq(V a, V b) { return _mm256_cmpeq_epi8(a, b); }
    // CmpEq gives 0xFF, or -1, for a match, so adding a mask lowers a rank by one and subtracting
    // it raises the rank by one.
    static V Add(V a, V b) { return _mm256_add_epi8(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    // Each 64-bit lane is one row, so no byte crosses into a neighbouring row, and column 7 fills
    // with 0.
    static V ShiftColumns(V a) { return _mm256_srli_epi64(a, 8); }
    // Byte is even and the byte after it 0: a 16-bit insert.
    template <int Byte>
    static void InsertByte(V& v, int value) {
        // Odd window sizes keep Size - 1 even. For size 7, row 5 goes to register 1, byte 1 * 8 +
        // 6 = 14, word 7.
        static_assert(Byte % 2 == 0 && Byte < 32, "an even byte of the register");
        v = _mm256_insert_epi16(v, static_cast<short>(value), Byte / 2);
    }
    static int LargestByte(const V* c) {
        const V w = _mm256_max_epu8(c[0], c[1]);
        __m128i m = _mm_max_epu8(_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
        // The folds leave partial maxima in the bytes above the lowest, so they are masked off.
        return _mm_cvtsi128_si32(m) & 0xFF;
    }
    // A bit per byte of masks, byte 8j + i at bit 8j + i.
    static uint64_t Bits(const V* masks) {
        // The mask is a signed int; without the cast, a set bit 31 would sign-extend over rows 4
        // to 7.
        return static_cast<uint32_t>(_mm256_movemask_epi8(masks[0])) |
               uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(masks[1]))} << 32;
    }
    static uint64_t Bits(const V* c, uint8_t value) {
        const V v = Broadcast(value);
        const V equal[kRegs] = {CmpEq(c[0], v), CmpEq(c[1], v)};
        return Bits(equal);
    }
    static int PopCount(uint64_t bits) { return __builtin_popcountll(bits); }
};

}  // namespace

void ChooseSmallRowAvx2(const uint8_t* const* rows, int left, int count, int size, int readable,
                        uint8_t* chosen) {
    ChooseSmallRowAt<Avx2Lanes>(rows, left, count, size, readable, chosen);
}

}  // namespace oil_paint_rows
}  // namespace kelto
