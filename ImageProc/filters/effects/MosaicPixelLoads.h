// Loads for the SIMD block sums of the mosaic. Include only from a kernel
// source (internal linkage).
#pragma once

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>

namespace kelto {
namespace {

// The band's rows are read side by side, more streams at once than the
// processor's own prefetch follows well: each row is fetched a few blocks
// ahead. A prefetch never faults, wherever it points.
inline void ReadAhead(const uint8_t* p) {
    _mm_prefetch(reinterpret_cast<const char*>(p) + 512, _MM_HINT_T0);
}

inline __m128i LoadPixelWord(const uint8_t* p) {
    int32_t word;
    std::memcpy(&word, p, 4);
    return _mm_cvtsi32_si128(word);
}

// One to three pixels, the lanes above them 0 (pixels of alpha 0 add nothing
// to any sum).
inline __m128i LoadFewPixels(const uint8_t* p, int pixels) {
    if (pixels == 1) return LoadPixelWord(p);
    const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return pixels == 2 ? two : _mm_unpacklo_epi64(two, LoadPixelWord(p + 8));
}

}  // namespace
}  // namespace kelto
