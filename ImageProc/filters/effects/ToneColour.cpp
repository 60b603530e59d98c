/*
 * Recolours pixels by three routes. Brightness, contrast, gamma and the colour tone precompute
 * 256-entry tables, so their cost per pixel is a lookup. Invert and grey send whole 32-bit rows
 * through a kernel set, whose plain loops here define the bytes the wider kernels must reproduce.
 * Hue and saturation scaling takes each pixel through RgbToHls and back through HlsToRgb, the pair
 * that also builds the tone tables.
 */
#include "filters/effects/ToneColour.h"

#include <cmath>
#include <cstring>

#include "filters/effects/GreyRows.h"
#include "filters/effects/HueSaturationRows.h"
#include "filters/effects/InvertRows.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

// Clamps to 0 .. 255 before converting, so no value (NaN included) makes the
// conversion undefined; within the range this is truncation toward zero.
uint8_t TruncateClampToByte(double v) {
    // Negated because comparisons with NaN are false: NaN ends here as 0.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint8_t>(v);
}

}  // namespace

Hls RgbToHls(uint8_t blue, uint8_t green, uint8_t red) {
    const double r = red / 255.0, gr = green / 255.0, b = blue / 255.0;
    const double mx = std::fmax(r, std::fmax(gr, b));
    const double mn = std::fmin(r, std::fmin(gr, b));
    Hls hls{0.0, (mx + mn) * 0.5, 0.0};
    // Greys leave with hue and saturation 0; going on would divide by a zero d.
    if (mx == mn) return hls;
    const double d = mx - mn;
    hls.saturation = hls.lightness < 0.5 ? d / (mx + mn) : d / (2.0 - mx - mn);
    double hue;
    if (r == mx) {
        hue = (gr - b) / d;
    } else if (gr == mx) {
        hue = 2.0 + (b - r) / d;
    } else {
        hue = 4.0 + (r - gr) / d;
    }
    hue /= 6.0;
    // Red at the maximum with more blue than green gives a negative hue: magenta (255, 0, 255)
    // yields -1/6, stored as 5/6.
    if (hue < 0.0) hue += 1.0;
    hls.hue = hue;
    return hls;
}

// Adds or removes one turn at most, enough for h in -1 .. 2. The channel then climbs from m1 to m2
// over the first sixth, holds m2 up to a half, falls back by two thirds and rests at m1.
double HueToChannel(double m1, double m2, double h) {
    if (h < 0.0) h += 1.0;
    if (h > 1.0) h -= 1.0;
    if (6.0 * h < 1.0) return m1 + (m2 - m1) * h * 6.0;
    if (2.0 * h < 1.0) return m2;
    if (3.0 * h < 2.0) return m1 + (m2 - m1) * (0.6666666666666666 - h) * 6.0;
    return m1;
}

void HlsToRgb(double hue, double lightness, double saturation, uint8_t bgr[3]) {
    double red, green, blue;
    if (saturation == 0.0) {
        red = green = blue = lightness;
    } else {
        // m1 and m2 are the lowest and highest channel, with lightness midway. Lightness 0.5 at
        // saturation 1 gives 0 and 1, so hue 0 comes out as pure red.
        const double m2 = lightness <= 0.5 ? lightness * (1.0 + saturation)
                                           : lightness + saturation - lightness * saturation;
        const double m1 = 2.0 * lightness - m2;
        red = HueToChannel(m1, m2, hue + 0.3333333333333333);
        green = HueToChannel(m1, m2, hue);
        blue = HueToChannel(m1, m2, hue - 0.3333333333333333);
    }
    // Saturation scaled beyond 1 can push channels outside 0 .. 1; the clamp absorbs that.
    bgr[0] = TruncateClampToByte(blue * 255.0);
    bgr[1] = TruncateClampToByte(green * 255.0);
    bgr[2] = TruncateClampToByte(red * 255.0);
}

void FCPixelBrightness::BuildTable() {
    // The product stays in 64 bits for any percentage a request can carry.
    for (int i = 0; i < 256; ++i) {
        // At 150 percent, 100 becomes 150 and 200 becomes 300, capped at 255. The constructor bars
        // negative percentages, so no lower clamp is needed.
        const int64_t v = int64_t{i} * percent / 100;
        table[i] = static_cast<int32_t>(v < 255 ? v : 255);
    }
}

void FCPixelContrast::BuildTable() {
    for (int i = 0; i < 256; ++i) {
        // Stretches the distance from 128: at 200 percent, 100 becomes 72 and 28 becomes -72,
        // clamped to 0. Division truncates toward zero, so both sides of 128 round alike.
        const int64_t t = 128 + (int64_t{i - 128} * percent) / 100;
        table[i] = static_cast<int32_t>(t < 0 ? 0 : (t > 255 ? 255 : t));
    }
}

