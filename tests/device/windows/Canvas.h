// The device of the device tests on Windows: a memory device context over a
// 32-bit DIB section. GDI keeps no alpha of its own for what it draws, so
// colours are read back opaque, and the background is opaque too.
#pragma once

#include <windows.h>

#include <cstdint>

#include "../../windows/MemoryDevice.h"

namespace device_test {

constexpr uint32_t kBackground = 0xFF123456u;

struct Canvas {
    MemoryDevice device;
    int width, height;

    Canvas(int w, int h) : device(w, h), width(w), height(h) {
        auto* pixels = static_cast<uint32_t*>(device.pixels);
        for (int i = 0; i < w * h; ++i) pixels[i] = kBackground;
    }
    HDC Device() const { return device.dc; }
    uint32_t At(int x, int y) const {
        GdiFlush();
        return 0xFF000000u | (static_cast<const uint32_t*>(device.pixels)[y * width + x] & 0xFFFFFFu);
    }
    int Width() const { return width; }
    int Height() const { return height; }
};

}  // namespace device_test
