// The battery's device on Linux: a cairo context over an ARGB32 image surface;
// device-dependent bitmaps are RGB24 image surfaces.
#include <cairo.h>

#include "TargetDevice.h"

namespace {

// Runs the library's drawing and bitmap entries on cairo surfaces and returns their pixels as
// plain colours. Both entry points hand their surface to Colours, which reads it without taking
// ownership, and destroy it themselves afterwards.
std::vector<uint32_t> Colours(cairo_surface_t* surface) {
    // Cairo requires this before the pixels are read directly, so that pending drawing has reached
    // memory.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    std::vector<uint32_t> colours;
    // Rows are stride bytes apart, which may exceed width * 4. The mask drops the top byte: alpha
    // in ARGB32, undefined in RGB24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            colours.push_back(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFFu);
    return colours;
}

}  // namespace

DeviceResult DrawOnDevice(DibImage* image, int width, int height, int xDest, int yDest,
                          int drawWidth, int drawHeight, int xSrc, int ySrc) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(surface);
    // These are the three bytes of kDeviceBackground, as cairo takes components from 0 to 1.
    cairo_set_source_rgb(context, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_paint(context);
    DeviceResult drawn;
    drawn.result = DIBltDraw(image, context, xDest, yDest, drawWidth, drawHeight, xSrc, ySrc);
    drawn.colours = Colours(surface);
    cairo_destroy(context);
    cairo_surface_destroy(surface);
    return drawn;
}

DeviceResult DeviceBitmap(DibImage* image) {
    DeviceResult made;
    cairo_surface_t* bitmap = DICreateHBitmap(image);
    made.result = bitmap != nullptr;
    if (bitmap == nullptr) return made;
    made.colours = Colours(bitmap);
    cairo_surface_destroy(bitmap);
    return made;
}
