// The grey level kernel at the AVX-512 level.
#include "filters/effects/GreyRows.h"
#include "filters/effects/GreyRowsSimd.h"
#include "image/SimdAvx512.h"

namespace kelto {
namespace grey_rows {

void GreyAvx512(uint8_t* out, const uint8_t* in, size_t count) {
    GreyWordsVectors<Avx512Lanes>(out, in, count);
}

}  // namespace grey_rows
}  // namespace kelto
