// The test program's own bitmap resources: one 24-bit pixel 33, 44, 55.
#include <cstdint>

#include "Kelto_ImageProc.h"

namespace {

const uint8_t kProgramPixel[] = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 33, 44, 55, 0};

}  // namespace

KELTO_DEFINE_BITMAP_RESOURCES = {{201, kProgramPixel, sizeof kProgramPixel}, {0, nullptr, 0}};
