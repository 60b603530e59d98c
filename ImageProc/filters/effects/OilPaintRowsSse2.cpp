// The oil paint's choice at the SSE2 level: eight counts or sixteen pixels a
// register.
#include <emmintrin.h>

#include "filters/effects/OilPaintRows.h"
#include "filters/effects/OilPaintSmallWindow.h"

namespace kelto {
namespace oil_paint_rows {
namespace {

// Eight rows of eight bytes in four registers, two rows each.
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int kRegs = 4;

    static void FromWords(const uint64_t* words, V* out) {
        for (int k = 0; k < kRegs; ++k)
            out[k] = _mm_set_epi64x(static_cast<long long>(words[2 * k + 1]),
                                    static_cast<long long>(words[2 * k]));
    }
    static V EightBytes(const uint8_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    }
    static void LoadRows(const uint8_t* const* rows, int at, V* out) {
        for (int k = 0; k < kRegs; ++k)
            out[k] =
                _mm_unpacklo_epi64(EightBytes(rows[2 * k] + at), EightBytes(rows[2 * k + 1] + at));
    }
    static V Broadcast(uint8_t level) { return _mm_set1_epi8(static_cast<char>(level)); }
    static V CmpEq(V a, V b) { return _mm_cmpeq_epi8(a, b); }
    static V Add(V a, V b) { return _mm_add_epi8(a, b); }
    static V Sub(V a, V b) { return _mm_sub_epi8(a, b); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V ShiftColumns(V a) { return _mm_srli_epi64(a, 8); }
    // Byte is even and the byte after it 0: a 16-bit insert.
    template <int Byte>
    static void InsertByte(V& v, int value) {
        static_assert(Byte % 2 == 0 && Byte < 16, "an even byte of the register");
        v = _mm_insert_epi16(v, value, Byte / 2);
    }
    static int LargestByte(const V* c) {
        V m = _mm_max_epu8(_mm_max_epu8(c[0], c[1]), _mm_max_epu8(c[2], c[3]));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 8));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 4));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 2));
        m = _mm_max_epu8(m, _mm_srli_si128(m, 1));
        return _mm_cvtsi128_si32(m) & 0xFF;
    }
    // A bit per byte of masks, byte 8j + i at bit 8j + i.
    static uint64_t Bits(const V* masks) {
        uint64_t bits = 0;
        for (int k = 0; k < kRegs; ++k)
            bits |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(masks[k]))} << (16 * k);
        return bits;
    }
    static uint64_t Bits(const V* c, uint8_t value) {
        const V v = Broadcast(value);
        const V equal[kRegs] = {CmpEq(c[0], v), CmpEq(c[1], v), CmpEq(c[2], v), CmpEq(c[3], v)};
        return Bits(equal);
    }
    static int PopCount(uint64_t bits) {
        uint32_t a = static_cast<uint32_t>(bits), b = static_cast<uint32_t>(bits >> 32);
        a -= (a >> 1) & 0x55555555u;
        b -= (b >> 1) & 0x55555555u;
        a = (a & 0x33333333u) + ((a >> 2) & 0x33333333u);
        b = (b & 0x33333333u) + ((b >> 2) & 0x33333333u);
        const uint32_t c = ((a + (a >> 4)) & 0x0F0F0F0Fu) + ((b + (b >> 4)) & 0x0F0F0F0Fu);
        return static_cast<int>((c * 0x01010101u) >> 24);
    }
};

// The last of size cells equal to level, or -1; reads at least sixteen bytes
// from cells, which the caller has checked are there.
int Rightmost(const uint8_t* cells, int size, __m128i level) {
    int end = size;
    for (; end > 16; end -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + end - 16));
        const uint32_t m = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, level)));
        if (m) return end - 16 + HighestBit(m);
    }
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells));
    const uint32_t m =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, level))) & ((1u << end) - 1);
    return m ? HighestBit(m) : -1;
}

}  // namespace

void ChooseSmallRowSse2(const uint8_t* const* rows, int left, int count, int size, int readable,
                        uint8_t* chosen) {
    ChooseSmallRowAt<Sse2Lanes>(rows, left, count, size, readable, chosen);
}

int LargestSse2(const uint16_t* counts, uint32_t* tied) {
    // Counts stay below 32768, so signed 16-bit lanes order them.
    const __m128i* c = reinterpret_cast<const __m128i*>(counts);
    __m128i m = _mm_loadu_si128(c);
    for (int k = 1; k < 32; ++k) m = _mm_max_epi16(m, _mm_loadu_si128(c + k));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, 0x4E));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, 0xB1));
    m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, 0xB1));
    const int best = _mm_extract_epi16(m, 0);
    const __m128i b = _mm_set1_epi16(static_cast<int16_t>(best));
    for (int k = 0; k < 16; ++k) {
        const __m128i low = _mm_cmpeq_epi16(_mm_loadu_si128(c + 2 * k), b);
        const __m128i high = _mm_cmpeq_epi16(_mm_loadu_si128(c + 2 * k + 1), b);
        const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
        if (k % 2 == 0)
            tied[k / 2] = bits;
        else
            tied[k / 2] |= bits << 16;
    }
    return best;
}

void FirstLastSse2(const uint8_t* const* rows, int left, int size, int readable,
                   const uint32_t* tied, int* column, int* row) {
    // A window narrower than a register near the end of the rows: the bytes
    // past it may not be there.
    if (size < 16 && readable < 16) {
        FirstLastPlain(rows, left, size, readable, tied, column, row);
        return;
    }
    uint8_t levels[256];
    const int count = ListLevels(tied, levels);
    if (count > kRowWalkLevels) {
        WalkCellsBack(rows, left, size, levels, count, column, row);
        return;
    }
    WalkRowsUp(rows, left, size, levels, count, column, row,
               [size](const uint8_t* cells, uint8_t level) {
                   return Rightmost(cells, size, _mm_set1_epi8(static_cast<char>(level)));
               });
}

}  // namespace oil_paint_rows
}  // namespace kelto
