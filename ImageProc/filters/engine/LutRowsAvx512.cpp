// The table filters' kernel at the AVX-512 level: a 256-byte table is four
// registers, and two two-register byte permutes look up 64 bytes at once (one
// for the values below 128, one for those above, chosen by each byte's top
// bit). Every byte goes through all three colour tables; each pixel takes
// blue, green and red from their own table and keeps its alpha.
#include "filters/engine/LutRows.h"
#include "image/SimdAvx512.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace lut_rows {
namespace {

struct Table {
    __m512i low0, low1, high0, high1;
    explicit Table(const uint8_t* t)
        : low0(_mm512_loadu_si512(t)), low1(_mm512_loadu_si512(t + 64)),
          high0(_mm512_loadu_si512(t + 128)), high1(_mm512_loadu_si512(t + 192)) {}

    __m512i Look(__m512i bytes, __mmask64 high) const {
        return _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(low0, bytes, low1),
                                      _mm512_permutex2var_epi8(high0, bytes, high1));
    }
};

// Bytes 0, 1 and 2 of every pixel word.
constexpr __mmask64 kBlueBytes = 0x1111111111111111ull;
constexpr __mmask64 kGreenBytes = kBlueBytes << 1;
constexpr __mmask64 kRedBytes = kBlueBytes << 2;

}  // namespace

void LutAvx512(uint8_t* out, const uint8_t* in, size_t count, const uint8_t* blue,
               const uint8_t* green, const uint8_t* red) {
    const Table b(blue), g(green), r(red);
    MapWordsVectors<Avx512Lanes>(
        out, in, count,
        [&](__m512i w) {
            const __mmask64 high = _mm512_movepi8_mask(w);
            __m512i v = _mm512_mask_mov_epi8(w, kBlueBytes, b.Look(w, high));
            v = _mm512_mask_mov_epi8(v, kGreenBytes, g.Look(w, high));
            return _mm512_mask_mov_epi8(v, kRedBytes, r.Look(w, high));
        },
        [=](uint8_t* o, const uint8_t* i, size_t n) { LutPlain(o, i, n, blue, green, red); });
}

}  // namespace lut_rows
}  // namespace kelto
