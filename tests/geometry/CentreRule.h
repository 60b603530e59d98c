// The inside rule of the polygon scan, written plainly for the tests: a pixel
// (x, y) is inside when an odd number of edge crossings of the row through its
// centre lie at or left of that centre (even-odd). Exact in 128 bits.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "Kelto_ImageProc.h"

using Quad = std::array<POINT, 4>;

inline bool CentreInside(const Quad& q, int64_t x, int64_t y) {
    int crossings = 0;
    for (int i = 0; i < 4; ++i) {
        POINT u = q[i], v = q[(i + 1) % 4];
        if (u.y == v.y) continue;
        if (u.y > v.y) std::swap(u, v);
        if (!(u.y <= y && y < v.y)) continue;
        const __int128 dx = int64_t{v.x} - u.x, dy = int64_t{v.y} - u.y;
        // (xa - px) dy + (yc - ya) dx <= 0, doubled to whole numbers.
        const __int128 lhs = (2 * __int128{u.x} - 2 * x - 1) * dy +
                             (2 * __int128{y} + 1 - 2 * __int128{u.y}) * dx;
        if (lhs <= 0) ++crossings;
    }
    return crossings % 2 == 1;
}
