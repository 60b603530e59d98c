// Every effect the dispatcher serves, one row per request id, in ascending id
// order. The catalogue records, the dispatcher and the imageproc tool's labels
// are all made from these rows; an effect is added with a row here and its
// runner (EffectRunners.h).
//
// A slot is {position, name, min, max, listed, default, meaning[, keyword[, kBgrColour]]}:
// the meaning (with the unit) and the colour mark are for people and hosts. The
// catalogue lists the rows marked kListed, in this order, with a descriptor for
// each listed slot at the slot's position; a slot it does not list carries the
// keyword hosts pass it by (the Python package's table is written from these).
#pragma once

#include <array>
#include <cstddef>

#include "filters/effects/EffectRunners.h"
#include "filters/engine/Effect.h"

namespace kelto {

inline constexpr Effect kEffects[] = {
    {1,
     "ZoomBlur",
     kListed,
     WholeImage(ApplyZoomBlur),
     {{0, "Depth", 0, 255, kListed, 24,
       "samples averaged along the ray from the centre, each 1/50 of the distance further out; 0 "
       "leaves the picture"}}},
    {2,
     "MotionBlur",
     kListed,
     WholeImage(ApplyMotionBlur),
     {{0, "Depth", 0, 50, kListed, 24, "length of the smear in pixels (at least 2)"},
      {3, "Direction", 0, 1, kListed, 0, "0 smears towards the right, 1 towards the left"}}},
    {3,
     "GaussBlur",
     kListed,
     WholeImage(ApplyGaussBlur),
     {{0, "Radius", 1, 60, kListed, 8,
       "side of the square window averaged, in pixels (at least 2)"}}},
    {4,
     "DropShadow",
     kIdOnly,
     WholeImage(ApplyDropShadow),
     {{0, "opacity, percent", 0, 100, kIdOnly, 70, "shadow opacity in percent", "Opacity"},
      {3, "colour 0xBBGGRR", 0, 0xFFFFFF, kIdOnly, 0x000000, "shadow colour", "Color",
       kBgrColour},
      {4, "blur window", 0, 180, kIdOnly, 12,
       "side of the shadow's blur window in pixels (below 2 counts as 2)", "Blur"},
      {5, "offset x", -100, 100, kIdOnly, 10, "shadow offset in pixels, positive to the right",
       "OffsetX"},
      {6, "offset y", -100, 100, kIdOnly, 10, "shadow offset in pixels, positive downwards",
       "OffsetY"}}},
    {300, "Invert", kListed, PerPixel(RunInvert).ReadingSource(RunInvertInto), {}},
    {301, "GrayScale", kListed, PerPixel(RunGrayScale).ReadingSource(RunGrayScaleInto), {}},
    {302,
     "Threshold",
     kListed,
     PerPixel(RunThreshold).ReadingSource(RunThresholdInto),
     {{0, "Depth", 0, 255, kListed, 128,
       "grey level (0-255) above which a pixel turns white; at or below it, black"}}},
    {303, "FlipVertical", kListed,
     PerPixel(RunFlipVertical).ReadingSource(RunFlipVerticalInto), {}},
    {304, "FlipHorizontal", kIdOnly,
     PerPixel(RunFlipHorizontal).ReadingSource(RunFlipHorizontalInto), {}},
    {305,
     "Emboss",
     kListed,
     PerPixel(RunEmboss).ReadingSource(RunEmbossInto),
     {{0, "Depth", 1, 20, kListed, 4,
       "strength of the relief: brightness steps are multiplied by it"}}},
    {306,
     "Splash",
     kListed,
     PerPixel(RunSplash),
     {{0, "Depth", 0, 60, kListed, 20,
       "spread in pixels: each pixel is taken from up to half as far away"}}},
    {307,
     "Mosaic",
     kListed,
     PerPixel(RunMosaic).ReadingSource(RunMosaicInto),
     {{0, "Depth", 1, 60, kListed, 12, "side of the square blocks in pixels"}}},
    {308,
     "OilPaint",
     kListed,
     PerPixel(RunOilPaint, OilPaintFits),
     {{0, "Depth", 0, 10, kListed, 5, "radius of the brush in pixels (at least 1)"}}},
    {309,
     "Add3dGrid",
     kListed,
     PerPixel(RunAdd3dGrid),
     {{3, "GridSize", 3, 255, kListed, 32, "side of the grid's cells in pixels"},
      {4, "GridDepth", 1, 255, kListed, 48,
       "how much the cells' edges are lightened and darkened, in levels of 255"}}},
    {310,
     "WhirlPinch",
     kIdOnly,
     PerPixel(RunWhirlPinch),
     {{3, "whirl, degrees", -360, 360, kIdOnly, 120, "whirl angle at the centre in degrees",
       "Whirl"},
      {4, "pinch, hundredths", -100, 100, kIdOnly, 30,
       "pinch in hundredths: positive pulls inwards, negative pushes outwards", "Pinch"}}},
    {311, "GradientRadial", kListed, PerPixel(RunGradientRadial), {}},
    {312,
     "Gamma",
     kListed,
     PerPixel(RunGamma).ReadingSource(RunGammaInto),
     {{0, "Depth", 1, 10, kListed, 2,
       "gamma: 1 keeps the picture, larger brightens the dark tones"}}},
    {313, "Rotate90", kIdOnly, PerPixel(RunRotate90).ReadingSource(RunRotate90Into), {}},
    {314,
     "Ribbon",
     kListed,
     PerPixel(RunRibbon),
     {{3, "swing", 1, 100, kListed, 30,
       "height of the wave in percent of three quarters of the picture's height"},
      {4, "frequency", 1, 255, kListed, 4, "waves across the width, in twentieths"}}},
    {315, "Halftone", kListed, PerPixel(RunHalftone), {}},
    {316,
     "Brightness",
     kListed,
     PerPixel(RunBrightness).ReadingSource(RunBrightnessInto),
     {{3, "brightness", -100, 100, kListed, 40,
       "change in percent: each channel becomes (100 + value) percent of itself"}}},
    {317,
     "Contrast",
     kListed,
     PerPixel(RunContrast).ReadingSource(RunContrastInto),
     {{3, "balance", -100, 100, kListed, 50,
       "change of contrast in percent around the middle grey: 0 keeps it, -100 makes it all "
       "grey"}}},
    {318,
     "ColorTone",
     kListed,
     PerPixel(RunColorTone),
     {{3, "R_Value", 0, 255, kListed, 230, "red of the tone colour, 0-255"},
      {4, "G_Value", 0, 255, kListed, 160, "green of the tone colour, 0-255"},
      {5, "B_Value", 0, 255, kListed, 60, "blue of the tone colour, 0-255"}}},
    {319,
     "HueSaturation",
     kListed,
     PerPixel(RunHueSaturation).ReadingSource(RunHueSaturationInto),
     {{3, "Hue", -180, 180, kListed, 120,
       "factor on each pixel's hue in percent, not an offset: 100 keeps it, 0 (or less) makes "
       "every hue red"},
      {4, "Saturation", -100, 100, kListed, 30,
       "factor on each pixel's saturation in percent, not an offset: 100 keeps it, 0 (or less) "
       "makes it grey"}}},
    {320,
     "Halo",
     kIdOnly,
     PerPixel(RunHalo, HaloFits),
     {{0, "radius", 1, 1000, kIdOnly, 100,
       "radius in pixels; the result is a square of 2 x (radius + 1) + 1 pixels", "Radius"},
      {3, "centre level", 0, 255, kIdOnly, 255, "grey level at the centre", "CentreLevel"},
      {4, "edge level", 0, 255, kIdOnly, 0, "grey level at the radius and beyond",
       "EdgeLevel"}}},
    {321, "FixedColorTone", kIdOnly, PerPixel(RunFixedColorTone), {}},
    {322,
     "BevelFrame",
     kIdOnly,
     PerPixel(RunBevelFrame),
     {{3, "frame width", 0, 100, kIdOnly, 24, "width of the frame in pixels", "FrameWidth"},
      {4, "bevel width", 0, 100, kIdOnly, 8, "width of each bevel in pixels", "BevelWidth"}}},
    {500,
     "Resize",
     kIdOnly,
     Geometry(RunResize),
     {{2, "mode: 0/2 bilinear, 1 nearest, 3 bicubic", 0, 3, kIdOnly, 3,
       "resampling: 0 or 2 bilinear, 1 nearest, 3 bicubic", "Mode"},
      {3, "width", 1, 10000, kIdOnly, 320, "width of the result in pixels", "Width"},
      {4, "height", 1, 10000, kIdOnly, 240, "height of the result in pixels", "Height"}}},
    {501,
     "Rotate",
     kIdOnly,
     Geometry(RunRotate),
     {{1, "angle, degrees", -360, 360, kIdOnly, 30, "angle in whole degrees, clockwise",
       "Angle"},
      {2, "smooth when not 0", 0, 1, kIdOnly, 1,
       "0 takes the nearest pixels, any other value interpolates", "Smooth"}}},
};

constexpr std::size_t kEffectCount = sizeof kEffects / sizeof kEffects[0];

// Ids 300 to 499 are per-pixel requests; those without a row have no filter,
// and their result is a plain copy of the source.
constexpr bool IsPixelRequestId(int32_t id) { return id >= 300 && id <= 499; }

// Rows are found by index: the instrumented builds do not take comparisons of
// addresses as constant.
constexpr std::size_t IndexOfEffect(int32_t id) {
    for (std::size_t i = 0; i < kEffectCount; ++i)
        if (kEffects[i].id == id) return i;
    return kEffectCount;
}

// The row of id, or null.
constexpr const Effect* FindEffect(int32_t id) {
    const std::size_t i = IndexOfEffect(id);
    return i < kEffectCount ? &kEffects[i] : nullptr;
}

// The row of an id that has one, for the runners that are also entries of
// their own; an id without a row does not compile.
constexpr const Effect& EffectWithId(int32_t id) {
    const std::size_t i = IndexOfEffect(id);
    if (i == kEffectCount) throw "no effect has this id";
    return kEffects[i];
}

namespace detail {

constexpr bool RowsAreSound() {
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const Effect& e = kEffects[i];
        if (i > 0 && kEffects[i - 1].id >= e.id) return false;  // ascending, unique
        const bool perPixel = e.run.kind == EffectKind::PerPixel;
        if (perPixel != IsPixelRequestId(e.id)) return false;
        bool unused = false;  // slots are used from the first on
        for (int s = 0; s < kRequestValueCount; ++s) {
            const ValueSlot& slot = e.slots[s];
            if (slot.position == kNoValue) {
                unused = true;
                continue;
            }
            if (unused || slot.position < 0 || slot.position >= kRequestValueCount) return false;
            if (slot.listed && !e.listed) return false;
            // an unlisted value has a keyword, a listed one its catalogue name
            if ((slot.keyword[0] == '\0') != slot.listed) return false;
            if (slot.min > slot.max) return false;
            for (int t = 0; t < s; ++t)
                if (e.slots[t].position == slot.position) return false;
        }
    }
    return true;
}

}  // namespace detail

static_assert(detail::RowsAreSound(),
              "rows in ascending id order, per-pixel exactly for ids 300 to 499, each slot at "
              "its own position, listed slots only in listed rows, a keyword for each unlisted "
              "slot");

// The rows without their runners, for a host built from this source (the
// imageproc tool) that wants the names and values: made at compile time, so
// reading it links nothing of the library.
struct EffectInfo {
    int32_t id = 0;
    const char* name = "";
    bool listed = false;
    EffectKind kind = EffectKind::PerPixel;
    ValueSlot slots[kRequestValueCount];
};

constexpr std::array<EffectInfo, kEffectCount> DescribeEffects() {
    std::array<EffectInfo, kEffectCount> infos{};
    for (std::size_t i = 0; i < kEffectCount; ++i) {
        const Effect& e = kEffects[i];
        infos[i].id = e.id;
        infos[i].name = e.name;
        infos[i].listed = e.listed;
        infos[i].kind = e.run.kind;
        for (int s = 0; s < kRequestValueCount; ++s) infos[i].slots[s] = e.slots[s];
    }
    return infos;
}

inline constexpr std::array<EffectInfo, kEffectCount> kEffectInfos = DescribeEffects();

}  // namespace kelto
