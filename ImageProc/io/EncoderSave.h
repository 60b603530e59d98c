// Saving through the platform's encoders, chosen by MIME type. "image/png"
// keeps the image's alpha; every other type gets the picture composited over
// opaque white.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// 0 when no encoder answers to mimeType exactly, the image has no pixels, the
// file name cannot be converted, or encoding or writing fails; then an existing
// file at path is left as it was.
int SaveWithEncoder(const DibImage& image, const KeltoChar* path, const KeltoChar* mimeType);

}  // namespace kelto
