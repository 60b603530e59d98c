// The pixels inside a quadrilateral from a GDI polygon region (alternate fill
// mode): GetRegionData lists its rectangles in bands, top to bottom.
//
// GDI builds the whole region, row by row, whatever rows are asked for, and
// its regions do not reach far: polygons with coordinates in the hundreds of
// millions give no region, and near the ends of the int range the region code
// divides by zero. Quadrilaterals beyond kGdiReach therefore go to our own
// scan conversion, which follows GDI's rule and gives the same rectangles
// wherever both work.
#include <windows.h>

#include <algorithm>
#include <memory>
#include <new>

#include "platform/PolygonRegion.h"

namespace kelto {
namespace {

struct RegionDeleter {
    void operator()(HRGN region) const noexcept { DeleteObject(region); }
};
using RegionPtr = std::unique_ptr<std::remove_pointer_t<HRGN>, RegionDeleter>;

constexpr LONG kGdiReach = 1 << 20;

bool WithinGdiReach(const POINT quad[4]) {
    for (int i = 0; i < 4; ++i)
        if (quad[i].x < -kGdiReach || quad[i].x > kGdiReach || quad[i].y < -kGdiReach ||
            quad[i].y > kGdiReach)
            return false;
    return true;
}

}  // namespace

bool QuadInsideRects(const POINT quad[4], int32_t rowBegin, int32_t rowEnd,
                     std::vector<RECT>* rects) {
    if (!WithinGdiReach(quad)) return ScanQuadInsideRects(quad, rowBegin, rowEnd, rects);
    rects->clear();
    const RegionPtr region(CreatePolygonRgn(quad, 4, ALTERNATE));
    if (!region) return false;
    const DWORD bytes = GetRegionData(region.get(), 0, nullptr);
    if (bytes < sizeof(RGNDATAHEADER)) return false;
    // DWORD elements keep the header and the rectangles aligned.
    std::unique_ptr<DWORD[]> buffer(new (std::nothrow) DWORD[(bytes + 3) / 4]);
    if (!buffer) return false;
    auto* data = reinterpret_cast<RGNDATA*>(buffer.get());
    if (GetRegionData(region.get(), bytes, data) == 0) return false;
    const RGNDATAHEADER& header = data->rdh;
    if (header.dwSize < sizeof(RGNDATAHEADER) || header.dwSize > bytes) return false;
    const DWORD available = (bytes - header.dwSize) / sizeof(RECT);
    const DWORD count = std::min<DWORD>(header.nCount, available);
    const RECT* all = reinterpret_cast<const RECT*>(reinterpret_cast<const BYTE*>(data) +
                                                    header.dwSize);
    try {
        for (DWORD i = 0; i < count; ++i) {
            RECT r = all[i];
            // Bands wholly above the rows asked for are skipped; the first one
            // met keeps its own top, the last is cut at rowEnd.
            if (r.bottom <= rowBegin) continue;
            if (r.top >= rowEnd) break;
            if (r.bottom > rowEnd) r.bottom = rowEnd;
            if (r.left < r.right && r.top < r.bottom) rects->push_back(r);
        }
    } catch (const std::bad_alloc&) {
        rects->clear();
        return false;
    }
    return true;
}

}  // namespace kelto
