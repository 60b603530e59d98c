// What the concurrency tests need of the Windows target: a memory device
// context over a DIB section as the device, the pixels of the device bitmap
// DICreateHBitmap makes (read back through GetDIBits), and what the
// platform's codecs give.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "../../windows/MemoryDevice.h"

class Surface {
public:
    Surface(int w, int h) : device_(w, h), size_(4u * w * h) {}
    HDC Device() const { return device_.dc; }
    std::vector<uint8_t> Bytes() const {
        GdiFlush();
        const auto* data = static_cast<const uint8_t*>(device_.pixels);
        return {data, data + size_};
    }

private:
    MemoryDevice device_;
    size_t size_;
};

// The pixels of a bitmap from DICreateHBitmap as top-down 32-bit rows; the
// call then deletes the bitmap.
inline std::vector<uint8_t> TakeBitmapBytes(HBITMAP bitmap) {
    BITMAP shape{};
    std::vector<uint8_t> bytes;
    if (GetObjectW(bitmap, sizeof shape, &shape) != 0) {
        BITMAPINFO info = TopDown32(shape.bmWidth, shape.bmHeight);
        bytes.resize(4u * shape.bmWidth * shape.bmHeight);
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, bitmap, 0, static_cast<UINT>(shape.bmHeight), bytes.data(), &info,
                      DIB_RGB_COLORS) != shape.bmHeight)
            bytes.clear();
        ReleaseDC(nullptr, screen);
    }
    DeleteObject(bitmap);
    return bytes;
}

// What the platform's codecs give for a save in each format (BMP, JPEG, GIF,
// TIFF, PNG, WebP) and for loading that file back. The platform has no WebP
// encoder, so that save fails and leaves no file. Wine's GIF encoder reports
// success for a file that holds a header and no picture, which no decoder
// reads.
struct CodecResult {
    int saved, loaded;
};
constexpr CodecResult kCodecResults[6] = {{1, 1}, {1, 1}, {1, 0}, {1, 1}, {1, 1}, {0, 0}};
