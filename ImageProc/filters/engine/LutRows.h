// Row kernels of the table filters over 32-bit pixels. The plain loop lives in
// LutFilter.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace lut_rows {

// Writes count pixel words from out on: the words from in on (in may be out)
// with blue, green and red mapped through their 256-byte tables, alpha kept.
using LutFn = void (*)(uint8_t* out, const uint8_t* in, size_t count, const uint8_t* blue,
                       const uint8_t* green, const uint8_t* red);

void LutPlain(uint8_t* out, const uint8_t* in, size_t count, const uint8_t* blue,
              const uint8_t* green, const uint8_t* red);
void LutAvx512(uint8_t* out, const uint8_t* in, size_t count, const uint8_t* blue,
               const uint8_t* green, const uint8_t* red);

}  // namespace lut_rows
}  // namespace kelto
