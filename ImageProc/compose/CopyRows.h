// Row kernels of large block transfers: words copied with streaming stores,
// which do not read the destination's lines from memory before writing them
// and leave the caches to other data. The plain loop is memcpy.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace copy_rows {

// Copies count 4-byte words from in to out (buffers apart, out on a 4-byte
// boundary for the fast kernels to stream).
using CopyFn = void (*)(uint8_t* out, const uint8_t* in, size_t count);

void CopyPlain(uint8_t* out, const uint8_t* in, size_t count);
void CopySse2(uint8_t* out, const uint8_t* in, size_t count);
void CopyAvx2(uint8_t* out, const uint8_t* in, size_t count);
void CopyAvx512(uint8_t* out, const uint8_t* in, size_t count);

}  // namespace copy_rows
}  // namespace kelto
