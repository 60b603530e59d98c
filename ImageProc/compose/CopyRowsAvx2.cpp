// The block copy at the AVX2 level.
#include "compose/CopyRows.h"
#include "image/SimdAvx2.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace copy_rows {

void CopyAvx2(uint8_t* out, const uint8_t* in, size_t count) {
    MapWordsVectors<Avx2Lanes>(
        out, in, count, [](Avx2Lanes::I words) { return words; }, CopyPlain);
}

}  // namespace copy_rows
}  // namespace kelto
