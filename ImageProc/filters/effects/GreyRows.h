// Row kernels of the grey level of 32-bit pixels. The plain loop is
// FCPixelGrayscale's word loop (ToneColour.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace grey_rows {

// Writes count pixel words from out on: the words from in on with blue, green
// and red set to the pixel's grey level floor((11 blue + 59 green + 30 red) /
// 100), alpha kept. in may be out, or a buffer apart from it.
using GreyFn = void (*)(uint8_t* out, const uint8_t* in, size_t count);

void GreyPlain(uint8_t* out, const uint8_t* in, size_t count);
void GreySse2(uint8_t* out, const uint8_t* in, size_t count);
void GreyAvx2(uint8_t* out, const uint8_t* in, size_t count);
void GreyAvx512(uint8_t* out, const uint8_t* in, size_t count);

}  // namespace grey_rows
}  // namespace kelto
