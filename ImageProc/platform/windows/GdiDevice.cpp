// Logical palettes, drawing rows onto a device and device-dependent bitmaps
// over GDI and USER.
#include <windows.h>

#include <cstring>
#include <new>

#include "platform/DevicePlatform.h"

namespace kelto {
namespace {

static_assert(sizeof(DevicePaletteEntry) == sizeof(PALETTEENTRY), "entries match PALETTEENTRY");
static_assert(offsetof(DevicePaletteDescription, entries) == offsetof(LOGPALETTE, palPalEntry),
              "descriptions match LOGPALETTE");

class GdiPalette final : public DevicePalette {
public:
    explicit GdiPalette(HPALETTE handle) : handle_(handle) {}
    ~GdiPalette() override { DeleteObject(handle_); }
    GdiPalette(const GdiPalette&) = delete;
    GdiPalette& operator=(const GdiPalette&) = delete;

    int GetEntries(int first, int count, DevicePaletteEntry* out) const override {
        const int size = EntryCount();
        if (!out || first < 0 || count <= 0 || first >= size) return 0;
        const int n = count < size - first ? count : size - first;
        PALETTEENTRY* entries = reinterpret_cast<PALETTEENTRY*>(out);
        return static_cast<int>(GetPaletteEntries(handle_, static_cast<UINT>(first),
                                                  static_cast<UINT>(n), entries));
    }

    int EntryCount() const override {
        WORD count = 0;
        return GetObjectW(handle_, sizeof count, &count) == 0 ? 0 : count;
    }

    HPALETTE Handle() const { return handle_; }

private:
    HPALETTE handle_;
};

struct GlobalFreer {
    void operator()(void* memory) const noexcept { GlobalFree(memory); }
};

struct ScreenContext {
    HDC dc = GetDC(nullptr);
    ~ScreenContext() {
        if (dc) ReleaseDC(nullptr, dc);
    }
};

}  // namespace

std::unique_ptr<DevicePalette> CreateDevicePalette(const DevicePaletteDescription& description) {
    if (description.version != kDevicePaletteVersion || description.entryCount == 0)
        return nullptr;
    // The description handed to GDI lives in zeroed global memory only while
    // the palette is made.
    const size_t bytes = offsetof(LOGPALETTE, palPalEntry) +
                         sizeof(PALETTEENTRY) * size_t{description.entryCount};
    std::unique_ptr<void, GlobalFreer> memory(GlobalAlloc(GPTR, bytes));
    if (!memory) return nullptr;
    std::memcpy(memory.get(), &description, bytes);
    HPALETTE handle = CreatePalette(static_cast<const LOGPALETTE*>(memory.get()));
    if (handle == nullptr) return nullptr;
    std::unique_ptr<DevicePalette> palette(new (std::nothrow) GdiPalette(handle));
    if (!palette) DeleteObject(handle);
    return palette;
}

DevicePaletteSelection::DevicePaletteSelection(HDC dc, const DevicePalette& palette)
    : dc_(dc), previous_(nullptr) {
    // Every palette of this target is a GdiPalette.
    const HPALETTE handle = static_cast<const GdiPalette&>(palette).Handle();
    previous_ = SelectPalette(dc_, handle, TRUE);
    RealizePalette(dc_);
}

DevicePaletteSelection::~DevicePaletteSelection() {
    if (previous_ != nullptr) SelectPalette(dc_, static_cast<HPALETTE>(previous_), FALSE);
}

int DrawImageToDevice(HDC dc, const DibImage& image, int xDest, int yDest, int width, int height,
                      int xSrc, int ySrc, unsigned startScan, unsigned scanLines) {
    if (width <= 0 || height <= 0) return 0;
    return SetDIBitsToDevice(dc, xDest, yDest, static_cast<DWORD>(width),
                             static_cast<DWORD>(height), xSrc, ySrc, startScan, scanLines,
                             image.Bits(), image.Info(), DIB_RGB_COLORS);
}

HBITMAP CreateScreenBitmap(const DibImage& image) {
    ScreenContext screen;
    if (screen.dc == nullptr) return nullptr;
    return CreateDIBitmap(screen.dc, image.Header(), CBM_INIT, image.Bits(), image.Info(),
                          DIB_RGB_COLORS);
}

}  // namespace kelto
