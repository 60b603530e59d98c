// The device-context side of the platform: logical palettes, drawing bitmap
// rows onto a device and device-dependent bitmaps. One implementation per
// target lives beside this header; the device output of io/device calls only
// what is declared here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {

// One entry of a logical palette, laid out as the platform's PALETTEENTRY.
struct DevicePaletteEntry {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
    uint8_t flags;
};

// A logical palette description, laid out as the platform's LOGPALETTE: the
// entry array runs on past its declared single element.
struct DevicePaletteDescription {
    uint16_t version;
    uint16_t entryCount;
    DevicePaletteEntry entries[1];
};

static_assert(sizeof(DevicePaletteEntry) == 4, "PALETTEENTRY is 4 bytes");
static_assert(offsetof(DevicePaletteDescription, entries) == 4, "entries follow the count");

constexpr uint16_t kDevicePaletteVersion = 0x300;

// A logical palette object of the platform, owned by the image it was made for.
class DevicePalette : public PlatformPalette {
public:
    // Copies up to count entries starting at first into out; returns how many
    // were copied (0 when first lies outside the palette).
    virtual int GetEntries(int first, int count, DevicePaletteEntry* out) const = 0;
    virtual int EntryCount() const = 0;
};

// Creates a palette object from a description; null on failure. The
// description is only read during the call.
std::unique_ptr<DevicePalette> CreateDevicePalette(const DevicePaletteDescription& description);

// Selects a palette into a device context as a background palette and realises
// it; the destructor selects the palette that was there before back (not as
// background), when there was one.
class DevicePaletteSelection {
public:
    DevicePaletteSelection(HDC dc, const DevicePalette& palette);
    ~DevicePaletteSelection();
    DevicePaletteSelection(const DevicePaletteSelection&) = delete;
    DevicePaletteSelection& operator=(const DevicePaletteSelection&) = delete;

private:
    HDC dc_;
    // The platform's handle of the palette selected before, or null.
    void* previous_;
};

// Draws rows of an image onto a device, as SetDIBitsToDevice with
// DIB_RGB_COLORS does: the source rectangle (xSrc, ySrc, width, height) counts
// rows from the bottom of the stored picture, its top-left lands at
// (xDest, yDest), and only the stored rows startScan ... startScan + scanLines
// - 1 are offered. Indexed pixels are looked up in the image's colour table.
// Returns the number of scan lines drawn, 0 on failure. The caller has checked
// that the image has pixels.
int DrawImageToDevice(HDC dc, const DibImage& image, int xDest, int yDest, int width, int height,
                      int xSrc, int ySrc, unsigned startScan, unsigned scanLines);

// A device-dependent bitmap compatible with the screen, initialised with the
// image's pixels and colour-table colours; null on failure. The caller owns it.
HBITMAP CreateScreenBitmap(const DibImage& image);

}  // namespace kelto
