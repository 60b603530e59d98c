// The inside rule of polygon regions, written plainly for the tests: a pixel
// (x, y) is inside when an odd number of edge crossings of row y lie at or
// left of the point (x, y) (even-odd); an edge crosses the rows from its top
// one to the one above its bottom. Exact in 128 bits.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "Kelto_ImageProc.h"

using Quad = std::array<POINT, 4>;

inline bool SampleInside(const Quad& q, int64_t x, int64_t y) {
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        POINT u = q[i], v = q[(i + 1) % 4];
        if (u.y == v.y) continue;
        if (u.y > v.y) std::swap(u, v);
        if (!(u.y <= y && y < v.y)) continue;
        const __int128 dx = int64_t{v.x} - u.x, dy = int64_t{v.y} - u.y;
        // The crossing xa + (y - ya) dx / dy lies at or left of x.
        const __int128 lhs = (__int128{u.x} - x) * dy + (__int128{y} - u.y) * dx;
        if (lhs <= 0) ++crossings;
    }
    return crossings % 2 == 1;
}
