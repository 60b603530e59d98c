// The invert kernel at the AVX-512 level.
#include "filters/effects/InvertRows.h"
#include "filters/effects/InvertRowsSimd.h"
#include "image/SimdAvx512.h"

namespace kelto {
namespace invert_rows {

void InvertAvx512(uint8_t* out, const uint8_t* in, size_t count) {
    InvertWordsVectors<Avx512Lanes>(out, in, count);
}

}  // namespace invert_rows
}  // namespace kelto
