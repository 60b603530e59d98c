// Row kernels of the 32-bit fill. The plain loop lives in Fill.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelto {
namespace fill_rows {

// Sets count words from p to colour. bypassCache asks for stores that do not
// keep the words in the caches (for fills much larger than them); the plain
// loop ignores it, the bytes are the same either way.
using FillFn = void (*)(uint32_t* p, size_t count, uint32_t colour, bool bypassCache);

void FillPlain(uint32_t* p, size_t count, uint32_t colour, bool bypassCache);
void FillSse2(uint32_t* p, size_t count, uint32_t colour, bool bypassCache);
void FillAvx2(uint32_t* p, size_t count, uint32_t colour, bool bypassCache);

}  // namespace fill_rows
}  // namespace kelto
