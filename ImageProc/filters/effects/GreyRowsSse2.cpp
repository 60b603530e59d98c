// The grey level kernel at the SSE2 level.
#include "filters/effects/GreyRows.h"
#include "filters/effects/GreyRowsSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace grey_rows {

void GreySse2(uint8_t* row, int count) { GreyWordsVectors<Sse2Lanes>(row, count); }

}  // namespace grey_rows
}  // namespace kelto
