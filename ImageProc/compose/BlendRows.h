// Row kernels of the blend and the merge at opacities 0..100, the common case.
// The plain loops live in AlphaBlend.cpp with the rest of the arithmetic; the
// fast kernels give the same bytes and finish each row's last few pixels with
// the plain loop.
#pragma once

#include <cstdint>

namespace kelto {
namespace blend_rows {

// Mixes width source pixels into the destination at 0 <= opacity <= 100.
using BlendFn = void (*)(uint8_t* d, const uint8_t* s, int width, int opacity);
// Merges width source pixels over the destination at opacities 0..100.
using MergeFn = void (*)(uint8_t* d, const uint8_t* s, int width, int srcOpacity,
                         int dstOpacity);

void BlendPlain(uint8_t* d, const uint8_t* s, int width, int opacity);
void BlendSse2(uint8_t* d, const uint8_t* s, int width, int opacity);
void BlendAvx2(uint8_t* d, const uint8_t* s, int width, int opacity);
void BlendAvx512(uint8_t* d, const uint8_t* s, int width, int opacity);

void MergePlain(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity);
void MergeSse2(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity);
void MergeAvx2(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity);
void MergeAvx512(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity);

}  // namespace blend_rows
}  // namespace kelto
