// Writes an image as a bitmap file, byte for byte: the 14-byte file header,
// the header block with its colour table as held in memory, then the pixel
// rows as stored, bottom row first.
#pragma once

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// 0 for an image without pixels, a header that claims more than its blocks
// hold, a file name that cannot be converted, or any failed write; then an
// existing file at path is left as it was.
int SaveBmpFile(const DibImage& image, const KeltoChar* path);

}  // namespace kelto
