// Mapping a rectangle of a 32-bit source onto a quadrilateral of a 32-bit
// destination. The source rectangle's top-left, top-right, bottom-right and
// bottom-left corners go to quad[0] .. quad[3]. A destination pixel finds its
// source position from its perpendicular distances to the lines through the
// quadrilateral's edges, normalised by edge lengths.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

enum TransformMode : int {
    kTransformAutomatic = 0,  // precise, or blocks when the extent exceeds 480000
    kTransformSmooth = 1,
};

struct QuadExtentSize {
    int64_t width;
    int64_t height;
};

// Largest of 0 and x + 1 (y + 1) over the four points, from the origin.
QuadExtentSize QuadExtent(const POINT quad[4]);

// Distance from q to the line through u and v: 0 when u = v, and exactly 0
// for a point on an axis-parallel line. The squares are exact for any int
// coordinates whose 32-bit squares would not overflow.
double DistanceToLine(POINT q, POINT u, POINT v);

// The dispatcher by mode; a < 0 or b < 0, images that are not 32-bit with
// their rows in their buffers, or an empty source give 0.
int TransformQuad(DibImage& destination, const DibImage& source, const POINT quad[4], int a,
                  int b, int c, int d, int mode);

// Nearest source pixel for every destination pixel inside the quadrilateral.
int TransformQuadPrecise(DibImage& destination, const DibImage& source, const POINT quad[4],
                         int a, int b, int c, int d);
// The same mapping once per 2 x 2 block of the inside rectangles.
int TransformQuadBlocks(DibImage& destination, const DibImage& source, const POINT quad[4],
                        int a, int b, int c, int d);
// Bilinear over the whole destination; outside the picture transparent white.
int TransformQuadSmooth(DibImage& destination, const DibImage& source, const POINT quad[4],
                        int a, int b, int c, int d);

}  // namespace kelto
