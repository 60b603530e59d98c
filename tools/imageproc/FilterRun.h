// One filter request through the library, as a host makes it.
#pragma once

#include <string>

#include "Image.h"

namespace imageproc {

// Returns the filtered image; throws ToolError naming `what` when the library
// refuses the request.
Image RunFilter(DibImage* source, const FilterRequest& request, const std::string& what);

}  // namespace imageproc
