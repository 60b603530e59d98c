// The block copy at the AVX-512 level.
#include "compose/CopyRows.h"
#include "image/SimdAvx512.h"
#include "image/WordMapSimd.h"

namespace kelto {
namespace copy_rows {

void CopyAvx512(uint8_t* out, const uint8_t* in, size_t count) {
    MapWordsVectors<Avx512Lanes>(
        out, in, count, [](Avx512Lanes::I words) { return words; }, CopyPlain);
}

}  // namespace copy_rows
}  // namespace kelto
