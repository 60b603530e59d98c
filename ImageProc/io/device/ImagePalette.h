// The logical palette of an indexed image: described once from the colour
// table, then kept by the image until it is re-shaped, released or destroyed.
#pragma once

#include <memory>

#include "image/DibImage.h"
#include "platform/DevicePlatform.h"

namespace kelto {

using PaletteDescriptionPtr = std::unique_ptr<DevicePaletteDescription, FreeDeleter>;

// Version 0x300 and 2^bitCount entries, entry i carrying red, green and blue of
// colour-table entry i with flags 0. Entries the header block has no room for
// stay black. Null for images without pixels or above 8 bits per pixel.
PaletteDescriptionPtr BuildPaletteDescription(const DibImage& image);

// The image's palette, made and stored in the image on first use; null for
// images without pixels, above 8 bits per pixel, or when it cannot be made.
const DevicePalette* GetPalette(DibImage& image);

}  // namespace kelto
