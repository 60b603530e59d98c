#include "io/device/DeviceOutput.h"

#include <algorithm>
#include <optional>

#include "image/RowConversion.h"
#include "io/device/ImagePalette.h"
#include "platform/DevicePlatform.h"

namespace kelto {
namespace {

bool FitsInt(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

// The drawing request after clipping the source rectangle to the image, in
// the terms the platform takes: the source row counted from the bottom.
struct DeviceRequest {
    int xDest = 0, yDest = 0, width = 0, height = 0, xSrc = 0, ySrcFromBottom = 0;
};

// Host values are summed in 64 bits; parts of the rectangle outside the image
// move the destination with the source start, as the compositing operations
// do. A destination beyond the int range lies on no device: nothing to draw.
DeviceRequest ClipToImage(int64_t imageWidth, int64_t imageHeight, int64_t xDest, int64_t yDest,
                          int64_t width, int64_t height, int64_t xSrc, int64_t ySrc) {
    const int64_t x0 = std::max<int64_t>(xSrc, 0), x1 = std::min(xSrc + width, imageWidth);
    const int64_t y0 = std::max<int64_t>(ySrc, 0), y1 = std::min(ySrc + height, imageHeight);
    const int64_t dx = xDest + (x0 - xSrc), dy = yDest + (y0 - ySrc);
    DeviceRequest r;
    if (x0 >= x1 || y0 >= y1 || !FitsInt(dx) || !FitsInt(dy)) return r;
    r.xDest = static_cast<int>(dx);
    r.yDest = static_cast<int>(dy);
    r.width = static_cast<int>(x1 - x0);
    r.height = static_cast<int>(y1 - y0);
    r.xSrc = static_cast<int>(x0);
    r.ySrcFromBottom = static_cast<int>(imageHeight - y1);
    return r;
}

}  // namespace

int BltDraw(DibImage* image, HDC dc, int xDest, int yDest, int width, int height, int xSrc,
            int ySrc) {
    if (!image || !dc || !HasConvertibleRows(*image)) return 0;
    const int imageHeight = image->Height();
    if (width < 0) width = image->Width();
    if (height < 0) height = imageHeight;
    const DeviceRequest r =
        ClipToImage(image->Width(), imageHeight, xDest, yDest, width, height, xSrc, ySrc);

    std::optional<DevicePaletteSelection> selection;
    if (image->BitCount() <= 8) {
        if (const DevicePalette* palette = GetPalette(*image)) selection.emplace(dc, *palette);
    }
    return DrawImageToDevice(dc, *image, r.xDest, r.yDest, r.width, r.height, r.xSrc,
                             r.ySrcFromBottom, 0, static_cast<unsigned>(imageHeight));
}

HBITMAP CreateHBitmap(DibImage* image) {
    if (!image || !HasConvertibleRows(*image) || image->Width() == 0 || image->Height() == 0)
        return nullptr;
    return CreateScreenBitmap(*image);
}

}  // namespace kelto
