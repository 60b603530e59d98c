/*
 * Describes source and destination as regions over their own buffers and leaves the scaling to
 * ResampleRegion. Whole-image resizes pass both regions as made, rectangle resizes narrow them
 * first, and thumbnails allocate a destination and then take the whole-image path.
 */
#include "geometry/Resize.h"

#include <memory>
#include <new>

#include "geometry/ImageRegion.h"
#include "geometry/Resample.h"

namespace kelto {
namespace {

// Regions only borrow the buffer; a source region is never written through.
ImageRegion SourceRegion(const DibImage& source) {
    return MakeImageRegion(const_cast<DibImage&>(source));
}

}  // namespace

int ImageResize(DibImage& destination, const DibImage& source, int mode) {
    return ResampleRegion(SourceRegion(source), MakeImageRegion(destination), mode);
}

int ImageResizeEx(DibImage& destination, const DibImage& source, int dstX, int dstY,
                  int dstWidth, int dstHeight, int srcX, int srcY, int srcWidth, int srcHeight,
                  int mode) {
    ImageRegion from = SourceRegion(source);
    ImageRegion to = MakeImageRegion(destination);
    // Widening one operand makes each sum 64-bit: 2147483647 + 1 gives 2147483648 and is refused
    // instead of overflowing. An edge equal to the image size passes, so 90 + 10 fits a width of
    // 100.
    if (int64_t{dstX} + dstWidth > to.imageWidth || int64_t{dstY} + dstHeight > to.imageHeight ||
        int64_t{srcX} + srcWidth > from.imageWidth || int64_t{srcY} + srcHeight > from.imageHeight)
        return 0;
    // Only the window changes; imageWidth and imageHeight still describe the whole image.
    to.left = dstX;
    to.top = dstY;
    to.width = dstWidth;
    to.height = dstHeight;
    from.left = srcX;
    from.top = srcY;
    from.width = srcWidth;
    from.height = srcHeight;
    return ResampleRegion(from, to, mode);
}

DibImage* CreateThumbnail(const DibImage& source, int width, int height) {
    if (source.IsEmpty()) return nullptr;
    std::unique_ptr<DibImage> thumbnail(new (std::nothrow) DibImage());
    // On failure the unique_ptr frees the half-made image.
    if (!thumbnail || !thumbnail->SetContent(width, height, source.BitCount())) return nullptr;
    ImageResize(*thumbnail, source, kResizeNearest);
    // The caller now owns the image and must delete it.
    return thumbnail.release();
}

}  // namespace kelto
