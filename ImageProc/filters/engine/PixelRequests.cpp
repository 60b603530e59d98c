/*
 * Turns a request id into a filter pass. FindPixelRequest looks the id up in a constant table, and
 * the caller uses the entry's functions: the optional one judges from the source and the values
 * whether the work fits, the other builds the filter from the values and runs it over the image in
 * place. Filters that can fail are asked after their pass and turn failure into 0; the others go
 * through Run and report 1. The filters live only for the call, so no state passes from one
 * request to the next.
 */
#include "filters/engine/PixelRequests.h"

#include <algorithm>
#include <cstdint>

#include "filters/effects/Geometric.h"
#include "filters/effects/HaloGradient.h"
#include "filters/effects/Neighbourhood.h"
#include "filters/effects/ToneColour.h"
#include "filters/engine/PixelFilterDriver.h"
#include "filters/engine/RequestValues.h"
#include "image/CheckedSize.h"

namespace kelto {
namespace {

namespace rv = request_values;

// Takes a forwarding reference so that entries can pass a temporary filter; inside, the filter has
// a name and binds to the plain reference RunPixelFilterAs wants. The result is 1 even if the
// filter refused the image, so a filter with a Failed method must not be run through here.
template <class Filter>
int Run(DibImage& image, Filter&& filter) {
    RunPixelFilterAs(image, filter);
    return 1;
}

// Brightness and contrast take value + 100, which must not overflow for values
// near the ends of the int range.
int PercentFromBalance(int32_t value) { return ClampToInt(int64_t{value} + 100); }

// Wraps instead of clamping: 300 gives 44 and -1 gives 255.
uint8_t LowByte(int32_t value) { return static_cast<uint8_t>(value & 0xFF); }

// The lookup-table filters change all three colour channels.
constexpr int kAllChannels = 7;

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// PixelRequestEntry. An entry without a second lambda keeps the null default of fits.
constexpr PixelRequestEntry kPixelRequests[] = {
    {300, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelInvert()); }},
    {301, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelGrayscale()); }},
    {302,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image, FCPixelThreshold(r.value[rv::Threshold::level]));
     }},
    {303, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelFlip()); }},
    {304, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelFlipHorz()); }},
    // 305 to 309: neighbourhood and texture filters.
    {305,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image, FCPixelEmboss(r.value[rv::Emboss::depth]));
     }},
    {306,
     [](DibImage& image, const FilterRequest& r) {
         // Held in a named variable, not passed to Run, because Failed can only be asked once the
         // pass is over.
         FCPixelSplash splash(r.value[rv::Splash::spread]);
         RunPixelFilterAs(image, splash);
         return splash.Failed() ? 0 : 1;
     }},
    {307,
     [](DibImage& image, const FilterRequest& r) {
         const int blockSize = r.value[rv::Mosaic::blockSize];
         // A block size of 0 is replaced by 1 before the filter is built; other values pass
         // unchanged.
         FCPixelMosaic mosaic(blockSize == 0 ? 1 : blockSize);
         RunPixelFilterAs(image, mosaic);
         return mosaic.Failed() ? 0 : 1;
     }},
    {308,
     [](DibImage& image, const FilterRequest& r) {
         FCPixelOilPaint oilPaint(r.value[rv::OilPaint::radius]);
         RunPixelFilterAs(image, oilPaint);
         return oilPaint.Failed() ? 0 : 1;
     },
     // The oil paint works on a copy with margins of its radius (at least 1).
     [](const DibImage& source, const FilterRequest& r) {
         // Held in 64 bits so that doubling a large radius cannot overflow. A radius of 5 on a 100
         // by 80 source checks a copy of 110 by 90; a radius of 0 or less still counts as a margin
         // of 1.
         const int64_t margin = std::max(r.value[rv::OilPaint::radius], 1);
         int32_t pitch = 0;
         int64_t bytes = 0;
         // The pitch comes first because the byte count is computed from it. Both numbers are then
         // dropped: only whether they could be computed matters here.
         return ComputePitch(source.Width() + 2 * margin, source.BitCount(), &pitch) &&
                ComputeImageBytes(pitch, source.Height() + 2 * margin, &bytes);
     }},
    {309,
     [](DibImage& image, const FilterRequest& r) {
         const int gridSize = r.value[rv::Grid3D::gridSize], depth = r.value[rv::Grid3D::depth];
         // Raises small values to the least the filter is given: a grid size of 3 and a depth of
         // 1.
         return Run(image, FCPixel3DGrid(gridSize < 3 ? 3 : gridSize, depth < 1 ? 1 : depth));
     }},
    {310,
     [](DibImage& image, const FilterRequest& r) {
         // Whirl arrives in degrees and is turned into radians, so 90 becomes about 1.571; pinch
         // arrives in hundredths, so 50 becomes 0.5.
         return Run(image, FCPixelWhirlPinch(r.value[rv::WhirlPinch::whirl] * 6.283185307179586 / 360,
                                             r.value[rv::WhirlPinch::pinch] / 100.0));
     }},
    {311,
     [](DibImage& image, const FilterRequest&) {
         const RECT whole{0, 0, image.Width(), image.Height()};
         const uint8_t white[4] = {255, 255, 255, 0};
         // Colour bytes run blue, green, red, so 255 in the first place is pure blue.
         const uint8_t blue[4] = {255, 0, 0, 0};
         return Run(image, FCPixelGradientRadial(whole, white, blue, 0));
     }},
    {312,
     [](DibImage& image, const FilterRequest& r) {
         const int gamma = r.value[rv::Gamma::gamma];
         // Returns 1 because 0 is reserved for a filter that could not allocate its result.
         if (gamma <= 0) return 1;  // no filter object: the copy stays
         return Run(image, FCPixelGamma(gamma, kAllChannels));
     }},
    {313, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelRotate90()); }},
    {314,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image,
                    FCPixelRibbon(r.value[rv::Ribbon::swing], r.value[rv::Ribbon::frequency]));
     }},
    {315, [](DibImage& image, const FilterRequest&) { return Run(image, FCPixelHalftoneM3()); }},
    {316,
     [](DibImage& image, const FilterRequest& r) {
         // The request value is centred on 0 and the filter's on 100: 0 becomes 100, 20 becomes
         // 120 and -100 becomes 0.
         return Run(image, FCPixelBrightness(PercentFromBalance(r.value[rv::Brightness::percentage]),
                                             kAllChannels));
     }},
    {317,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image, FCPixelContrast(PercentFromBalance(r.value[rv::Contrast::percentage]),
                                           kAllChannels));
     }},
    {318,
     [](DibImage& image, const FilterRequest& r) {
         // Request values are 32-bit, so each is cut to its low byte, in the blue, green, red
         // order of pixels.
         const uint8_t tone[4] = {LowByte(r.value[rv::ColorTone::blue]),
                                  LowByte(r.value[rv::ColorTone::green]),
                                  LowByte(r.value[rv::ColorTone::red]), 0};
         return Run(image, FCPixelColorTone(tone));
     }},
    {319,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image, FCPixelHueSaturation(r.value[rv::HueSaturation::hue],
                                                r.value[rv::HueSaturation::saturation]));
     }},
    {320,
     [](DibImage& image, const FilterRequest& r) {
         FCPixelCreateHalo halo(r.value[rv::Halo::radius], r.value[rv::Halo::centreLevel],
                                r.value[rv::Halo::edgeLevel]);
         RunPixelFilterAs(image, halo);
         return halo.Failed() ? 0 : 1;
     },
     [](const DibImage&, const FilterRequest& r) {
         // Depends on the radius alone; the size of the source plays no part.
         return FCPixelCreateHalo::MapFits(r.value[rv::Halo::radius]);
     }},
    {321,
     [](DibImage& image, const FilterRequest&) {
         // In pixel order this is blue 0, green 90, red 109: the filter of request 318 with a
         // fixed tone.
         const uint8_t brown[4] = {0, 90, 109, 0};
         return Run(image, FCPixelColorTone(brown));
     }},
    // 322: bevelled frame.
    {322,
     [](DibImage& image, const FilterRequest& r) {
         return Run(image, FCPixelSolidFrame(r.value[rv::SolidFrame::frameWidth],
                                             r.value[rv::SolidFrame::bevelWidth]));
     }},
};

}  // namespace

// The pointer leads into a constant table that lasts as long as the program, so callers may keep
// it and must not free it.
const PixelRequestEntry* FindPixelRequest(int id) {
    for (const PixelRequestEntry& entry : kPixelRequests)
        if (entry.id == id) return &entry;
    // Reached for ids inside the 300 to 499 range too: 323, for example, has no entry.
    return nullptr;
}

}  // namespace kelto
