// The blend and merge row kernels at the AVX2 level.
#include "compose/BlendRows.h"
#include "compose/BlendRowsSimd.h"
#include "image/SimdAvx2.h"

namespace kelto {
namespace blend_rows {

void BlendAvx2(uint8_t* d, const uint8_t* s, int width, int opacity) {
    const int done = BlendVectors<Avx2Lanes>(d, s, width, opacity);
    BlendPlain(d + 4 * done, s + 4 * done, width - done, opacity);
}

void MergeAvx2(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    const int done = MergeVectors<Avx2Lanes>(d, s, width, srcOpacity, dstOpacity);
    MergePlain(d + 4 * done, s + 4 * done, width - done, srcOpacity, dstOpacity);
}

}  // namespace blend_rows
}  // namespace kelto
