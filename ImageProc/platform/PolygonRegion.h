// The destination pixels inside a quadrilateral, as a banded list of
// rectangles: what a polygon region of the platform reports.
//
// A pixel (x, y) is inside when the point (x, y) is inside the polygon under
// the even-odd rule (GDI's rule for polygon regions); an edge owns its top row
// and not its bottom one, and a point exactly on an edge belongs to the pixel
// span on the edge's right. Rectangles are left, top inclusive and right,
// bottom exclusive. A band is a run of consecutive rows with identical
// horizontal extents; bands come top to bottom, rectangles of a band left to
// right, and rows with identical extents are always merged into one band.
#pragma once

#include <cstdint>
#include <vector>

#include "Kelto_ImageProc.h"

namespace kelto {

// Lists the bands that meet rows rowBegin .. rowEnd - 1, so the cost follows
// the rows asked for, not the size of the quadrilateral. The first band listed
// keeps its own top even when that lies above rowBegin (callers that walk a
// band in steps depend on where it starts); the last is cut at rowEnd.
// Horizontal extents are the polygon's own. False when memory runs out.
bool QuadInsideRects(const POINT quad[4], int32_t rowBegin, int32_t rowEnd,
                     std::vector<RECT>* rects);

// The same list from our own scan conversion, which needs no platform: what
// QuadInsideRects gives on Linux, and on Windows for quadrilaterals beyond
// the coordinates GDI's regions handle.
bool ScanQuadInsideRects(const POINT quad[4], int32_t rowBegin, int32_t rowEnd,
                         std::vector<RECT>* rects);

}  // namespace kelto
