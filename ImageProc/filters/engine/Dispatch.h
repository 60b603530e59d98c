// The dispatcher of filter requests: the row of the request's id says which
// runner does the work and how the images are handed to it.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// 0 for a null argument or an id outside every range; otherwise the result of
// the id's runner. The source is only read, unless it is also the destination.
int DispatchFilter(DibImage* destination, DibImage* source, const FilterRequest* request);

}  // namespace kelto
