// The row kernel of the alpha resize's laying over: count pixels of blended
// colours with their alpha a (BlendRowsByPasses in Resample.h) over the
// destination pixels at out, each colour Div255(v * a + d * (255 - a)) and
// the alpha Div255((255 - a) * d) + a, the arithmetic of the loop in
// AlphaResize.cpp (which runs at the plain level). Every sum fits 16 bits.
#pragma once

#include <cstdint>

namespace kelto {
namespace alpha_over_rows {

using LayOverFn = void (*)(uint8_t* out, const uint8_t* blended, int32_t count);

void LayOverSse2(uint8_t* out, const uint8_t* blended, int32_t count);
void LayOverAvx2(uint8_t* out, const uint8_t* blended, int32_t count);

}  // namespace alpha_over_rows
}  // namespace kelto
