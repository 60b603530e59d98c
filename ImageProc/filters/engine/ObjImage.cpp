#include "filters/engine/ObjImage.h"

#include <cstdint>

#include "compose/BlockTransfer.h"
#include "geometry/Resize.h"

namespace kelto {

bool FCObjImage::ExpandWithMargins(bool stretchFill, int left, int top, int right, int bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || !HasPixels()) return false;
    const int64_t width = int64_t{Width()} + left + right;
    const int64_t height = int64_t{Height()} + top + bottom;
    if (width > INT32_MAX || height > INT32_MAX) return false;

    DibImage picture;
    if (!picture.CopyFrom(*this)) return false;
    if (!SetContent(static_cast<int>(width), static_cast<int>(height), BitCount())) return false;
    if (stretchFill) ImageResize(*this, picture, 1);
    BltImage(*this, picture, left, top, -1, -1, 0, 0);
    return true;
}

}  // namespace kelto
