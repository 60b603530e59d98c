// A module with bitmap resources, good and damaged, found through dlopen. The
// table is constant data, as a module's resources are.
#include <cstdint>

#include "Kelto_ImageProc.h"

#define U16(v) uint8_t(v), uint8_t((v) >> 8)
#define U32(v) U16((v) & 0xFFFF), U16(uint32_t(v) >> 16)
// A 40-byte header: width, height, bit count, compression, size, colours used.
#define HEADER(w, h, bits, compression, sizeImage, clrUsed)                                 \
    U32(40), U32(w), U32(h), U16(1), U16(bits), U32(compression), U32(sizeImage), U32(0), \
        U32(0), U32(clrUsed), U32(0)

namespace {

// 8 bits, two colours, 2 x 2: the rows start at 48.
const uint8_t kTwoColours[] = {HEADER(2, 2, 8, 0, 0, 2), 1, 2, 3, 0, 4, 5, 6, 7,
                               1, 0, 0, 0, 0, 1, 0, 0};
const uint8_t kOnePixel[] = {HEADER(1, 1, 24, 0, 4, 0), 9, 8, 7, 0};
// A 108-byte header: the size field says so, the rest is the same.
const uint8_t kNewerHeader[] = {U32(108), U32(1), U32(1), U16(1), U16(24), U32(0), U32(4),
                                U32(0), U32(0), U32(0), U32(0), 9, 8, 7, 0};
const uint8_t kTopDown[] = {HEADER(1, -1, 24, 0, 4, 0), 9, 8, 7, 0};
const uint8_t kCompressed[] = {HEADER(1, 1, 8, 1, 4, 0), 1, 1, 0, 1};
const uint8_t kShort[] = {HEADER(2, 2, 24, 0, 0, 0), 1, 2, 3, 4};
const uint8_t kWrongSize[] = {HEADER(1, 1, 24, 0, 5, 0), 9, 8, 7, 0, 0};
const uint8_t kTooManyColours[] = {HEADER(1, 1, 1, 0, 4, 3), 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

KELTO_DEFINE_BITMAP_RESOURCES = {
    {101, kTwoColours, sizeof kTwoColours},
    {102, kOnePixel, sizeof kOnePixel},
    {103, kNewerHeader, sizeof kNewerHeader},
    {104, kTopDown, sizeof kTopDown},
    {105, kCompressed, sizeof kCompressed},
    {106, kShort, sizeof kShort},
    {107, kWrongSize, sizeof kWrongSize},
    {108, kTooManyColours, sizeof kTooManyColours},
    {0, nullptr, 0},
};
