// The device of the device tests on Linux: a cairo context over an image
// surface.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>

namespace device_test {

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

constexpr uint32_t kBackground = 0x7F123456u;

// An ARGB32 surface filled with kBackground, and a context drawing on it.
struct Canvas {
    // What DIBltDraw takes as its device.
    cairo_t* Device() const { return cr.get(); }

    SurfacePtr surface;
    ContextPtr cr;

    Canvas(int width, int height)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
          cr(cairo_create(surface.get())) {
        cairo_surface_flush(surface.get());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) Pixel(x, y) = kBackground;
        cairo_surface_mark_dirty(surface.get());
    }

    uint32_t& Pixel(int x, int y) {
        uint8_t* data = cairo_image_surface_get_data(surface.get());
        return reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface.get()))[x];
    }
    uint32_t At(int x, int y) {
        cairo_surface_flush(surface.get());
        return Pixel(x, y);
    }
    int Width() const { return cairo_image_surface_get_width(surface.get()); }
    int Height() const { return cairo_image_surface_get_height(surface.get()); }
};

}  // namespace device_test
