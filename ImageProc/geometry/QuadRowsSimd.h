// The map of the quadrilateral transforms over lanes of doubles, for a lane
// policy L (L::D a vector of L::kLanes doubles and its operations), written
// step by step as the per-pixel map in QuadTransform.cpp evaluates it.
#pragma once

#include <cstdint>

#include "geometry/QuadRows.h"

namespace kelto {
namespace quad_rows {
namespace {

// The distance of a point from a line through u and v, from the lengths
// j = |q - u|, m = |q - v| and g = |v - u|: 0 when g is 0 or the square is
// negative.
template <class L>
typename L::D DistanceFromLengths(typename L::D j, typename L::D m, typename L::D g) {
    using D = typename L::D;
    const D zero = L::Set(0.0);
    const D jj = L::Mul(j, j);
    const D t = L::Div(L::Add(L::Sub(jj, L::Mul(m, m)), L::Mul(g, g)), L::Add(g, g));
    const D h = L::Sub(jj, L::Mul(t, t));
    // Lanes masked out may hold what a division by 0 or a negative root gives.
    const D keep = L::And(L::GreaterOrEqual(h, zero), L::NotEqual(g, zero));
    return L::And(L::Sqrt(h), keep);
}

template <class L>
typename L::D Length(typename L::D px, typename L::D py, typename L::D x, typename L::D y) {
    const typename L::D dx = L::Sub(px, x), dy = L::Sub(py, y);
    return L::Sqrt(L::Add(L::Mul(dx, dx), L::Mul(dy, dy)));
}

inline int32_t ClampIndex(int32_t v, int32_t size) {
    if (v >= size) v = size - 1;
    return v < 0 ? 0 : v;
}

template <class L>
void MapPixels(const EdgeFrame& f, int64_t x0, int32_t step, int32_t y, int32_t n,
               int32_t* columns, int32_t* rows) {
    using D = typename L::D;
    constexpr int kLanes = L::kLanes;
    const D zero = L::Set(0.0), half = L::Set(0.5);
    const D p0x = L::Set(f.p0x), p0y = L::Set(f.p0y), p1x = L::Set(f.p1x), p1y = L::Set(f.p1y);
    const D p2x = L::Set(f.p2x), p2y = L::Set(f.p2y);
    const D top = L::Set(f.top), right = L::Set(f.right), w = L::Set(f.w), left = L::Set(f.left);
    const D a = L::Set(f.a), b = L::Set(f.b), c = L::Set(f.c), d = L::Set(f.d);
    const D qy = L::Set(static_cast<double>(y));
    // Positions are whole numbers below 2^33 in magnitude: exact in doubles.
    const D stride = L::Set(static_cast<double>(step) * kLanes);
    D qx = L::Ramp(static_cast<double>(x0), static_cast<double>(step));
    for (int32_t t = 0; t < n; t += kLanes, qx = L::Add(qx, stride)) {
        const D d0 = Length<L>(p0x, p0y, qx, qy);
        const D d1 = Length<L>(p1x, p1y, qx, qy);
        const D d2 = Length<L>(p2x, p2y, qx, qy);
        const D eT = DistanceFromLengths<L>(d0, d1, top);
        const D eR = DistanceFromLengths<L>(d1, d2, right);
        const D restX = L::Sub(w, eR), restY = L::Sub(left, eT);
        const D none = L::Or(L::Or(L::Equal(eT, zero), L::Equal(eR, zero)),
                             L::Or(L::Equal(restY, zero), L::Equal(restX, zero)));
        const D across = L::Add(eR, restX), down = L::Add(eT, restY);
        // A sum of 0 divides to an infinity or not a number, which the
        // truncation turns into the least int, as the per-pixel map has it;
        // lanes without a mapping take 0.
        const D sx = L::Add(L::Add(a, L::Div(L::Mul(c, restX), across)), half);
        const D sy = L::Add(L::Add(b, L::Div(L::Mul(d, eT), down)), half);
        int32_t ix[kLanes], iy[kLanes];
        L::Truncate(L::AndNot(none, sx), ix);
        L::Truncate(L::AndNot(none, sy), iy);
        for (int k = 0; k < kLanes && t + k < n; ++k) {
            columns[t + k] = ClampIndex(ix[k], f.width);
            rows[t + k] = ClampIndex(iy[k], f.height);
        }
    }
}

}  // namespace
}  // namespace quad_rows
}  // namespace kelto
