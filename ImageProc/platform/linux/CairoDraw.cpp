// Drawing bitmap rows onto a cairo context. The context's user space stands in
// for device units; the source pixels replace what the target holds
// (CAIRO_OPERATOR_SOURCE), with alpha opaque since a bitmap's rows carry none.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "image/RowConversion.h"
#include "platform/DevicePlatform.h"

namespace kelto {
namespace {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const {
        // Finishing detaches any snapshot a recording target keeps of this
        // surface, so nothing refers to our rows once the call returns.
        cairo_surface_finish(s);
        cairo_surface_destroy(s);
    }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// Cairo keeps coordinates in 24.8 fixed point and image surfaces below 32768
// pixels a side; destination rectangles are kept inside the first and source
// tiles inside the second.
constexpr int64_t kCoordinateLimit = int64_t{1} << 23;
constexpr int kTileSide = 8192;
// Converted tiles stay small enough to remain in cache between conversion and
// painting.
constexpr int64_t kConvertedTilePixels = int64_t{1} << 18;

struct Span {
    int64_t begin, end;
    bool Empty() const { return begin >= end; }
};

Span Intersect(Span a, Span b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

Span ClipSpan(double lo, double hi) {
    if (!(lo < hi)) return {0, 0};  // also refuses NaN
    const double limit = static_cast<double>(kCoordinateLimit);
    return {static_cast<int64_t>(std::floor(std::max(lo, -limit))),
            static_cast<int64_t>(std::ceil(std::min(hi, limit)))};
}

void PaintTile(cairo_t* cr, cairo_surface_t* tile, int64_t x, int64_t y, int64_t w, int64_t h) {
    cairo_set_source_surface(cr, tile, static_cast<double>(x), static_cast<double>(y));
    // Seams between tiles stay invisible under a scaling transformation.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, static_cast<double>(x), static_cast<double>(y), static_cast<double>(w),
                    static_cast<double>(h));
    cairo_fill(cr);
}

// 32-bit rows are shown to cairo in place: the top row first and a negative
// stride walk the bottom-up buffer, and RGB24 ignores the fourth byte.
bool PaintDirect(cairo_t* cr, const DibImage& image, int64_t sx, int64_t sy, int64_t w, int64_t h,
                 int64_t dx, int64_t dy) {
    for (int64_t ty = 0; ty < h; ty += kTileSide) {
        const int64_t th = std::min<int64_t>(kTileSide, h - ty);
        for (int64_t tx = 0; tx < w; tx += kTileSide) {
            const int64_t tw = std::min<int64_t>(kTileSide, w - tx);
            auto* top = const_cast<uint8_t*>(
                image.PixelAddress(static_cast<int>(sx + tx), static_cast<int>(sy + ty)));
            SurfacePtr tile(cairo_image_surface_create_for_data(
                top, CAIRO_FORMAT_RGB24, static_cast<int>(tw), static_cast<int>(th),
                -image.Pitch()));
            if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) return false;
            PaintTile(cr, tile.get(), dx + tx, dy + ty, tw, th);
        }
    }
    return true;
}

// Other depths go through a small converted tile, reused band after band.
bool PaintConverted(cairo_t* cr, const DibImage& image, int64_t sx, int64_t sy, int64_t w,
                    int64_t h, int64_t dx, int64_t dy) {
    const RowToColours convert = SelectRowToColours(image.BitCount());
    ColourLookup lookup;
    BuildColourLookup(image, &lookup);
    const int64_t tileWidth = std::min<int64_t>(w, kTileSide);
    const int64_t bandHeight = std::clamp<int64_t>(kConvertedTilePixels / tileWidth, 1, h);
    SurfacePtr tile(cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(tileWidth),
                                               static_cast<int>(bandHeight)));
    if (cairo_surface_status(tile.get()) != CAIRO_STATUS_SUCCESS) return false;
    const int stride = cairo_image_surface_get_stride(tile.get());

    for (int64_t ty = 0; ty < h; ty += bandHeight) {
        const int64_t th = std::min(bandHeight, h - ty);
        for (int64_t tx = 0; tx < w; tx += tileWidth) {
            const int64_t tw = std::min(tileWidth, w - tx);
            cairo_surface_flush(tile.get());
            uint8_t* out = cairo_image_surface_get_data(tile.get());
            for (int64_t r = 0; r < th; ++r)
                convert(image.Row(static_cast<int>(sy + ty + r)), static_cast<int>(sx + tx),
                        static_cast<int>(tw), lookup.colour,
                        reinterpret_cast<uint32_t*>(out + r * stride));
            cairo_surface_mark_dirty(tile.get());
            PaintTile(cr, tile.get(), dx + tx, dy + ty, tw, th);
        }
    }
    return true;
}

}  // namespace

int DrawImageToDevice(HDC dc, const DibImage& image, int xDest, int yDest, int width, int height,
                      int xSrc, int ySrc, unsigned startScan, unsigned scanLines) {
    cairo_t* cr = dc;
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || !HasConvertibleRows(image)) return 0;
    if (width <= 0 || height <= 0) return 0;
    const int64_t imageWidth = image.Width(), imageHeight = image.Height();
    const Span offered = Intersect({startScan, int64_t{startScan} + scanLines}, {0, imageHeight});
    if (offered.Empty()) return 0;

    // The source rectangle in stored (bottom-up) rows, clipped to the image
    // and to the rows offered; its top row lands at yDest.
    const Span columns = Intersect({xSrc, int64_t{xSrc} + std::max(width, 0)}, {0, imageWidth});
    const Span stored = Intersect({ySrc, int64_t{ySrc} + std::max(height, 0)}, offered);
    if (!columns.Empty() && !stored.Empty()) {
        const int64_t rectTop = int64_t{ySrc} + std::max(height, 0);
        Span destX = {xDest + (columns.begin - xSrc), xDest + (columns.end - xSrc)};
        Span destY = {yDest + (rectTop - stored.end), yDest + (rectTop - stored.begin)};
        const int64_t sourceLeft = columns.begin, sourceTop = imageHeight - stored.end;

        double x1, y1, x2, y2;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        const Span visibleX = Intersect(destX, ClipSpan(x1, x2));
        const Span visibleY = Intersect(destY, ClipSpan(y1, y2));
        if (!visibleX.Empty() && !visibleY.Empty()) {
            const int64_t sx = sourceLeft + (visibleX.begin - destX.begin);
            const int64_t sy = sourceTop + (visibleY.begin - destY.begin);
            const int64_t w = visibleX.end - visibleX.begin, h = visibleY.end - visibleY.begin;
            cairo_save(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            const bool painted =
                image.BitCount() == 32
                    ? PaintDirect(cr, image, sx, sy, w, h, visibleX.begin, visibleY.begin)
                    : PaintConverted(cr, image, sx, sy, w, h, visibleX.begin, visibleY.begin);
            cairo_restore(cr);
            if (!painted) return 0;
        }
    }
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return 0;
    // What SetDIBitsToDevice reports, wherever on the device the rectangle
    // lands: the offered rows from the first one up to the rectangle's top.
    const int64_t lines = std::min(int64_t{ySrc} + height, offered.end) - offered.begin;
    return static_cast<int>(std::max<int64_t>(lines, 0));
}

}  // namespace kelto
