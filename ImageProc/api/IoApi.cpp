// Exported entries of loading and saving: handle checks, then one call.
#include "Kelto_ImageProc.h"
#include "api/ExportGuard.h"
#include "io/BmpWriter.h"
#include "io/EncoderSave.h"
#include "io/ImageLoader.h"

extern "C" {

// Loading fills an image object the caller already has, and saving reads from one, so no entry
// here creates or frees a DibImage. Failures, including exceptions, come back as 0.
KELTO_API int KELTO_CALL DILoadImage(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    // Only the image is tested here; path goes on to the loader as received, null included.
    return kelto::Guarded(0, [&] { return kelto::LoadImageFile(*image, path); });
}

KELTO_API int KELTO_CALL DILoadImage32B(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    return kelto::Guarded(0, [&] { return kelto::LoadImageFile32(*image, path); });
}

KELTO_API int KELTO_CALL DILoadImageFromResource(DibImage* image, int resourceId, HMODULE module) {
    if (!image) return 0;
    return kelto::Guarded(0,
                          [&] { return kelto::LoadImageFromResource(*image, resourceId, module); });
}

KELTO_API int KELTO_CALL DISave(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    return kelto::Guarded(0, [&] { return kelto::SaveBmpFile(*image, path); });
}

KELTO_API int KELTO_CALL DISaveEx(DibImage* image, const KeltoChar* path,
                                  const KeltoChar* mimeType) {
    // All three pointers are required, unlike DISave, which tests the image alone and leaves path
    // to SaveBmpFile.
    if (!image || !path || !mimeType) return 0;
    return kelto::Guarded(0, [&] { return kelto::SaveWithEncoder(*image, path, mimeType); });
}

}  // extern "C"
