// The invert kernel at the SSE2 level.
#include "filters/effects/InvertRows.h"
#include "filters/effects/InvertRowsSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace invert_rows {

void InvertSse2(uint8_t* out, const uint8_t* in, size_t count) {
    InvertWordsVectors<Sse2Lanes>(out, in, count);
}

}  // namespace invert_rows
}  // namespace kelto
