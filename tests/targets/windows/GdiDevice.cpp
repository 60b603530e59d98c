// The battery's device on Windows: a memory device context with a 32-bit
// top-down DIB section selected; device-dependent bitmaps are read back with
// GetDIBits as 32-bit rows.
#include <windows.h>

#include "../../windows/MemoryDevice.h"
#include "TargetDevice.h"

// Runs the library's drawing and bitmap entries on GDI objects and returns the pixels as colours.
// Drawing goes to memory that is filled before and read after; a bitmap has to be fetched through
// GetDIBits first.
DeviceResult DrawOnDevice(DibImage* image, int width, int height, int xDest, int yDest,
                          int drawWidth, int drawHeight, int xSrc, int ySrc) {
    MemoryDevice device(width, height);
    auto* colours = static_cast<uint32_t*>(device.pixels);
    for (int i = 0; i < width * height; ++i) colours[i] = kDeviceBackground;
    DeviceResult drawn;
    drawn.result = DIBltDraw(image, device.dc, xDest, yDest, drawWidth, drawHeight, xSrc, ySrc);
    // GDI may batch calls, so the pixels are complete in memory only after the flush.
    GdiFlush();
    // The top byte of a 32-bit DIB pixel carries no colour.
    for (int i = 0; i < width * height; ++i) drawn.colours.push_back(colours[i] & 0xFFFFFFu);
    return drawn;
}

DeviceResult DeviceBitmap(DibImage* image) {
    DeviceResult made;
    HBITMAP bitmap = DICreateHBitmap(image);
    made.result = bitmap != nullptr;
    if (bitmap == nullptr) return made;
    BITMAP shape{};
    GetObjectW(bitmap, sizeof shape, &shape);
    // The layout asked for has its first row at the top, the order DeviceResult promises.
    BITMAPINFO info = TopDown32(shape.bmWidth, shape.bmHeight);
    std::vector<uint32_t> rows(static_cast<size_t>(shape.bmWidth) * shape.bmHeight);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), rows.data(), &info,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The bitmap belongs to the caller of DICreateHBitmap, and its rows are already copied.
    DeleteObject(bitmap);
    for (uint32_t colour : rows) made.colours.push_back(colour & 0xFFFFFFu);
    return made;
}