// The normaliser is computed from exponent, so exponent must stay declared first. It scales the
// curve to keep 255 at the top: gamma 2 takes 64 to 8 / 0.0626, stored as 127.
FCPixelGamma::FCPixelGamma(double gamma, int channelFlags)
    : FCPixelLUTRoutine(channelFlags),
      exponent(1.0 / gamma),
      normaliser(std::pow(255.0, exponent) / 255.0) {}

void FCPixelGamma::BuildTable() {
    for (int i = 0; i < 256; ++i)
        table[i] = TruncateClampToByte(std::pow(static_cast<double>(i), exponent) / normaliser);
}

FCPixelColorTone::FCPixelColorTone(const uint8_t toneColour[4]) {
    const Hls tone = RgbToHls(toneColour[0], toneColour[1], toneColour[2]);
    for (int i = 0; i < 256; ++i) {
        uint8_t bgr[3];
        // Only the tone's hue and saturation count; lightness comes from the grey level i.
        HlsToRgb(tone.hue, i / 255.0, tone.saturation, bgr);
        // Multiplying by i again darkens the midtones: a grey tone gives about 64 at level 128.
        redTable[i] = static_cast<int32_t>(bgr[2] / 255.0 * i);
        greenTable[i] = static_cast<int32_t>(bgr[1] / 255.0 * i);
        blueTable[i] = static_cast<int32_t>(bgr[0] / 255.0 * i);
    }
}

void invert_rows::InvertPlain(uint8_t* out, const uint8_t* in, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t w;
        std::memcpy(&w, in + 4 * i, 4);
        // Alpha is the top byte of the little-endian word, so the mask leaves it alone.
        w ^= 0x00FFFFFFu;
        std::memcpy(out + 4 * i, &w, 4);
    }
}

void grey_rows::GreyPlain(uint8_t* out, const uint8_t* in, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        uint32_t w;
        std::memcpy(&w, in + 4 * i, 4);
        w = detail::WithGrey(w, detail::GreyOfWord(w));
        std::memcpy(out + 4 * i, &w, 4);
    }
}

namespace {

// The result of Get is called without a null check, so the plain entry must stay.
const KernelSet<invert_rows::InvertFn> kInvertKernels{
    invert_rows::InvertPlain, KELTO_SSE2_KERNEL(invert_rows::InvertSse2),
    KELTO_AVX2_KERNEL(invert_rows::InvertAvx2), KELTO_AVX512_KERNEL(invert_rows::InvertAvx512)};

const KernelSet<grey_rows::GreyFn> kGreyKernels{grey_rows::GreyPlain,
                                                KELTO_SSE2_KERNEL(grey_rows::GreySse2),
                                                KELTO_AVX2_KERNEL(grey_rows::GreyAvx2),
                                                KELTO_AVX512_KERNEL(grey_rows::GreyAvx512)};

}  // namespace

void InvertWords(uint8_t* out, const uint8_t* in, size_t count) {
    kInvertKernels.Get()(out, in, count);
}

void GreyWords(uint8_t* out, const uint8_t* in, size_t count) {
    kGreyKernels.Get()(out, in, count);
}

void hue_rows::ScalePixel(uint8_t* p, const HueSaturationScale& scale) {
    Hls hls = RgbToHls(p[0], p[1], p[2]);
    // Skipping 100 avoids rounding from a needless multiply and divide.
    if (scale.huePercent != 100) hls.hue = scale.huePercent * hls.hue / 100.0;
    if (scale.saturationPercent != 100)
        hls.saturation = scale.saturationPercent * hls.saturation / 100.0;
    HlsToRgb(hls.hue, hls.lightness, hls.saturation, p);
}

void hue_rows::ScalePlain(uint8_t* row, int count, int step, const HueSaturationScale& scale) {
    for (int i = 0; i < count; ++i, row += step) ScalePixel(row, scale);
}

namespace {

const KernelSet<hue_rows::ScaleFn> kHueSaturationKernels{
    hue_rows::ScalePlain, KELTO_SSE2_KERNEL(hue_rows::ScaleSse2),
    KELTO_AVX2_KERNEL(hue_rows::ScaleAvx2)};

}  // namespace

void FCPixelHueSaturation::ApplyToPixel(DibImage&, int, int, uint8_t* p) {
    hue_rows::ScalePixel(p, HueSaturationScale{huePercent, saturationPercent});
}

void FCPixelHueSaturation::ApplyToRow(DibImage&, int, int left, int right, uint8_t* row,
                                      int step) {
    kHueSaturationKernels.Get()(row, right - left, step,
                                HueSaturationScale{huePercent, saturationPercent});
}

}  // namespace kelto
