// Without a platform that makes polygon regions, the inside rectangles come
// from our own scan conversion.
#include "platform/PolygonRegion.h"

namespace kelto {

bool QuadInsideRects(const POINT quad[4], int32_t rowBegin, int32_t rowEnd,
                     std::vector<RECT>* rects) {
    return ScanQuadInsideRects(quad, rowBegin, rowEnd, rects);
}

}  // namespace kelto
