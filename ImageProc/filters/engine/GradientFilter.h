// Base of the gradient fills: each pixel's blue, green and red are interpolated
// between two colours by a position that the subclass computes.
#pragma once

#include <cmath>
#include <cstdint>

#include "filters/engine/PixelFilter.h"

namespace kelto {

class FCPixelGradientBase : public FCSinglePixelProcessBase {
public:
    // Colours are 4 bytes in memory order: blue, green, red, alpha.
    // Repeat mode: 0 clamp, 1 repeat, 2 mirror, any other leaves the position.
    FCPixelGradientBase(const uint8_t startColour[4], const uint8_t endColour[4], int repeatMode);

    void ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) override {
        PaintPixel(pixel, GradientPosition(x, y));
    }
    // 0 at the start colour, 1 at the end colour.
    virtual double GradientPosition(int x, int y) = 0;

    // Writes the first three bytes of the colour at gradient position t.
    void PaintPixel(uint8_t* pixel, double t) const {
        t = RepeatPosition(t);
        for (int i = 0; i < 3; ++i) {
            const double v = t * (endColour[i] - startColour[i]) + startColour[i];
            pixel[i] = TruncateToByte(v);
        }
    }

    uint8_t startColour[4];
    uint8_t endColour[4];
    int repeatMode;

private:
    double RepeatPosition(double t) const;
    // trunc(v), low 8 bits; positions far outside 0..1 (modes other than
    // clamp) must not make the conversion undefined, so values beyond 64 bits
    // (and NaN) give 0.
    static uint8_t TruncateToByte(double v) {
        if (!(v > -9.2e18 && v < 9.2e18)) return 0;
        return static_cast<uint8_t>(static_cast<int64_t>(v));
    }
};

}  // namespace kelto
