// Row kernels of the emboss on 32-bit pixels. The plain loop lives in
// Neighbourhood.cpp.
#pragma once

#include <cstdint>

namespace kelto {
namespace emboss_rows {

// Writes count pixels from out on, pixel i from pixels i and i + 1 of in (so
// in holds count + 1 pixels): blue, green and red become
// clamp(128 + trunc((sum of i - sum of i + 1) / 3) * depth), the sums being
// blue + green + red; alpha is pixel i's. depth is already limited to
// -256 .. 256. out may be in: each pixel is read before it is written.
using EmbossFn = void (*)(uint8_t* out, const uint8_t* in, int count, int depth);

void EmbossPlain(uint8_t* out, const uint8_t* in, int count, int depth);
void EmbossSse2(uint8_t* out, const uint8_t* in, int count, int depth);
void EmbossAvx2(uint8_t* out, const uint8_t* in, int count, int depth);

}  // namespace emboss_rows
}  // namespace kelto
