/*
 * Reduces a requested rectangle to the part inside both images, moving the near edges first and
 * then cutting the far ones.
 */
#include "compose/Clip.h"

#include <algorithm>
#include <cstdint>

#include "image/CheckedSize.h"

namespace kelto {

ClippedTransfer ClipTransfer(const DibImage& destination, const DibImage& source, int dstX,
                             int dstY, int width, int height, int srcX, int srcY,
                             SourceOrigin origin) {
    int64_t w = width == -1 ? source.Width() : width;
    int64_t h = height == -1 ? source.Height() : height;
    int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY;
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    // Runs after the destination step, which may already have raised the source origin. With width
    // 10, dstX -3 and srcX -5, the first step gives width 7 and sx -2, this one width 5, dx 2 and
    // sx 0.
    if (origin == SourceOrigin::Clip) {
        if (sx < 0) { w += sx; dx -= sx; sx = 0; }
        if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    }
    w = std::min({w, int64_t{destination.Width()} - dx, int64_t{source.Width()} - sx});
    h = std::min({h, int64_t{destination.Height()} - dy, int64_t{source.Height()} - sy});

    ClippedTransfer t;
    // Both are at most an image size; only very negative values need bounding.
    t.destination.width = ClampToInt(w);
    t.destination.height = ClampToInt(h);
    // Offsets are narrowed only past this return: a non-empty result proves they lie inside the
    // images.
    if (t.Empty()) return t;
    t.destination.left = static_cast<int32_t>(dx);
    t.destination.top = static_cast<int32_t>(dy);
    t.sourceLeft = static_cast<int32_t>(sx);
    t.sourceTop = static_cast<int32_t>(sy);
    return t;
}

}  // namespace kelto
