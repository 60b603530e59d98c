// The fill kernel at the SSE2 level.
#include "compose/FillRows.h"
#include "compose/FillRowsSimd.h"
#include "image/SimdSse2.h"

namespace kelto {
namespace fill_rows {

void FillSse2(uint32_t* p, size_t count, uint32_t colour, bool bypassCache) {
    FillWordsVectors<Sse2Lanes>(p, count, colour, bypassCache);
}

}  // namespace fill_rows
}  // namespace kelto
