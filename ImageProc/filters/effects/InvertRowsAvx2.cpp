// The invert kernel at the AVX2 level.
#include "filters/effects/InvertRows.h"
#include "filters/effects/InvertRowsSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace invert_rows {

void InvertAvx2(uint8_t* out, const uint8_t* in, size_t count) {
    InvertWordsVectors<Avx2Lanes>(out, in, count);
}

}  // namespace invert_rows
}  // namespace kelto
