// Tails of the bilinear passes, one pixel at a time, and the vertical pass over
// a lane type V; shared by the SSE2 and AVX2 sources (see LinearPasses.h).
#pragma once

#include <cstdint>

namespace kelto {
namespace {

inline void HorizontalTail(const uint8_t* row, const int32_t* lefts, const int16_t* weights,
                           int first, int count, uint16_t* out) {
    for (int j = first; j < count; ++j) {
        const uint8_t* p = row + lefts[j];
        const int32_t gx = weights[8 * j], fx = weights[8 * j + 1];
        for (int c = 0; c < 3; ++c)
            out[4 * j + c] = static_cast<uint16_t>((p[c] * gx + p[4 + c] * fx) >> 12);
        out[4 * j + 3] = p[3];
    }
}

template <class V>
void VerticalVectors(const uint16_t* upper, const uint16_t* lower, int count, int fy,
                     uint8_t* to) {
    using I = typename V::I;
    constexpr int kPixels = V::kBytes / 4;  // two vectors of 16-bit channels
    const int gy = 4096 - fy;
    // Per channel the pair (upper, lower) meets (gy, fy); alpha meets (4096, 0).
    const int16_t g = static_cast<int16_t>(gy), f = static_cast<int16_t>(fy);
    const I weights = V::Set8Words(g, f, g, f, g, f, 4096, 0);
    int j = 0;
    for (; j + kPixels <= count; j += kPixels) {
        I half[2];
        for (int h = 0; h < 2; ++h) {
            const I u = V::Load(upper + 4 * j + h * V::kBytes / 2);
            const I l = V::Load(lower + 4 * j + h * V::kBytes / 2);
            const I lo = V::template Srl32<12>(V::Madd16(V::UnpackLo16(u, l), weights));
            const I hi = V::template Srl32<12>(V::Madd16(V::UnpackHi16(u, l), weights));
            half[h] = V::PackS32(lo, hi);
        }
        V::Store(to + 4 * j, V::OrderPacked64(V::PackU16(half[0], half[1])));
    }
    for (; j < count; ++j) {
        for (int c = 0; c < 3; ++c)
            to[4 * j + c] =
                static_cast<uint8_t>((upper[4 * j + c] * gy + lower[4 * j + c] * fy) >> 12);
        to[4 * j + 3] = static_cast<uint8_t>(upper[4 * j + 3]);
    }
}

}  // namespace
}  // namespace kelto
