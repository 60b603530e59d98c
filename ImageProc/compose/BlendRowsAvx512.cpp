// The blend and merge row kernels at the AVX-512 level.
#include <cstdint>

#include "compose/BlendRows.h"
#include "compose/BlendRowsSimd.h"
#include "image/SimdAvx512.h"

namespace kelto {
namespace blend_rows {
namespace {

// Pixels before the first one whose destination starts a cache line: a
// 64-byte load or store that straddles two lines costs two.
int HeadToLine(const uint8_t* d, int width) {
    const int head = static_cast<int>((64 - reinterpret_cast<uintptr_t>(d) % 64) % 64 / 4);
    return head < width ? head : width;
}

}  // namespace

void BlendAvx512(uint8_t* d, const uint8_t* s, int width, int opacity) {
    const int head = HeadToLine(d, width);
    BlendPlain(d, s, head, opacity);
    d += 4 * head, s += 4 * head, width -= head;
    const int done = BlendVectors<Avx512Lanes>(d, s, width, opacity);
    BlendPlain(d + 4 * done, s + 4 * done, width - done, opacity);
}

void MergeAvx512(uint8_t* d, const uint8_t* s, int width, int srcOpacity, int dstOpacity) {
    const int head = HeadToLine(d, width);
    MergePlain(d, s, head, srcOpacity, dstOpacity);
    d += 4 * head, s += 4 * head, width -= head;
    const int done = MergeVectors<Avx512Lanes>(d, s, width, srcOpacity, dstOpacity);
    MergePlain(d + 4 * done, s + 4 * done, width - done, srcOpacity, dstOpacity);
}

}  // namespace blend_rows
}  // namespace kelto
