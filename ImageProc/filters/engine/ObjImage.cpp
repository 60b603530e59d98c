/*
 * Enlarges a picture by a margin on each side: this image takes the new shape, is optionally
 * filled with a stretched version, and then receives the original at (left, top).
 */
#include "filters/engine/ObjImage.h"

#include <cstdint>

#include "compose/BlockTransfer.h"
#include "geometry/Resize.h"

namespace kelto {

bool FCObjImage::ExpandWithMargins(bool stretchFill, int left, int top, int right, int bottom) {
    if (!HasPixels()) return false;
    DibImage picture;
    // ExpandFrom reshapes this image before it reads the picture, so the pixels must be held
    // elsewhere first.
    return picture.CopyFrom(*this) && ExpandFrom(picture, stretchFill, left, top, right, bottom);
}

bool FCObjImage::ExpandFrom(const DibImage& picture, bool stretchFill, int left, int top,
                            int right, int bottom) {
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || !picture.HasPixels()) return false;
    // Summed in 64 bits, because an int sum could overflow before the INT32_MAX test.
    const int64_t width = int64_t{picture.Width()} + left + right;
    const int64_t height = int64_t{picture.Height()} + top + bottom;
    if (width > INT32_MAX || height > INT32_MAX) return false;

    if (!SetContent(static_cast<int>(width), static_cast<int>(height), picture.BitCount()))
        return false;
    if (stretchFill) ImageResize(*this, picture, 1);
    // Must follow the resize, which fills the whole image and would cover the picture.
    BltImage(*this, picture, left, top, -1, -1, 0, 0);
    return true;
}

}  // namespace kelto
