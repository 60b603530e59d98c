// The check of a packed description (a BITMAPINFOHEADER, its colour table and
// its pixel rows) that hosts and modules hand over, before anything is copied.
#pragma once

#include <cstdint>

#include "Kelto_ImageProc.h"

namespace kelto {

// What a description's biSizeImage may say about its rows.
enum class StatedPixelBytes {
    // Anything up to the size of the rows, 0 included: that many bytes are taken.
    AtMostRows,
    // 0, or exactly the size of the rows; any other value marks a damaged bitmap.
    ZeroOrRows,
};

struct PackedLayout {
    int64_t infoBytes = 0;   // header plus colour table, by the colour-table size rule
    int64_t pixelBytes = 0;  // the rows: pitch x height
};

// True when an image can hold what the header describes exactly: a 40-byte
// header, bottom-up, uncompressed, a stored depth, no more colours than the
// depth has, rows within the pixel limit, and biSizeImage as rule allows.
// Fills layout then; it says nothing about how many bytes the caller has.
bool CheckPackedDescription(const BITMAPINFOHEADER& h, StatedPixelBytes rule, PackedLayout* layout);

}  // namespace kelto
