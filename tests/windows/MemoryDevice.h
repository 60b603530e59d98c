// A memory device context drawing into top-down 32-bit pixels (a DIB section),
// for the Windows host programs.
#pragma once

#include <windows.h>

#include <cstdint>

// The header of top-down 32-bit rows of the given size.
inline BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

struct MemoryDevice {
    HDC dc = CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ before = nullptr;
    MemoryDevice(int width, int height) {
        const BITMAPINFO info = TopDown32(width, height);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        before = SelectObject(dc, bitmap);
    }
    ~MemoryDevice() {
        SelectObject(dc, before);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    MemoryDevice(const MemoryDevice&) = delete;
    MemoryDevice& operator=(const MemoryDevice&) = delete;
    const uint8_t* Pixel(int x, int y, int width) const {
        GdiFlush();
        return static_cast<const uint8_t*>(pixels) + 4 * (y * width + x);
    }
};
