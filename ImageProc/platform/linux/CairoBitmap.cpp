// Device-dependent bitmaps on cairo: an RGB24 image surface of the picture,
// rows top-down, released by the caller with cairo_surface_destroy.
#include <cairo.h>

#include "image/RowConversion.h"
#include "platform/DevicePlatform.h"

namespace kelto {

// Converts an image's rows straight into the memory of a new surface and passes its ownership to
// the caller. Null means that the rows cannot be converted or that cairo could not create the
// surface.
HBITMAP CreateScreenBitmap(const DibImage& image) {
    if (!HasConvertibleRows(image)) return nullptr;
    const int width = image.Width(), height = image.Height();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface, not null, so it is still released.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    const RowToColours convert = SelectRowToColours(image.BitCount());
    ColourLookup lookup;
    BuildColourLookup(image, &lookup);
    cairo_surface_flush(surface);
    uint8_t* out = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
        convert(image.Row(y), 0, width, lookup.colour,
                reinterpret_cast<uint32_t*>(out + static_cast<ptrdiff_t>(y) * stride));
    // Tells cairo that pixels changed outside its own drawing calls.
    cairo_surface_mark_dirty(surface);
    return surface;
}

}  // namespace kelto
