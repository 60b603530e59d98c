// The runners of the effect table, one per request id: each reads its values
// through the slots of its row (Effect.h) and does the work of its kind.
#pragma once

#include "filters/engine/Effect.h"

namespace kelto {

// Whole-image effects (ZoomBlur.cpp, Blur.cpp, DropShadow.cpp).
int ApplyZoomBlur(DibImage* destination, DibImage* source, const FilterRequest* request);
int ApplyMotionBlur(DibImage* destination, DibImage* source, const FilterRequest* request);
int ApplyGaussBlur(DibImage* destination, DibImage* source, const FilterRequest* request);
// The source is checked before the destination, so a source without pixels gives 0 even where a
// destination that is not 32-bit would give 1. Source and destination may be the same image: the
// picture is then copied first, because painting re-creates the destination. The offsets' signs
// decide which layer moves: a 100 x 80 picture with blur 5 and offsets 10 and -4 has half = 2 and
// a canvas of 112 x 86, with the mask at (10, 0) and the picture at (0, 4). A failed allocation is
// caught here and gives 0.
int ApplyDropShadow(DibImage* destination, DibImage* source, const FilterRequest* request);

// Per-pixel effects (PixelRunners.cpp); the ...Into forms are their one-pass
// runners for a separate source.
int RunInvert(DibImage& image, const EffectValues& values);
// The values must already be bound to the effect's own row, as DropShadowParams::FromRequest binds
// them for the shadow; the whole-image runners above take the raw request instead. The source is
// const, so the result goes only to destination.
int RunInvertInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunGrayScale(DibImage& image, const EffectValues& values);
int RunGrayScaleInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunThreshold(DibImage& image, const EffectValues& values);
int RunThresholdInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunFlipVertical(DibImage& image, const EffectValues& values);
int RunFlipVerticalInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunFlipHorizontal(DibImage& image, const EffectValues& values);
int RunFlipHorizontalInto(DibImage& destination, const DibImage& source,
                          const EffectValues& values);
int RunEmboss(DibImage& image, const EffectValues& values);
int RunEmbossInto(DibImage& destination, const DibImage& source, const EffectValues& values);
// No Into form is declared for this one: the single image is both the input and the result.
int RunSplash(DibImage& image, const EffectValues& values);
int RunMosaic(DibImage& image, const EffectValues& values);
int RunMosaicInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunOilPaint(DibImage& image, const EffectValues& values);
// Takes the source as const and answers with a bool, so it can be asked before RunOilPaint changes
// the image. The answer concerns only the source and values passed here.
bool OilPaintFits(const DibImage& source, const EffectValues& values);
int RunAdd3dGrid(DibImage& image, const EffectValues& values);
int RunWhirlPinch(DibImage& image, const EffectValues& values);
int RunGradientRadial(DibImage& image, const EffectValues& values);
int RunGamma(DibImage& image, const EffectValues& values);
int RunGammaInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunRotate90(DibImage& image, const EffectValues& values);
int RunRotate90Into(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunRibbon(DibImage& image, const EffectValues& values);
int RunHalftone(DibImage& image, const EffectValues& values);
int RunBrightness(DibImage& image, const EffectValues& values);
int RunBrightnessInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunContrast(DibImage& image, const EffectValues& values);
int RunContrastInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunColorTone(DibImage& image, const EffectValues& values);
int RunHueSaturation(DibImage& image, const EffectValues& values);
int RunHueSaturationInto(DibImage& destination, const DibImage& source, const EffectValues& values);
int RunHalo(DibImage& image, const EffectValues& values);
// As with OilPaintFits, pass the values meant for RunHalo, or the answer says nothing about that
// run.
bool HaloFits(const DibImage& source, const EffectValues& values);
int RunFixedColorTone(DibImage& image, const EffectValues& values);
int RunBevelFrame(DibImage& image, const EffectValues& values);

// Geometry requests (GeometryRunners.cpp).
int RunResize(DibImage& destination, const DibImage& picture, const EffectValues& values);
// The picture stays const and the result has its own parameter, unlike the single-image runners
// above.
int RunRotate(DibImage& destination, const DibImage& picture, const EffectValues& values);

}  // namespace kelto
