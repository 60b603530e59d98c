#include "filters/effects/HaloGradient.h"

#include "image/CheckedSize.h"

namespace kelto {
namespace {

double HaloRadius(int radiusValue) {
    return static_cast<double>(radiusValue > 1 ? radiusValue : 1) + 1;
}

// The centre column and row: R truncated. R reaches 2^31 for the largest
// radius value, beyond int; such a map is never made, so the centre is only
// kept in range.
int32_t HaloCentre(double radius) {
    return radius < 2147483647.0 ? static_cast<int32_t>(radius) : INT32_MAX;
}

// 2R + 1 exceeds the int range for the largest radii; such a map (and any
// whose bytes exceed the pixel limit) cannot be made: 0.
int HaloSide(double radius) {
    const double side = 2 * radius + 1;
    int32_t pitch = 0;
    int64_t bytes = 0;
    if (!(side <= INT32_MAX) || !ComputePitch(static_cast<int64_t>(side), 8, &pitch) ||
        !ComputeImageBytes(pitch, static_cast<int64_t>(side), &bytes))
        return 0;
    return static_cast<int>(side);
}

}  // namespace

FCPixelCreateHalo::FCPixelCreateHalo(int radiusValue, int centre, int edge)
    : radius(HaloRadius(radiusValue)),
      centreLevel(centre),
      edgeLevel(edge),
      centreX(HaloCentre(radius)),
      centreY(HaloCentre(radius)) {}

// The map replaces the picture, so it is measured against no picture at all:
// a side of at most 4096 pixels.
bool FCPixelCreateHalo::MapFits(int radiusValue) {
    const int side = HaloSide(HaloRadius(radiusValue));
    return side != 0 && GrowthFits(0, 0, side, side);
}

void FCPixelCreateHalo::BeginPass(DibImage& image, RECT& pass) {
    pass = RECT{0, 0, 0, 0};
    const int side = HaloSide(radius);
    if (side == 0 || !image.SetContent(side, side, 8)) {
        failed_ = true;
        return;
    }
    pass = RECT{0, 0, image.Width(), image.Height()};
}

FCPixelGradientRadial::FCPixelGradientRadial(const RECT& rect, const uint8_t start[4],
                                             const uint8_t end[4], int mode)
    : FCPixelGradientBase(start, end, mode),
      centreX((static_cast<double>(rect.left) + rect.right) * 0.5),
      centreY((static_cast<double>(rect.top) + rect.bottom) * 0.5),
      radiusX((static_cast<double>(rect.right) - rect.left) * 0.5),
      radiusY((static_cast<double>(rect.bottom) - rect.top) * 0.5) {}

}  // namespace kelto
