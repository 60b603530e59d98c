// Conversion of stored rows of any depth into 32-bit colours 0xFFRRGGBB: the
// common step of drawing onto a device, device-dependent bitmaps and the
// conversion to 32 bits. A converter is chosen once per call by depth, so the
// loops over pixels never branch on it.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

// 0xFFRRGGBB for every colour index. Indices beyond the colour table (its
// entries by the colour-table size rule, never more than the header block
// holds) are opaque black.
struct ColourLookup {
    uint32_t colour[256];
};

void BuildColourLookup(const DibImage& image, ColourLookup* lookup);

// Converts count pixels of a stored row, starting at pixel firstPixel, into
// out. The lookup is used by the indexed depths only. For 32 bits, out may be
// the row itself.
using RowToColours = void (*)(const uint8_t* row, int firstPixel, int count,
                              const uint32_t* lookup, uint32_t* out);

// The converter for a depth of 1, 4, 8, 16 (5-5-5), 24 or 32 bits; null for
// any other.
RowToColours SelectRowToColours(int bitCount);

// True when the image's rows can be read by one of the converters: pixels
// inside the buffer, uncompressed, a depth with a converter.
bool HasConvertibleRows(const DibImage& image);

}  // namespace kelto
