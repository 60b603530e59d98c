// Loading image files and bitmap resources into an existing image, which is
// re-shaped to the picture. Rows arrive from the platform top-down and are
// stored bottom-up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"
#include "platform/ImagingPlatform.h"

namespace kelto {

// The bit count an image gets for a decoded pixel format: indexed formats keep
// 1, 4 and 8 bits, the 16-bit colour and grey formats 16, 24-bit RGB 24, and
// every other format 32.
int BitCountOfFormat(platform::PixelFormat format);

// The file's own depth where an image can hold it, with its colour table.
int LoadImageFile(DibImage& image, const KeltoChar* path);
// Always 32 bits with straight alpha (255 where the picture has none).
int LoadImageFile32(DibImage& image, const KeltoChar* path);

// A packed device-independent bitmap (40-byte header, colour table, rows
// bottom-up) of size bytes. Refuses other headers, compressed or top-down
// bitmaps, colour tables beyond the depth, and data shorter than the header
// says; then the image is untouched.
int LoadPackedBitmap(DibImage& image, const uint8_t* data, size_t size);

// The bitmap resource numbered resourceId (low 16 bits) of module.
int LoadImageFromResource(DibImage& image, int resourceId, HMODULE module);

}  // namespace kelto
