// Exported entries of loading and saving: handle checks, then one call. No
// exception leaves the library; one from a failed allocation counts as 0.
#include "Kelto_ImageProc.h"
#include "io/BmpWriter.h"
#include "io/EncoderSave.h"
#include "io/ImageLoader.h"

namespace {

template <typename Operation>
int Guarded(Operation operation) noexcept {
    try {
        return operation();
    } catch (...) {
        return 0;
    }
}

}  // namespace

extern "C" {

KELTO_API int KELTO_CALL DILoadImage(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    return Guarded([&] { return kelto::LoadImageFile(*image, path); });
}

KELTO_API int KELTO_CALL DILoadImage32B(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    return Guarded([&] { return kelto::LoadImageFile32(*image, path); });
}

KELTO_API int KELTO_CALL DILoadImageFromResource(DibImage* image, int resourceId, HMODULE module) {
    if (!image) return 0;
    return Guarded([&] { return kelto::LoadImageFromResource(*image, resourceId, module); });
}

KELTO_API int KELTO_CALL DISave(DibImage* image, const KeltoChar* path) {
    if (!image) return 0;
    return Guarded([&] { return kelto::SaveBmpFile(*image, path); });
}

KELTO_API int KELTO_CALL DISaveEx(DibImage* image, const KeltoChar* path, const KeltoChar* mimeType) {
    if (!image || !path || !mimeType) return 0;
    return Guarded([&] { return kelto::SaveWithEncoder(*image, path, mimeType); });
}

}  // extern "C"
