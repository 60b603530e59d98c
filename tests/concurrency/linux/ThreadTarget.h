// What the concurrency tests need of the Linux target: a cairo context over
// an image surface as the device, the pixels of the surface DICreateHBitmap
// makes, and what the codecs give.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

class Surface {
public:
    Surface(int w, int h)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)), cr_(cairo_create(surface_)) {}
    ~Surface() {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    cairo_t* Device() const { return cr_; }
    std::vector<uint8_t> Bytes() const {
        cairo_surface_flush(surface_);
        const uint8_t* data = cairo_image_surface_get_data(surface_);
        return {data, data + cairo_image_surface_get_stride(surface_) * cairo_image_surface_get_height(surface_)};
    }

private:
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// The rows of a bitmap from DICreateHBitmap, which the call then releases.
inline std::vector<uint8_t> TakeBitmapBytes(HBITMAP bitmap) {
    cairo_surface_flush(bitmap);
    const uint8_t* data = cairo_image_surface_get_data(bitmap);
    std::vector<uint8_t> bytes(data, data + cairo_image_surface_get_stride(bitmap) *
                                                cairo_image_surface_get_height(bitmap));
    cairo_surface_destroy(bitmap);
    return bytes;
}

// What the codecs give for a save in each format (BMP, JPEG, GIF, TIFF, PNG,
// WebP) and for loading that file back: every one writes and reads.
struct CodecResult {
    int saved, loaded;
};
constexpr CodecResult kCodecResults[6] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
