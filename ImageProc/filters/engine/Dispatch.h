// Filter requests: the dispatcher by request id and its three request kinds.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// 0 for a null argument or an id outside every range; otherwise the result of
// the work the id selects. The source is only read, unless it is also the
// destination.
int DispatchFilter(DibImage* destination, DibImage* source, const FilterRequest* request);

// Ids 300 to 499: the destination becomes a copy of the source, then the id's
// per-pixel filter (if it has one) runs over it. 0 for sources without pixels
// or below 24 bits.
int ApplyPixelRequest(DibImage& destination, const DibImage& source, const FilterRequest& request);
// Id 500: the source resampled to value 3 × value 4 pixels with mode value 2.
int ApplyResizeRequest(DibImage& destination, const DibImage& source, const FilterRequest& request);
// Id 501: the source turned by value 1 degrees, smooth when value 2 is not 0.
int ApplyRotateRequest(DibImage& destination, const DibImage& source, const FilterRequest& request);

}  // namespace kelto
