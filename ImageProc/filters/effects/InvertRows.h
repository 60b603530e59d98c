// Row kernels of the inverted colours of 32-bit pixels: blue, green and red
// become 255 minus themselves, alpha is kept.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace invert_rows {

// Writes count pixel words from out on, inverted from the words from in on
// (in may be out, or a buffer apart from it).
using InvertFn = void (*)(uint8_t* out, const uint8_t* in, size_t count);

void InvertPlain(uint8_t* out, const uint8_t* in, size_t count);
void InvertSse2(uint8_t* out, const uint8_t* in, size_t count);
void InvertAvx2(uint8_t* out, const uint8_t* in, size_t count);
void InvertAvx512(uint8_t* out, const uint8_t* in, size_t count);

}  // namespace invert_rows
}  // namespace kelto
