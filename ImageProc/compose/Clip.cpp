#include "compose/Clip.h"

#include <algorithm>
#include <cstdint>

#include "image/CheckedSize.h"

namespace kelto {

TransferRect ClipTransfer(const DibImage& destination, const DibImage& source, int dstX, int dstY,
                          int width, int height, int srcX, int srcY, SourceOrigin origin) {
    int64_t w = width == -1 ? source.Width() : width;
    int64_t h = height == -1 ? source.Height() : height;
    int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY;
    if (dx < 0) { w += dx; sx -= dx; dx = 0; }
    if (dy < 0) { h += dy; sy -= dy; dy = 0; }
    if (origin == SourceOrigin::Clip) {
        if (sx < 0) { w += sx; dx -= sx; sx = 0; }
        if (sy < 0) { h += sy; dy -= sy; sy = 0; }
    }
    w = std::min({w, int64_t{destination.Width()} - dx, int64_t{source.Width()} - sx});
    h = std::min({h, int64_t{destination.Height()} - dy, int64_t{source.Height()} - sy});

    TransferRect r;
    // Both are at most an image size; only very negative values need bounding.
    r.width = ClampToInt(w);
    r.height = ClampToInt(h);
    if (r.Empty()) return r;
    r.dstX = static_cast<int>(dx);
    r.dstY = static_cast<int>(dy);
    r.srcX = static_cast<int>(sx);
    r.srcY = static_cast<int>(sy);
    return r;
}

const DibImage* StableSource(const DibImage& destination, const DibImage& source,
                             std::unique_ptr<DibImage>& copy) {
    if (&destination != &source) return &source;
    copy = std::make_unique<DibImage>();
    if (!copy->CopyFrom(source)) return nullptr;
    return copy.get();
}

}  // namespace kelto
