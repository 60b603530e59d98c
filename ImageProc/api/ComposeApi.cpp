// Exported entries of compositing: handle checks, then one call.
#include "Kelto_ImageProc.h"
#include "api/ExportGuard.h"
#include "compose/AlphaBlend.h"
#include "compose/BlockTransfer.h"
#include "compose/Fill.h"

extern "C" {

// Each entry turns nullable image handles into references and runs one kelto compositing routine
// inside Guarded. A null image, a thrown exception and a refusal by the routine can all come back
// as the same 0, so callers can't tell them apart. Entries with two images test them before the
// guard, while the fills test theirs inside the lambda; both orders keep a null from being
// dereferenced. Nothing is kept between calls: pixel results go straight into the destination
// image.
KELTO_API int KELTO_CALL DIAlphaBlend(DibImage* destination, DibImage* source, int dstX, int dstY,
                                      int width, int height, int srcX, int srcY, int opacity) {
    // This must come before the lambda dereferences the handles: Guarded turns C++ exceptions into
    // 0, but a null dereference is not one.
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        // A rectangle that clips to nothing returns 1, so success doesn't mean a pixel changed,
        // while a negative srcX or srcY returns 0. With source alpha 200 and opacity 50 the source
        // weight is 200 * 50 / 100 = 100 of 255.
        return kelto::AlphaBlend(*destination, *source, dstX, dstY, width, height, srcX, srcY,
                                 opacity);
    });
}

KELTO_API int KELTO_CALL DIAlphaBlendEx(DibImage* destination, DibImage* source, int dstX, int dstY,
                                        int width, int height, int srcX, int srcY, int srcOpacity,
                                        int dstOpacity) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        // Unlike AlphaBlend, this writes the destination alpha and clips a negative source origin
        // instead of refusing it. Two opaque pixels at opacities 50 and 50 get weights 127 and 127
        // - 127 * 127 / 255 = 64, and the alpha becomes 127 + 128 * 127 / 255 = 190.
        return kelto::MergeImage(*destination, *source, dstX, dstY, width, height, srcX, srcY,
                                 srcOpacity, dstOpacity);
    });
}

KELTO_API int KELTO_CALL DIMergeImage(DibImage* destination, DibImage* source, int dstX, int dstY,
                                      int width, int height, int srcX, int srcY, int srcOpacity,
                                      int dstOpacity) {
    // A second name for DIAlphaBlendEx with the same argument order; the null checks and the guard
    // are applied there.
    return DIAlphaBlendEx(destination, source, dstX, dstY, width, height, srcX, srcY, srcOpacity,
                          dstOpacity);
}

KELTO_API int KELTO_CALL DIBltImage(DibImage* destination, DibImage* source, int dstX, int dstY,
                                    int width, int height, int srcX, int srcY) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        return kelto::BltImage(*destination, *source, dstX, dstY, width, height, srcX, srcY);
    });
}

KELTO_API int KELTO_CALL DIBltMask(DibImage* destination, DibImage* source, int dstX, int dstY,
                                   int width, int height, int srcX, int srcY) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        return kelto::BltMask(*destination, *source, dstX, dstY, width, height, srcX, srcY);
    });
}

KELTO_API int KELTO_CALL DIBltMaskEx(DibImage* destination, DibImage* source, int dstX, int dstY,
                                     int width, int height, int srcX, int srcY) {
    if (!destination || !source) return 0;
    return kelto::Guarded(0, [&] {
        return kelto::BltMaskEx(*destination, *source, dstX, dstY, width, height, srcX, srcY);
    });
}

KELTO_API int KELTO_CALL DIFillColor32(DibImage* image, uint32_t colour) {
    // The null test sits inside the lambda, so a null image yields 0 without reaching the fill.
    return kelto::Guarded(0, [&] { return image ? kelto::FillColor32(*image, colour) : 0; });
}

KELTO_API int KELTO_CALL DIFillColor32Ex(DibImage* image, uint32_t colour, int x, int y, int width,
                                         int height) {
    return kelto::Guarded(
        0, [&] { return image ? kelto::FillColor32Ex(*image, colour, x, y, width, height) : 0; });
}

KELTO_API int KELTO_CALL DIFillPatchColor32(DibImage* image, int cellWidth, int cellHeight,
                                            uint32_t colourA, uint32_t colourB) {
    return kelto::Guarded(0, [&] {
        return image ? kelto::FillPatchColor32(*image, cellWidth, cellHeight, colourA, colourB) : 0;
    });
}

KELTO_API int KELTO_CALL DIFillPatchColor32Ex(DibImage* image, int cellWidth, int cellHeight,
                                              uint32_t colourA, uint32_t colourB, int offsetX,
                                              int offsetY) {
    return kelto::Guarded(0, [&] {
        return image ? kelto::FillPatchColor32Ex(*image, cellWidth, cellHeight, colourA, colourB,
                                                 offsetX, offsetY)
                     : 0;
    });
}

// The rectangle is tested first: a null image with a rectangle is not a failure.
KELTO_API int KELTO_CALL DIMaskImage(DibImage* image, const RECT* rect, uint32_t colour) {
    // The lambda dereferences rect, so it has to be tested here; a call with both pointers null
    // therefore returns 0.
    if (!rect) return 0;
    // The 1 covers only a null image; an exception from MaskImage still gives 0.
    return kelto::Guarded(0, [&] { return image ? kelto::MaskImage(*image, *rect, colour) : 1; });
}

}  // extern "C"
