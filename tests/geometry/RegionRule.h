// The inside rule of polygon regions, written plainly for the tests: a pixel
// (x, y) is inside when an odd number of edge crossings of row y lie at or
// left of the point (x, y) (even-odd); an edge crosses the rows from its top
// one to the one above its bottom. Exact for every 32-bit quadrilateral.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "Kelto_ImageProc.h"

using Quad = std::array<POINT, 4>;

// The sign of a * b + c * d, exact for factors below 2^34 in magnitude, in
// 64-bit arithmetic (not every target has 128-bit integers): each factor is
// split into a signed high and an unsigned low 32-bit half.
inline int SignOfSum(int64_t a, int64_t b, int64_t c, int64_t d) {
    const auto low = [](int64_t v) { return static_cast<uint64_t>(v) & 0xFFFFFFFFu; };
    const auto high = [&](int64_t v) { return (v - static_cast<int64_t>(low(v))) / 4294967296; };
    const uint64_t lowAB = low(a) * low(b), lowCD = low(c) * low(d);
    // value = top * 2^32 + rest, 0 <= rest < 2^33
    const int64_t top = (high(a) * high(b) + high(c) * high(d)) * 4294967296 +
                        high(a) * int64_t(low(b)) + int64_t(low(a)) * high(b) +
                        high(c) * int64_t(low(d)) + int64_t(low(c)) * high(d) +
                        int64_t(lowAB >> 32) + int64_t(lowCD >> 32);
    const int64_t rest = int64_t(lowAB & 0xFFFFFFFFu) + int64_t(lowCD & 0xFFFFFFFFu);
    if (top > 0) return 1;
    if (top < -(int64_t{1} << 29)) return -1;
    const int64_t value = top * 4294967296 + rest;
    return (value > 0) - (value < 0);
}

inline bool SampleInside(const Quad& q, int64_t x, int64_t y) {
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        POINT u = q[i], v = q[(i + 1) % 4];
        if (u.y == v.y) continue;
        if (u.y > v.y) std::swap(u, v);
        if (!(u.y <= y && y < v.y)) continue;
        const int64_t dx = int64_t{v.x} - u.x, dy = int64_t{v.y} - u.y;
        // The crossing xa + (y - ya) dx / dy lies at or left of x.
        if (SignOfSum(u.x - x, dy, y - u.y, dx) <= 0) ++crossings;
    }
    return crossings % 2 == 1;
}
