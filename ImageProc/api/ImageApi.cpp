// Exported entries of the image object: handle checks, then one call.
#include <algorithm>
#include <new>

#include "Kelto_ImageProc.h"
#include "image/CheckedSize.h"
#include "image/DibImage.h"

extern "C" {

// Callers hold images as raw pointers: the create entries allocate them, DIDestroy frees them, and
// the rest forward to the object, answering 0 or null for a null handle. A null from a create
// entry means the allocation failed.
KELTO_API DibImage* KELTO_CALL DICreate(void) { return new (std::nothrow) DibImage(); }

KELTO_API DibImage* KELTO_CALL DICreateIndirect(const BITMAPINFO* info, const void* bits) {
    return new (std::nothrow) DibImage(info, bits);
}

// Deleting null does nothing, so a failed create needs no special case. The handle must not be
// used again afterwards.
KELTO_API void KELTO_CALL DIDestroy(DibImage* image) { delete image; }

KELTO_API int KELTO_CALL DISetContent(DibImage* image, int width, int height, int bitCount) {
    return image ? image->SetContent(width, height, bitCount) : 0;
}

KELTO_API int KELTO_CALL DICopyImage(DibImage* destination, DibImage* source) {
    if (!destination || !source) return 0;
    // The bool-like result of CopyFrom is turned into the 1 or 0 that the exported entries return.
    return destination->CopyFrom(*source) ? 1 : 0;
}

KELTO_API BITMAPINFO* KELTO_CALL DIGetBitmapInfo(DibImage* image) {
    return image ? image->Info() : nullptr;
}

KELTO_API void* KELTO_CALL DIGetBits(DibImage* image) { return image ? image->Bits() : nullptr; }

KELTO_API int KELTO_CALL DIGetPitch(DibImage* image) { return image ? image->Pitch() : 0; }

KELTO_API int KELTO_CALL DIGetBitCount(DibImage* image) { return image ? image->BitCount() : 0; }

KELTO_API int KELTO_CALL DIGetWidth(DibImage* image) { return image ? image->Width() : 0; }

KELTO_API int KELTO_CALL DIGetHeight(DibImage* image) { return image ? image->Height() : 0; }

KELTO_API int KELTO_CALL DIGetBitmapInfoSize(DibImage* image) {
    // The size is capped before narrowing to int: 3000000000 would come back as 2147483647 instead
    // of wrapping to a negative number. The explicit int64_t lets std::min take two operands of
    // different types.
    return image ? static_cast<int>(std::min<int64_t>(image->InfoSize(), INT32_MAX)) : 0;
}

KELTO_API int KELTO_CALL DIGetDataSize(DibImage* image) {
    return image ? static_cast<int>(image->DataSize()) : 0;
}

}  // extern "C"
