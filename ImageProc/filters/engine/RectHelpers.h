// Rectangle helpers of the filters: right and bottom exclusive.
#pragma once

#include <algorithm>

#include "Kelto_ImageProc.h"

namespace kelto {

inline bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The intersection of a and b; false, with out emptied to (0, 0, 0, 0), when
// either is empty or they do not overlap.
inline bool IntersectRect(RECT& out, const RECT& a, const RECT& b) {
    RECT r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(r)) {
        out = RECT{0, 0, 0, 0};
        return false;
    }
    out = r;
    return true;
}

}  // namespace kelto
