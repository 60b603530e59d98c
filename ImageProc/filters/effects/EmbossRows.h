// Row kernels of the emboss on 32-bit pixels. The plain loop lives in
// Neighbourhood.cpp.
#pragma once

namespace kelto {
namespace emboss_rows {

// Embosses count pixels from row on, each from itself and the pixel after it
// (which must exist and is read before it is written); depth is already
// limited to -256 .. 256. Alpha is kept.
using EmbossFn = void (*)(unsigned char* row, int count, int depth);

void EmbossPlain(unsigned char* row, int count, int depth);
void EmbossSse2(unsigned char* row, int count, int depth);

}  // namespace emboss_rows
}  // namespace kelto
