// The per-pixel effects: each runner builds its filter from the request values
// and runs one pass over the image, which already is the copy of the source.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "filters/effects/EffectRunners.h"
#include "filters/effects/Geometric.h"
#include "filters/effects/HaloGradient.h"
#include "filters/effects/Neighbourhood.h"
#include "filters/effects/ToneColour.h"
#include "filters/engine/PixelFilterDriver.h"
#include "image/CheckedSize.h"

namespace kelto {
namespace {

template <class Filter>
int Run(DibImage& image, Filter&& filter) {
    RunPixelFilterAs(image, filter);
    return 1;
}

// The one-pass form of a row-local filter (RunRowFilterInto).
template <class Filter>
int RunInto(DibImage& destination, const DibImage& source, Filter&& filter) {
    RunRowFilterInto(destination, source, filter);
    return 1;
}

// A table filter from a separate source: 32-bit rows lie end to end without
// padding, so the whole buffer is mapped word by word in one pass.
template <class Filter>
int RunTableInto(DibImage& destination, const DibImage& source, Filter&& filter) {
    if (source.BitCount() != 32) return RunInto(destination, source, filter);
    RECT whole{0, 0, destination.Width(), destination.Height()};
    filter.BeginPass(destination, whole);
    filter.ApplyToWords(destination.Bits(), source.Bits(), destination.DataSize() / 4);
    return 1;
}

// The rows of the source as they are, for requests whose filter changes nothing.
int CopyInto(DibImage& destination, const DibImage& source) {
    std::memcpy(destination.Bits(), source.Bits(), destination.DataSize());
    return 1;
}

// For the filters that report a working copy they could not make.
template <class Filter>
int RunReportingFailure(DibImage& image, Filter&& filter) {
    RunPixelFilterAs(image, filter);
    return filter.Failed() ? 0 : 1;
}

// Brightness and contrast take value + 100, which must not overflow for values
// near the ends of the int range.
int PercentFromBalance(int32_t value) { return ClampToInt(int64_t{value} + 100); }

uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The lookup-table filters change all three colour channels.
constexpr int kAllChannels = 7;

}  // namespace

int RunInvert(DibImage& image, const EffectValues&) { return Run(image, FCPixelInvert()); }
// 32-bit rows lie end to end without padding: the whole buffer is read and
// written once, word by word (here and for the grey levels).
int RunInvertInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    if (source.BitCount() != 32) return RunInto(destination, source, FCPixelInvert());
    static_cast<void>(values);
    InvertWords(destination.Bits(), source.Bits(), destination.DataSize() / 4);
    return 1;
}

int RunGrayScale(DibImage& image, const EffectValues&) { return Run(image, FCPixelGrayscale()); }
int RunGrayScaleInto(DibImage& destination, const DibImage& source, const EffectValues&) {
    if (source.BitCount() != 32) return RunInto(destination, source, FCPixelGrayscale());
    GreyWords(destination.Bits(), source.Bits(), destination.DataSize() / 4);
    return 1;
}

// Values: level.
int RunThreshold(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelThreshold(values[0]));
}
int RunThresholdInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    return RunInto(destination, source, FCPixelThreshold(values[0]));
}

int RunFlipVertical(DibImage& image, const EffectValues&) { return Run(image, FCPixelFlip()); }
int RunFlipVerticalInto(DibImage& destination, const DibImage& source, const EffectValues&) {
    FlipVerticalInto(destination, source);
    return 1;
}

int RunFlipHorizontal(DibImage& image, const EffectValues&) {
    return Run(image, FCPixelFlipHorz());
}
int RunFlipHorizontalInto(DibImage& destination, const DibImage& source, const EffectValues&) {
    FlipHorizontalInto(destination, source);
    return 1;
}

// Values: depth.
int RunEmboss(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelEmboss(values[0]));
}
int RunEmbossInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    if (source.BitCount() != 32) return RunInto(destination, source, FCPixelEmboss(values[0]));
    EmbossInto(destination, source, values[0]);
    return 1;
}

// Values: spread.
int RunSplash(DibImage& image, const EffectValues& values) {
    return RunReportingFailure(image, FCPixelSplash(values[0]));
}

// Values: block size, 0 meaning 1. A picture whose rows can be addressed is
// its own source: each band of blocks is read before it is written, so no
// copy is needed.
int RunMosaic(DibImage& image, const EffectValues& values) {
    const int blockSize = values[0];
    FCPixelMosaic mosaic(blockSize == 0 ? 1 : blockSize);
    if (!mosaic.AcceptsImage(image)) return 1;
    if (!image.HasPixels()) return RunReportingFailure(image, mosaic);
    MosaicInto(image, image, mosaic.blockSize);
    return 1;
}
// The blocks are read from the source and cover every pixel; a picture the
// mosaic refuses is copied.
int RunMosaicInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    const int blockSize = values[0];
    FCPixelMosaic mosaic(blockSize == 0 ? 1 : blockSize);
    if (!mosaic.AcceptsImage(source)) return CopyInto(destination, source);
    MosaicInto(destination, source, mosaic.blockSize);
    return 1;
}

