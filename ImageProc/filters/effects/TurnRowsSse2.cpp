// The quarter turn of 32-bit pictures at the SSE2 level: square tiles, each
// turned as 4 x 4 blocks of words transposed in registers; the edges of the
// picture by the plain loop's steps.
#include <emmintrin.h>

#include "filters/effects/TurnRows.h"

namespace kelto {
namespace turn_rows {
namespace {

constexpr int kTile = 32;

__m128i Load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void Store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// Destination pixels (x .. x + 3, y .. y + 3).
void TurnBlock(const TurnRows& t, int x, int y) {
    const int last = t.width - 1;
    // Source rows last - x - i, columns y .. y + 3: row i of the block's source.
    const __m128i r0 = Load(t.source + (last - x) * t.sourceStep + 4 * y);
    const __m128i r1 = Load(t.source + (last - x - 1) * t.sourceStep + 4 * y);
    const __m128i r2 = Load(t.source + (last - x - 2) * t.sourceStep + 4 * y);
    const __m128i r3 = Load(t.source + (last - x - 3) * t.sourceStep + 4 * y);
    const __m128i a = _mm_unpacklo_epi32(r0, r1), b = _mm_unpacklo_epi32(r2, r3);
    const __m128i c = _mm_unpackhi_epi32(r0, r1), d = _mm_unpackhi_epi32(r2, r3);
    uint8_t* out = t.destination + y * t.destinationStep + 4 * x;
    Store(out, _mm_unpacklo_epi64(a, b));
    Store(out + t.destinationStep, _mm_unpackhi_epi64(a, b));
    Store(out + 2 * t.destinationStep, _mm_unpacklo_epi64(c, d));
    Store(out + 3 * t.destinationStep, _mm_unpackhi_epi64(c, d));
}

void TurnPixel(const TurnRows& t, int x, int y) {
    __builtin_memcpy(t.destination + y * t.destinationStep + 4 * x,
                     t.source + (t.width - 1 - x) * t.sourceStep + 4 * y, 4);
}

}  // namespace

void TurnSse2(const TurnRows& t) {
    for (int ty = 0; ty < t.height; ty += kTile) {
        const int yEnd = ty + kTile < t.height ? ty + kTile : t.height;
        for (int tx = 0; tx < t.width; tx += kTile) {
            const int xEnd = tx + kTile < t.width ? tx + kTile : t.width;
            int y = ty;
            for (; y + 4 <= yEnd; y += 4) {
                int x = tx;
                for (; x + 4 <= xEnd; x += 4) TurnBlock(t, x, y);
                for (int j = 0; j < 4; ++j)
                    for (int i = x; i < xEnd; ++i) TurnPixel(t, i, y + j);
            }
            for (; y < yEnd; ++y)
                for (int x = tx; x < xEnd; ++x) TurnPixel(t, x, y);
        }
    }
}

}  // namespace turn_rows
}  // namespace kelto
