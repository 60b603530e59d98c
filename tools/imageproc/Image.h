// Owning handle for a library image.
#pragma once

#include <memory>

#include "Kelto_ImageProc.h"

namespace imageproc {

struct ImageDeleter {
    void operator()(DibImage* image) const { DIDestroy(image); }
};
using Image = std::unique_ptr<DibImage, ImageDeleter>;

// Throws ToolError when the library cannot allocate the object.
Image NewImage();

}  // namespace imageproc
