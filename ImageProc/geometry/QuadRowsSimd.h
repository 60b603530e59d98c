// The map of the quadrilateral transforms over lanes of doubles, for a lane
// policy L (L::D a vector of L::kLanes doubles and its operations), written
// step by step as the per-pixel map in QuadTransform.cpp evaluates it.
#pragma once

#include <cstddef>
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

// Floor for positions above -100, as the truncation shifted by 100 gives; a
// position too far out for an int lies outside whatever its fraction. up and
// down are the truncations of v and of v + 100.
inline void Split(double v, int32_t up, int32_t down, int64_t* whole, double* fraction) {
    if (!(v > -2147483000.0 && v < 2147483000.0)) {
        *whole = INT64_MIN / 2;
        *fraction = 0;
        return;
    }
    *whole = v < 0 ? int64_t{down} - 100 : int64_t{up};
    *fraction = v - static_cast<double>(*whole);
}

template <class L>
void SmoothPixels(const SmoothFrame& f, int32_t y, int32_t n, uint8_t* out) {
    using D = typename L::D;
    constexpr int kLanes = L::kLanes;
    D cx[4], cy[4];
    for (int k = 0; k < 4; ++k) {
        cx[k] = L::Set(f.cornerX[k]);
        cy[k] = L::Set(f.cornerY[k]);
    }
    const D top = L::Set(f.top), right = L::Set(f.right), bottom = L::Set(f.bottom);
    const D left = L::Set(f.left);
    const D acrossLimit = L::Set(f.hAvg + f.epsilon), downLimit = L::Set(f.vAvg + f.epsilon);
    const D hAvg = L::Set(f.hAvg), vAvg = L::Set(f.vAvg);
    const D a = L::Set(f.a), b = L::Set(f.b), spanX = L::Set(f.spanX), spanY = L::Set(f.spanY);
    const D qy = L::Set(static_cast<double>(y)), hundred = L::Set(100.0);
    const D stride = L::Set(static_cast<double>(kLanes));
    static const uint8_t kOutside[4] = {255, 255, 255, 0};
    auto pixel = [&](int64_t x, int64_t row) -> const uint8_t* {
        return x >= 0 && x < f.width && row >= 0 && row < f.height
                   ? f.bits + (f.height - 1 - row) * f.pitch + 4 * x
                   : kOutside;
    };
    D qx = L::Ramp(0.0, 1.0);
    for (int32_t t = 0; t < n; t += kLanes, qx = L::Add(qx, stride)) {
        D d[4];
        for (int k = 0; k < 4; ++k) d[k] = Length<L>(cx[k], cy[k], qx, qy);
        const D eT = DistanceFromLengths<L>(d[0], d[1], top);
        const D eR = DistanceFromLengths<L>(d[1], d[2], right);
        const D eB = DistanceFromLengths<L>(d[2], d[3], bottom);
        const D eL = DistanceFromLengths<L>(d[3], d[0], left);
        const D sL = L::Select(L::Greater(eR, acrossLimit), L::Negate(eL), eL);
        const D sT = L::Select(L::Greater(eB, downLimit), L::Negate(eT), eT);
        const D x = L::Add(a, L::Div(L::Mul(sL, spanX), hAvg));
        const D yy = L::Add(b, L::Div(L::Mul(sT, spanY), vAvg));
        // Indices as the per-pixel loop truncates them: v + 100 below 0.
        double xs[kLanes], ys[kLanes];
        int32_t xUp[kLanes], xDown[kLanes], yUp[kLanes], yDown[kLanes];
        L::Store(x, xs);
        L::Store(yy, ys);
        L::Truncate(x, xUp);
        L::Truncate(L::Add(x, hundred), xDown);
        L::Truncate(yy, yUp);
        L::Truncate(L::Add(yy, hundred), yDown);
        for (int k = 0; k < kLanes && t + k < n; ++k) {
            int64_t ix, iy;
            double fx, fy;
            Split(xs[k], xUp[k], xDown[k], &ix, &fx);
            Split(ys[k], yUp[k], yDown[k], &iy, &fy);
            L::Blend(pixel(ix, iy), pixel(ix + 1, iy), pixel(ix, iy + 1), pixel(ix + 1, iy + 1),
                     fx, fy, out + 4 * (t + k));
        }
    }
}

}  // namespace
}  // namespace quad_rows
}  // namespace kelto