// Values: radius.
int RunOilPaint(DibImage& image, const EffectValues& values) {
    return RunReportingFailure(image, FCPixelOilPaint(values[0]));
}

// The oil paint works on a copy with margins of its radius (at least 1).
bool OilPaintFits(const DibImage& source, const EffectValues& values) {
    return FCPixelOilPaint::WorkFits(source.Width(), source.Height(), source.BitCount(), values[0]);
}

// Values: grid size (at least 3), depth (at least 1).
int RunAdd3dGrid(DibImage& image, const EffectValues& values) {
    const int gridSize = values[0], depth = values[1];
    return Run(image, FCPixel3DGrid(gridSize < 3 ? 3 : gridSize, depth < 1 ? 1 : depth));
}

// Values: whirl in degrees, pinch in hundredths.
int RunWhirlPinch(DibImage& image, const EffectValues& values) {
    return Run(image,
               FCPixelWhirlPinch(values[0] * 6.283185307179586 / 360, values[1] / 100.0));
}

int RunGradientRadial(DibImage& image, const EffectValues&) {
    const RECT whole{0, 0, image.Width(), image.Height()};
    const uint8_t white[4] = {255, 255, 255, 0};
    const uint8_t blue[4] = {255, 0, 0, 0};
    return Run(image, FCPixelGradientRadial(whole, white, blue, 0));
}

// Values: gamma; 0 and below have no filter, and the copy stays.
int RunGamma(DibImage& image, const EffectValues& values) {
    const int gamma = values[0];
    if (gamma <= 0) return 1;
    return Run(image, FCPixelGamma(gamma, kAllChannels));
}
int RunGammaInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    const int gamma = values[0];
    if (gamma <= 0) return CopyInto(destination, source);
    return RunTableInto(destination, source, FCPixelGamma(gamma, kAllChannels));
}

int RunRotate90(DibImage& image, const EffectValues&) { return Run(image, FCPixelRotate90()); }
int RunRotate90Into(DibImage& destination, const DibImage& source, const EffectValues&) {
    Rotate90Into(destination, source);
    return 1;
}

// Values: swing, frequency.
int RunRibbon(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelRibbon(values[0], values[1]));
}

int RunHalftone(DibImage& image, const EffectValues&) { return Run(image, FCPixelHalftoneM3()); }

// Values: balance, -100 .. 100 around the unchanged picture.
int RunBrightness(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelBrightness(PercentFromBalance(values[0]), kAllChannels));
}
int RunBrightnessInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    return RunTableInto(destination, source,
                        FCPixelBrightness(PercentFromBalance(values[0]), kAllChannels));
}

// Values: balance, as for the brightness.
int RunContrast(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelContrast(PercentFromBalance(values[0]), kAllChannels));
}
int RunContrastInto(DibImage& destination, const DibImage& source, const EffectValues& values) {
    return RunTableInto(destination, source,
                        FCPixelContrast(PercentFromBalance(values[0]), kAllChannels));
}

// Values: red, green, blue; the low byte of each.
int RunColorTone(DibImage& image, const EffectValues& values) {
    const uint8_t tone[4] = {LowByte(values[2]), LowByte(values[1]), LowByte(values[0]), 0};
    return Run(image, FCPixelColorTone(tone));
}

// Values: hue and saturation percentages.
int RunHueSaturation(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelHueSaturation(values[0], values[1]));
}
int RunHueSaturationInto(DibImage& destination, const DibImage& source,
                         const EffectValues& values) {
    return RunInto(destination, source, FCPixelHueSaturation(values[0], values[1]));
}

// Values: radius, centre level, edge level.
int RunHalo(DibImage& image, const EffectValues& values) {
    return RunReportingFailure(image, FCPixelCreateHalo(values[0], values[1], values[2]));
}

bool HaloFits(const DibImage&, const EffectValues& values) {
    return FCPixelCreateHalo::MapFits(values[0]);
}

int RunFixedColorTone(DibImage& image, const EffectValues&) {
    const uint8_t brown[4] = {0, 90, 109, 0};
    return Run(image, FCPixelColorTone(brown));
}

// Values: frame width, bevel width.
int RunBevelFrame(DibImage& image, const EffectValues& values) {
    return Run(image, FCPixelSolidFrame(values[0], values[1]));
}

}  // namespace kelto
