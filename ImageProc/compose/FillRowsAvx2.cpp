// The fill kernel at the AVX2 level.
#include "compose/FillRows.h"
#include "compose/FillRowsSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace fill_rows {

void FillAvx2(uint32_t* p, size_t count, uint32_t colour, bool bypassCache) {
    FillWordsVectors<Avx2Lanes>(p, count, colour, bypassCache);
}

}  // namespace fill_rows
}  // namespace kelto
