// Row kernels of the grey level of 32-bit pixels. The plain loop is
// FCPixelGrayscale's word loop (ToneColour.h).
#pragma once

#include <cstdint>

namespace kelto {
namespace grey_rows {

// Sets blue, green and red of count pixel words from row on to the pixel's
// grey level floor((11 blue + 59 green + 30 red) / 100); alpha is kept.
using GreyFn = void (*)(uint8_t* row, int count);

void GreyPlain(uint8_t* row, int count);
void GreySse2(uint8_t* row, int count);
void GreyAvx2(uint8_t* row, int count);

}  // namespace grey_rows
}  // namespace kelto
