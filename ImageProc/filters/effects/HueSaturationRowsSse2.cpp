// The hue and saturation kernel at the SSE2 level.
#include "filters/effects/HueSaturationLanes.h"
#include "filters/effects/HueSaturationRows.h"

namespace kelto {
namespace hue_rows {

void ScaleSse2(uint8_t* row, int count, int step, const HueSaturationScale& scale) {
    ScaleRowInLanes(row, count, step, scale);
}

}  // namespace hue_rows
}  // namespace kelto
