// One filter request through the library, as a host makes it.
#pragma once

#include <string>

#include "Image.h"

namespace imageproc {

// Returns the filtered image; throws ToolError naming `what` when the library
// refuses the request.
Image RunFilter(DibImage* source, const FilterRequest& request, const std::string& what);

}  // namespace imageproc

namespace imageproc {

// As the tool applies effects: the blur whose window counts pixels outside
// the picture as transparent sees the picture's edges extended instead, so no
// faded frame appears. With raw, exactly the library's result.
Image RunEffect(DibImage* source, const FilterRequest& request, const std::string& what, bool raw);

}  // namespace imageproc
