// Exported entries of geometry: handle checks, then one call.
#include "Kelto_ImageProc.h"
#include "api/ExportGuard.h"
#include "geometry/AlphaResize.h"
#include "geometry/ImageRegion.h"
#include "geometry/QuadTransform.h"
#include "geometry/Resize.h"
#include "geometry/Rotate.h"

namespace {

using kelto::ImageRegion;

// Resizing, thumbnails, rotation and quad transforms go straight to one kelto routine, whereas the
// alpha resize and mask stretch first describe both images as ImageRegion values. For those,
// MakeImageRegion builds a region from the image and SetRect then narrows it to the caller's
// rectangle. Their Ex forms clip the rectangles against the destination first and hand over to the
// plain form. Null handles and exceptions give 0, or a null pointer from the thumbnail entry.
void SetRect(ImageRegion& region, int x, int y, int width, int height) {
    region.left = x;
    region.top = y;
    region.width = width;
    region.height = height;
}

}  // namespace

extern "C" {

KELTO_API int KELTO_CALL DIImageResize(DibImage* destination, DibImage* source, int mode) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] { return kelto::ImageResize(*destination, *source, mode); });
}

KELTO_API int KELTO_CALL DIImageResizeEx(DibImage* destination, DibImage* source, int dstX,
                                         int dstY, int dstWidth, int dstHeight, int srcX, int srcY,
                                         int srcWidth, int srcHeight, int mode) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        // Both rectangles are passed on as given; this entry does no clipping of its own.
        return kelto::ImageResizeEx(*destination, *source, dstX, dstY, dstWidth, dstHeight, srcX,
                                    srcY, srcWidth, srcHeight, mode);
    });
}

KELTO_API DibImage* KELTO_CALL DICreateThumbnail(DibImage* source, int width, int height) {
    if (!source) return nullptr;
    // The cast fixes the guard's result type as DibImage*, which a bare nullptr could not do.
    return kelto::Guarded(static_cast<DibImage*>(nullptr),
                          [&] { return kelto::CreateThumbnail(*source, width, height); });
}

KELTO_API int KELTO_CALL DIImageAlphaResize(DibImage* destination, DibImage* source, int dstX,
                                            int dstY, int dstWidth, int dstHeight, int srcX,
                                            int srcY, int srcWidth, int srcHeight, int /*mode*/) {
    if (!destination || !source) return 0;
    // The region has to be built before SetRect runs, since SetRect fills in only left, top, width
    // and height and leaves the other members as MakeImageRegion set them.
    ImageRegion to = kelto::MakeImageRegion(*destination);
    ImageRegion from = kelto::MakeImageRegion(*source);
    // The rectangle is stored without a bounds check, so callers whose rectangle may leave the
    // destination should use the Ex form, which clips first.
    SetRect(to, dstX, dstY, dstWidth, dstHeight);
    SetRect(from, srcX, srcY, srcWidth, srcHeight);
    // The source region comes first here, the reverse of the destination-first order of the
    // exported entries. The mode argument has no effect on the result.
    return kelto::Guarded(0, [&] { return kelto::ResampleAlphaOver(from, to); });
}

KELTO_API int KELTO_CALL DIImageAlphaResizeEx(DibImage* destination, DibImage* source, int dstX,
                                              int dstY, int dstWidth, int dstHeight, int srcX,
                                              int srcY, int srcWidth, int srcHeight, int mode) {
    if (!destination || !source) return 0;
    // Only the destination's size is given to the clip, not the source's. A false result ends the
    // call with 0 before any pixel work, so 0 here need not mean a bad handle.
    if (!kelto::ClipResizeRects(destination->Width(), destination->Height(), dstX, dstY, dstWidth,
                                dstHeight, srcX, srcY, srcWidth, srcHeight))
        return 0;
    // The same rectangle variables that went through the clip are passed on. The plain form
    // repeats the null checks and supplies the guard; mode is forwarded but ignored there.
    return DIImageAlphaResize(destination, source, dstX, dstY, dstWidth, dstHeight, srcX, srcY,
                              srcWidth, srcHeight, mode);
}

KELTO_API int KELTO_CALL DIImageStretchMask(DibImage* destination, DibImage* mask, int dstX,
                                            int dstY, int dstWidth, int dstHeight, int maskX,
                                            int maskY, int maskWidth, int maskHeight) {
    if (!destination || !mask) return 0;
    ImageRegion to = kelto::MakeImageRegion(*destination);
    ImageRegion from = kelto::MakeImageRegion(*mask);
    SetRect(to, dstX, dstY, dstWidth, dstHeight);
    SetRect(from, maskX, maskY, maskWidth, maskHeight);
    // As in the alpha resize, the region read from goes first, here the mask, and the destination
    // second.
    return kelto::Guarded(0, [&] { return kelto::StretchMaskAlpha(from, to); });
}

KELTO_API int KELTO_CALL DIImageStretchMaskEx(DibImage* destination, DibImage* mask, int dstX,
                                              int dstY, int dstWidth, int dstHeight, int maskX,
                                              int maskY, int maskWidth, int maskHeight) {
    if (!destination || !mask) return 0;
    // The mask rectangle takes the source's place in the clip, paired with the destination
    // rectangle. The clip must come before DIImageStretchMask, which stores rectangles unchecked.
    if (!kelto::ClipResizeRects(destination->Width(), destination->Height(), dstX, dstY, dstWidth,
                                dstHeight, maskX, maskY, maskWidth, maskHeight))
        return 0;
    return DIImageStretchMask(destination, mask, dstX, dstY, dstWidth, dstHeight, maskX, maskY,
                              maskWidth, maskHeight);
}

KELTO_API int KELTO_CALL DIRotate(DibImage* destination, DibImage* source, int angle) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] { return kelto::RotateNearest(*destination, *source, angle); });
}

KELTO_API int KELTO_CALL DIRotateSmooth(DibImage* destination, DibImage* source, int angle) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] { return kelto::RotateSmooth(*destination, *source, angle); });
}

KELTO_API int KELTO_CALL DITransform(DibImage* destination, DibImage* source, const POINT* quad,
                                     int srcX, int srcY, int srcWidth, int srcHeight, int mode) {
    // quad is passed on as a bare pointer, so only null can be caught here, not an array with too
    // few points.
    if (!destination || !source || !quad) return 0;
    return kelto::Guarded(0, [&] {
        return kelto::TransformQuad(*destination, *source, quad, srcX, srcY, srcWidth, srcHeight,
                                    mode);
    });
}

}  // extern "C"
