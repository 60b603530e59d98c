// Owning handle for a library image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Kelto_ImageProc.h"

namespace imageproc {

struct ImageDeleter {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
using Image = std::unique_ptr<DibImage, ImageDeleter>;

// Throws ToolError when the library cannot allocate the object.
Image NewImage();

// Row y counted from the top: the library stores rows bottom-up.
inline uint8_t* RowFromTop(DibImage* image, int y) {
    return static_cast<uint8_t*>(DIGetBits(image)) +
           static_cast<std::size_t>(DIGetHeight(image) - 1 - y) *
               static_cast<std::size_t>(DIGetPitch(image));
}

}  // namespace imageproc
