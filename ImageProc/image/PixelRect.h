// The rectangle that clipped work walks: what a fill, a mask, a transfer or a
// resampling kernel covers of an image once the host's rectangle has been
// clipped or checked against it.
#pragma once

#include <cstdint>

namespace kelto {

// Columns left .. left + width - 1 and rows top .. top + height - 1, counted
// from the top-left corner of the picture.
struct PixelRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

}  // namespace kelto
