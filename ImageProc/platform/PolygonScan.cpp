// Our own scan conversion of a quadrilateral into banded inside rectangles,
// for every target: it calls nothing of the system.
//
// Pixel (x, y) is sampled at the whole-number point (x, y), as GDI's polygon
// regions do, so both targets fill the same pixels. An edge from ya to yb
// (ya < yb) owns its top row and not its bottom one: it crosses exactly the
// rows ya .. yb - 1, which is what keeps a vertex shared by two edges from
// counting twice. Where it crosses row r at x = xc, the pixels from ceil(xc)
// on lie at or right of it, so a left edge owns the pixels on it and a right
// edge does not. Each crossing is evaluated exactly in 64-bit integers while
// the coordinates stay within 2^28; beyond that (no image is that large) in
// long double, clamped to the polygon's own horizontal range.
#include <algorithm>
#include <array>
#include <cmath>
#include <new>

#include "platform/PolygonRegion.h"

namespace kelto {
namespace {

constexpr int64_t kExactLimit = int64_t{1} << 28;

struct Edge {
    int64_t xa, ya, xb, yb;  // ya < yb
};

// Sorted boundaries of one row: pairs of (start, end) under even-odd.
struct RowCrossings {
    int count = 0;
    std::array<int64_t, 4> at{};
    bool operator==(const RowCrossings& o) const {
        return count == o.count && std::equal(at.begin(), at.begin() + count, o.at.begin());
    }
};

// Pixel spans of one row after dropping empty ones and joining touching ones.
struct RowSpans {
    int count = 0;
    std::array<int64_t, 4> at{};  // start, end, start, end
    bool operator==(const RowSpans& o) const {
        return count == o.count && std::equal(at.begin(), at.begin() + 2 * count, o.at.begin());
    }
};

// At most four values: an insertion sort, which also keeps the compiler from
// reasoning about a general sort on a fixed array.
inline void SortSmall(std::array<int64_t, 4>& v, int count) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && v[j - 1] > v[j]; --j) std::swap(v[j - 1], v[j]);
}

inline int64_t CeilDiv(int64_t n, int64_t d) {  // d > 0
    return n >= 0 ? (n + d - 1) / d : -((-n) / d);
}

class QuadScanner {
public:
    explicit QuadScanner(const POINT quad[4]) {
        exact_ = true;
        minY_ = maxY_ = quad[0].y;
        minX_ = maxX_ = quad[0].x;
        for (int i = 0; i < 4; ++i) {
            const POINT& u = quad[i];
            const POINT& v = quad[(i + 1) % 4];
            minY_ = std::min<int64_t>(minY_, u.y), maxY_ = std::max<int64_t>(maxY_, u.y);
            minX_ = std::min<int64_t>(minX_, u.x), maxX_ = std::max<int64_t>(maxX_, u.x);
            if (std::llabs(u.x) > kExactLimit || std::llabs(u.y) > kExactLimit) exact_ = false;
            if (u.y == v.y) continue;  // horizontal edges own no row
            edges_[edgeCount_++] = u.y < v.y ? Edge{u.x, u.y, v.x, v.y} : Edge{v.x, v.y, u.x, u.y};
        }
        for (int i = 0; i < 4; ++i) splits_[splitCount_++] = quad[i].y;
        AddCrossingSplits();
        std::sort(splits_.begin(), splits_.begin() + splitCount_);
    }

    int64_t MinRow() const { return minY_; }
    int64_t EndRow() const { return maxY_; }

    RowCrossings Crossings(int64_t row) const {
        RowCrossings c;
        for (int e = 0; e < edgeCount_; ++e) {
            const Edge& edge = edges_[e];
            if (row < edge.ya || row >= edge.yb) continue;
            c.at[c.count++] = Boundary(edge, row);
        }
        SortSmall(c.at, c.count);
        return c;
    }

    RowSpans Spans(int64_t row) const {
        const RowCrossings c = Crossings(row);
        RowSpans s;
        for (int i = 0; i + 1 < c.count; i += 2) {
            const int64_t start = c.at[i], end = c.at[i + 1];
            if (start == end) continue;
            if (s.count > 0 && s.at[2 * s.count - 1] == start) {
                s.at[2 * s.count - 1] = end;
            } else {
                s.at[2 * s.count] = start;
                s.at[2 * s.count + 1] = end;
                ++s.count;
            }
        }
        return s;
    }

