// The hue and saturation kernel over lanes of doubles as wide as one register
// of the level this source is compiled for (HueSaturationRows.h). Include only
// from a kernel source of that level: everything here has internal linkage.
#pragma once

#include "filters/effects/HueSaturationRows.h"

namespace kelto {
namespace {

// As many lanes as one register of the level compiled for holds.
#if defined(__AVX__)
constexpr int kLanes = 4;
#else
constexpr int kLanes = 2;
#endif
typedef double Doubles __attribute__((vector_size(kLanes * sizeof(double))));
typedef int64_t Mask __attribute__((vector_size(kLanes * sizeof(double))));
typedef int32_t Ints __attribute__((vector_size(kLanes * sizeof(int32_t))));

Doubles Splat(double v) { return Doubles{} + v; }

// a where the mask is set, else b.
Doubles Select(Mask m, Doubles a, Doubles b) { return m ? a : b; }

// fmax and fmin of channel values, which are never NaN; where they are equal
// either is the answer.
Doubles Max(Doubles a, Doubles b) { return Select(a > b, a, b); }
Doubles Min(Doubles a, Doubles b) { return Select(a < b, a, b); }

Doubles HueToChannel(Doubles m1, Doubles m2, Doubles h) {
    h = Select(h < 0.0, h + 1.0, h);
    h = Select(h > 1.0, h - 1.0, h);
    const Doubles rising = m1 + (m2 - m1) * h * 6.0;
    const Doubles falling = m1 + (m2 - m1) * (0.6666666666666666 - h) * 6.0;
    return Select(6.0 * h < 1.0, rising,
                  Select(2.0 * h < 1.0, m2, Select(3.0 * h < 2.0, falling, m1)));
}

// Clamped to 0 .. 255 (NaN to 0), then truncated.
Ints ToBytes(Doubles v) {
    v = Select(v > 0.0, v, Splat(0.0));
    v = Select(v >= 255.0, Splat(255.0), v);
    return __builtin_convertvector(v, Ints);
}

// The pixels from p on, step bytes apart.
void ScaleLanes(uint8_t* p, int step, const HueSaturationScale& scale) {
    Ints blueBytes, greenBytes, redBytes;
    for (int i = 0; i < kLanes; ++i) {
        blueBytes[i] = p[i * step];
        greenBytes[i] = p[i * step + 1];
        redBytes[i] = p[i * step + 2];
    }
    const Doubles r = __builtin_convertvector(redBytes, Doubles) / 255.0;
    const Doubles gr = __builtin_convertvector(greenBytes, Doubles) / 255.0;
    const Doubles b = __builtin_convertvector(blueBytes, Doubles) / 255.0;
    const Doubles mx = Max(r, Max(gr, b));
    const Doubles mn = Min(r, Min(gr, b));
    const Doubles lightness = (mx + mn) * 0.5;
    const Mask grey = mx == mn;
    const Doubles d = mx - mn;
    Doubles saturation = Select(lightness < 0.5, d / (mx + mn), d / (2.0 - mx - mn));
    // The plain code's first matching case: red, then green, then blue.
    const Doubles offset = Select(r == mx, Splat(0.0), Select(gr == mx, Splat(2.0), Splat(4.0)));
    const Doubles numerator = Select(r == mx, gr - b, Select(gr == mx, b - r, r - gr));
    Doubles hue = Select(r == mx, numerator / d, offset + numerator / d);
    hue /= 6.0;
    hue = Select(hue < 0.0, hue + 1.0, hue);
    hue = Select(grey, Splat(0.0), hue);
    saturation = Select(grey, Splat(0.0), saturation);

    if (scale.huePercent != 100) hue = static_cast<double>(scale.huePercent) * hue / 100.0;
    if (scale.saturationPercent != 100)
        saturation = static_cast<double>(scale.saturationPercent) * saturation / 100.0;

    const Doubles m2 = Select(lightness <= 0.5, lightness * (1.0 + saturation),
                              lightness + saturation - lightness * saturation);
    const Doubles m1 = 2.0 * lightness - m2;
    const Mask flat = saturation == 0.0;
    const Doubles red = Select(flat, lightness, HueToChannel(m1, m2, hue + 0.3333333333333333));
    const Doubles green = Select(flat, lightness, HueToChannel(m1, m2, hue));
    const Doubles blue = Select(flat, lightness, HueToChannel(m1, m2, hue - 0.3333333333333333));
    const Ints outBlue = ToBytes(blue * 255.0);
    const Ints outGreen = ToBytes(green * 255.0);
    const Ints outRed = ToBytes(red * 255.0);
    for (int i = 0; i < kLanes; ++i) {
        p[i * step] = static_cast<uint8_t>(outBlue[i]);
        p[i * step + 1] = static_cast<uint8_t>(outGreen[i]);
        p[i * step + 2] = static_cast<uint8_t>(outRed[i]);
    }
}

void ScaleRowInLanes(uint8_t* row, int count, int step, const HueSaturationScale& scale) {
    int done = 0;
    for (; done + kLanes <= count; done += kLanes, row += kLanes * step)
        ScaleLanes(row, step, scale);
    for (; done < count; ++done, row += step) hue_rows::ScalePixel(row, scale);
}

}  // namespace
}  // namespace kelto
