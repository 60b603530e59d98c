/*
 * Turns an indexed image's colour table into a logical palette. GetPalette passes the image a
 * callback that describes the table in a temporary block and has the platform build an object from
 * it; the block is freed when the callback returns. The image keeps the object, so callers only
 * borrow the pointer.
 */
#include "io/device/ImagePalette.h"

#include <algorithm>
#include <cstdlib>

namespace kelto {

PaletteDescriptionPtr BuildPaletteDescription(const DibImage& image) {
    const int bitCount = image.BitCount();
    if (!image.HasPixels() || bitCount > 8) return nullptr;
    // Depth 4 gives 16 entries, hence 4 + 16 * 4 = 68 bytes below.
    const int entries = 1 << bitCount;
    // Zeroed, so entries beyond the header block are black with flags 0.
    PaletteDescriptionPtr description(static_cast<DevicePaletteDescription*>(
        std::calloc(1, offsetof(DevicePaletteDescription, entries) +
                           sizeof(DevicePaletteEntry) * entries)));
    if (!description) return nullptr;
    description->version = kDevicePaletteVersion;
    description->entryCount = static_cast<uint16_t>(entries);
    const RGBQUAD* table = image.ColourTable();
    DevicePaletteEntry* out = description->entries;
    const int present = std::min(entries, image.ColourTableCapacity());
    for (int i = 0; i < present; ++i) {
        out[i].red = table[i].rgbRed;
        out[i].green = table[i].rgbGreen;
        out[i].blue = table[i].rgbBlue;
    }
    return description;
}

const DevicePalette* GetPalette(DibImage& image) {
    const PlatformPalette* palette =
        image.PaletteOrMake([&image]() -> std::unique_ptr<PlatformPalette> {
            PaletteDescriptionPtr description = BuildPaletteDescription(image);
            if (!description) return nullptr;
            return CreateDevicePalette(*description);
        });
    // Null covers both a missing palette and a stored one of another type.
    return dynamic_cast<const DevicePalette*>(palette);
}

}  // namespace kelto
