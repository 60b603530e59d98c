// The table of per-pixel filter requests (ids 300 to 499): one entry per id,
// each building its filter from the request values and running one pass.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// Runs the id's filter over image, which already is the copy of the source.
// 1 when the pass ran (a filter that refuses the image counts as run), 0 when
// the filter could not allocate its result.
using PixelRequestRunner = int (*)(DibImage& image, const FilterRequest& request);

// False when the request's result or the filter's working copy could not be
// made at all (a size beyond every limit): the request is refused before the
// destination is touched.
using PixelRequestFits = bool (*)(const DibImage& source, const FilterRequest& request);

struct PixelRequestEntry {
    int id;
    PixelRequestRunner run;
    PixelRequestFits fits = nullptr;  // null: every request fits
};

// The entry for id, or null when the id has no filter object.
const PixelRequestEntry* FindPixelRequest(int id);

}  // namespace kelto
