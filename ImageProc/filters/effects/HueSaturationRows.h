// Row kernels of the hue and saturation scaling. The plain loop (ToneColour.cpp)
// takes one pixel at a time through RgbToHls, the scaling and HlsToRgb; the
// SSE2 and AVX2 kernels take two or four pixels at once, each lane doing in
// double precision exactly the plain steps in the same order, with the plain
// code's branches taken as selections, so every byte equals the plain one.
#pragma once

#include <cstdint>

namespace kelto {

struct HueSaturationScale {
    int32_t huePercent;         // 100 leaves the hue as it is
    int32_t saturationPercent;  // 100 leaves the saturation as it is
};

namespace hue_rows {

// Scales count pixels of step bytes (3 or 4; a fourth byte is kept) from row on.
using ScaleFn = void (*)(uint8_t* row, int count, int step, const HueSaturationScale& scale);

void ScalePlain(uint8_t* row, int count, int step, const HueSaturationScale& scale);
void ScaleSse2(uint8_t* row, int count, int step, const HueSaturationScale& scale);
void ScaleAvx2(uint8_t* row, int count, int step, const HueSaturationScale& scale);

// One pixel by the plain steps, for the kernels' last pixels.
void ScalePixel(uint8_t* p, const HueSaturationScale& scale);

}  // namespace hue_rows
}  // namespace kelto
