// What the pixels of a decoded picture hold: how many different colours, and
// whether any of them is not fully opaque.
#pragma once

#include <cstdint>

#include "Kelto_ImageProc.h"

namespace imageproc {

struct ColourSummary {
    uint64_t colours = 0;       // distinct colours the pixels use
    int tableEntries = 0;       // size of the colour table, 0 without one
    bool transparent = false;   // some pixel is less than fully opaque
};

// Pictures of 1, 4 and 8 bits count the table entries their pixels use;
// others count pixel values. An alpha byte that is 0 throughout is the spare
// byte of pixels without alpha, not transparency.
ColourSummary SummariseColours(DibImage* image);

}  // namespace imageproc
