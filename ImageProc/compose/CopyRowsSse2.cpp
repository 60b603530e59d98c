// The block copy at the SSE2 level.
#include "compose/CopyRows.h"
#include "image/SimdSse2.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace copy_rows {

void CopySse2(uint8_t* out, const uint8_t* in, size_t count) {
    MapWordsVectors<Sse2Lanes>(
        out, in, count, [](Sse2Lanes::I words) { return words; }, CopyPlain);
}

}  // namespace copy_rows
}  // namespace kelto
