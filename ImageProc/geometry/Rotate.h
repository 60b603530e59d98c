// Rotation of a 32-bit image about its centre by whole degrees, clockwise as
// displayed for a positive angle, into a destination re-created at the size of
// the turned picture's bounding box.
//
// The trigonometry follows single-precision rules: the angle in radians, its
// sine and cosine, the turned corners and the origin of the mapping are floats;
// positions are formed in double from those floats.
#pragma once

#include <cstdint>

#include "image/DibImage.h"

namespace kelto {

// Size of the destination and the mapping from destination pixel (j, i) to
// the source position X = x0 + cos*j + sin*i, Y = y0 - sin*j + cos*i.
struct RotationFrame {
    float sine = 0;
    float cosine = 0;
    int32_t width = 0;
    int32_t height = 0;
    float x0 = 0;
    float y0 = 0;
};

// False when the turned size does not fit an int.
bool MakeRotationFrame(int sourceWidth, int sourceHeight, int angle, RotationFrame* frame);

// Nearest source pixel; positions outside the source give transparent white.
// The source must be 32-bit with its rows in its buffer; destination and
// source may be the same image. 0 with the destination unchanged on refusal or
// when the turned image cannot be allocated.
int RotateNearest(DibImage& destination, const DibImage& source, int angle);

// Bilinear per channel (SampleChannelBilinear); outside gives opaque white.
int RotateSmooth(DibImage& destination, const DibImage& source, int angle);

// Channel (0 blue, 1 green, 2 red, 3 alpha) of a 32-bit source at (x, y); 255
// outside the picture. width and height are the source's.
uint8_t SampleChannelBilinear(const DibImage& source, int width, int height, float x, float y,
                              int channel);

}  // namespace kelto
