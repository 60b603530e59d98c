#include "io/device/ImagePalette.h"

#include <algorithm>
#include <cstdlib>

namespace kelto {

PaletteDescriptionPtr BuildPaletteDescription(const DibImage& image) {
    const int bitCount = image.BitCount();
    if (!image.HasPixels() || bitCount > 8) return nullptr;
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
    if (const PlatformPalette* existing = image.Palette())
        return dynamic_cast<const DevicePalette*>(existing);
    PaletteDescriptionPtr description = BuildPaletteDescription(image);
    if (!description) return nullptr;
    std::unique_ptr<DevicePalette> palette = CreateDevicePalette(*description);
    const DevicePalette* result = palette.get();
    if (palette) image.SetPalette(std::move(palette));
    return result;
}

}  // namespace kelto
