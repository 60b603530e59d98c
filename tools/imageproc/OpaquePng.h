// PNG files of opaque pictures with three channels, as other tools write
// them: the library's PNG encoder always stores an alpha channel.
#pragma once

#include <string>

#include "Kelto_ImageProc.h"

namespace imageproc {

// True when every pixel of a 32-bit image is fully opaque.
bool IsOpaque(DibImage* image);

// Writes the 32-bit image as an 8-bit RGB PNG into the file at path (which
// exists and is replaced); false when the file cannot be written.
bool WriteOpaquePng(DibImage* image, const std::string& path);

}  // namespace imageproc
