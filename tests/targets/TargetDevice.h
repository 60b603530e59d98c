// What each target's device is, for the battery: a device of its own kind is
// made, drawn on through the public entries and read back as colours, so that
// one battery compares device output across targets.
#pragma once

#include <cstdint>
#include <vector>

#include "Kelto_ImageProc.h"

// The colour every device pixel has before a draw, 0xRRGGBB.
constexpr uint32_t kDeviceBackground = 0x123456u;

struct DeviceResult {
    int64_t result = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB, rows from the top
};

// DIBltDraw onto a device of width x height pixels, every pixel first
// kDeviceBackground: its result and the device's pixels after it.
DeviceResult DrawOnDevice(DibImage* image, int width, int height, int xDest, int yDest,
                          int drawWidth, int drawHeight, int xSrc, int ySrc);

// Whether DICreateHBitmap made a bitmap, and its pixels.
DeviceResult DeviceBitmap(DibImage* image);
