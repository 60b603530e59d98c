// The emboss kernel at the AVX2 level.
#include "filters/effects/EmbossRows.h"
#include "filters/effects/EmbossRowsSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace emboss_rows {

void EmbossAvx2(uint8_t* out, const uint8_t* in, int count, int depth) {
    EmbossVectors<Avx2Lanes>(out, in, count, depth);
}

}  // namespace emboss_rows
}  // namespace kelto
