// The grey level kernel at the SSE2 level.
#include "filters/effects/GreyRows.h"
#include "filters/effects/GreyRowsSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace grey_rows {

void GreySse2(uint8_t* out, const uint8_t* in, size_t count) {
    GreyWordsVectors<Sse2Lanes>(out, in, count);
}

}  // namespace grey_rows
}  // namespace kelto
