// The emboss kernel at the SSE2 level.
#include "filters/effects/EmbossRows.h"
#include "filters/effects/EmbossRowsSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace emboss_rows {

void EmbossSse2(uint8_t* out, const uint8_t* in, int count, int depth) {
    EmbossVectors<Sse2Lanes>(out, in, count, depth);
}

}  // namespace emboss_rows
}  // namespace kelto
