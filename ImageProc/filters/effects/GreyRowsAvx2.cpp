// The grey level kernel at the AVX2 level.
#include "filters/effects/GreyRows.h"
#include "filters/effects/GreyRowsSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace grey_rows {

void GreyAvx2(uint8_t* out, const uint8_t* in, size_t count) {
    GreyWordsVectors<Avx2Lanes>(out, in, count);
}

}  // namespace grey_rows
}  // namespace kelto
