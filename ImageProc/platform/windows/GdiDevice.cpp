// Logical palettes, drawing rows onto a device and device-dependent bitmaps
// over GDI and USER.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

// The header block GDI is given for an image. GDI reads as many colour-table
// entries as the header says the pixels may use (biClrUsed, or all that the
// depth can index); a header edited by a host can claim more than the block
// holds. Such an image is given a copy of its header whose missing entries
// are black, as the other targets draw them, so GDI never reads past the
// block.
class GdiHeader {
public:
    explicit GdiHeader(const DibImage& image) : info_(image.Info()) {
        const BITMAPINFOHEADER& h = info_->bmiHeader;
        if (h.biBitCount > 8) return;
        const uint32_t indexable = uint32_t{1} << h.biBitCount;
        const uint32_t read = h.biClrUsed == 0 ? indexable : std::min<uint32_t>(h.biClrUsed, indexable);
        const uint32_t held = static_cast<uint32_t>(std::max(image.ColourTableCapacity(), 0));
        if (read <= held) return;
        copy_.assign(sizeof(BITMAPINFOHEADER) / 4 + read, 0);
        std::memcpy(copy_.data(), info_, sizeof(BITMAPINFOHEADER) + 4 * size_t{held});
        auto* padded = reinterpret_cast<BITMAPINFO*>(copy_.data());
        padded->bmiHeader.biClrUsed = read;
        info_ = padded;
    }
    GdiHeader(const GdiHeader&) = delete;
    GdiHeader& operator=(const GdiHeader&) = delete;
    const BITMAPINFO* Info() const { return info_; }

private:
    const BITMAPINFO* info_;
    std::vector<uint32_t> copy_;  // DWORDs keep the header aligned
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
    const GdiHeader header(image);
    return SetDIBitsToDevice(dc, xDest, yDest, static_cast<DWORD>(width),
                             static_cast<DWORD>(height), xSrc, ySrc, startScan, scanLines,
                             image.Bits(), header.Info(), DIB_RGB_COLORS);
}

HBITMAP CreateScreenBitmap(const DibImage& image) {
    ScreenContext screen;
    if (screen.dc == nullptr) return nullptr;
    const GdiHeader header(image);
    return CreateDIBitmap(screen.dc, &header.Info()->bmiHeader, CBM_INIT, image.Bits(),
                          header.Info(), DIB_RGB_COLORS);
}

}  // namespace kelto