    // First row of the band that holds row: the run of rows above it whose
    // spans equal its own. Between two split rows the set of edges crossing a
    // row and their left-to-right order are fixed and each boundary moves one
    // way, so the rows sharing a row's crossings form an interval that a
    // binary search finds; runs of equal spans with different crossings are
    // followed step by step (they only occur where spans touch).
    int64_t BandTop(int64_t row) const {
        const RowSpans spans = Spans(row);
        int64_t top = row;
        for (int steps = 0; steps < 1024 && top > minY_; ++steps) {
            const RowCrossings crossings = Crossings(top);
            int64_t low = SplitAtOrBelow(top), high = top;
            while (low < high) {
                const int64_t mid = low + (high - low) / 2;
                if (Crossings(mid) == crossings)
                    high = mid;
                else
                    low = mid + 1;
            }
            top = high;
            if (top <= minY_ || !(Spans(top - 1) == spans)) return top;
            --top;
        }
        return top;
    }

private:
    int64_t Boundary(const Edge& e, int64_t row) const {
        const int64_t dx = e.xb - e.xa, dy = e.yb - e.ya;
        if (exact_) {
            // xc = (xa dy + (row - ya) dx) / dy
            return CeilDiv(e.xa * dy + (row - e.ya) * dx, dy);
        }
        const long double xc =
            static_cast<long double>(e.xa) + static_cast<long double>(row - e.ya) * dx / dy;
        const long double b = std::ceil(xc);
        return static_cast<int64_t>(std::clamp<long double>(b, minX_, maxX_));
    }

    // Rows around each point where two edges cross, so that no interval
    // between split rows holds a change of their order.
    void AddCrossingSplits() {
        for (int i = 0; i < edgeCount_; ++i)
            for (int j = i + 1; j < edgeCount_; ++j) {
                const Edge& p = edges_[i];
                const Edge& q = edges_[j];
                const long double ax = p.xb - p.xa, ay = p.yb - p.ya;
                const long double bx = q.xb - q.xa, by = q.yb - q.ya;
                const long double den = ax * by - ay * bx;
                if (den == 0) continue;
                const long double t = ((q.xa - p.xa) * by - (q.ya - p.ya) * bx) / den;
                if (!(t >= 0 && t <= 1)) continue;
                const long double y = std::floor(p.ya + t * ay);
                const int64_t row = static_cast<int64_t>(std::clamp<long double>(y, minY_, maxY_));
                for (int64_t k = -1; k <= 2; ++k) splits_[splitCount_++] = row + k;
            }
    }

    int64_t SplitAtOrBelow(int64_t row) const {
        int64_t best = minY_;
        for (int i = 0; i < splitCount_; ++i)
            if (splits_[i] <= row) best = std::max(best, splits_[i]);
        return best;
    }

    std::array<Edge, 4> edges_{};
    int edgeCount_ = 0;
    std::array<int64_t, 4 + 6 * 4> splits_{};
    int splitCount_ = 0;
    int64_t minY_, maxY_, minX_, maxX_;
    bool exact_;
};

void EmitBand(const RowSpans& spans, int64_t top, int64_t bottom, std::vector<RECT>* rects) {
    for (int i = 0; i < spans.count; ++i)
        rects->push_back(RECT{static_cast<int32_t>(spans.at[2 * i]), static_cast<int32_t>(top),
                              static_cast<int32_t>(spans.at[2 * i + 1]),
                              static_cast<int32_t>(bottom)});
}

}  // namespace

bool ScanQuadInsideRects(const POINT quad[4], int32_t rowBegin, int32_t rowEnd,
                         std::vector<RECT>* rects) {
    rects->clear();
    const QuadScanner scanner(quad);
    const int64_t first = std::max<int64_t>(rowBegin, scanner.MinRow());
    const int64_t end = std::min<int64_t>(rowEnd, scanner.EndRow());
    try {
        RowSpans band;
        int64_t bandTop = 0;
        for (int64_t row = first; row < end; ++row) {
            const RowSpans spans = scanner.Spans(row);
            if (band.count > 0 && spans == band) continue;
            if (band.count > 0) EmitBand(band, bandTop, row, rects);
            band = spans;
            bandTop = row == first && spans.count > 0 ? scanner.BandTop(row) : row;
        }
        if (band.count > 0) EmitBand(band, bandTop, end, rects);
    } catch (const std::bad_alloc&) {
        rects->clear();
        return false;
    }
    return true;
}

}  // namespace kelto
