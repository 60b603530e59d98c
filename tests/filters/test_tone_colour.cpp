// Tone and colour filters: the worked numbers, and the vectorised row kernels
// against plain loops written from the formulas on random pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "FilterTestImages.h"
#include "filters/effects/ToneColour.h"
#include "filters/engine/PixelFilterDriver.h"

using namespace kelto;

namespace {

// Checks the tone and colour filters in two ways: single pixels and lookup tables against numbers
// worked out by hand, and whole random pictures against plain loops that apply the same formulas.
// The grey level here is shared by the loops for greyscale, threshold and halftone; it sums the
// weighted bytes first and divides once, so white gives exactly 255. Small helpers run a filter
// over one pixel, return its table after a pass, or compare a filtered picture with its reference.
// The last test runs equal filters through both drivers and expects the same pictures. Comparisons
// are exact, so the cutting of fractions is part of what is tested.
int Grey(const uint8_t* p) { return (11 * p[0] + 59 * p[1] + 30 * p[2]) / 100; }

// Runs filter over one pixel of a 1 x 1 image of the given depth.
template <class Filter>
Bgra OnePixel(Filter& filter, Bgra in, int bits = 32, int x = 0, int y = 0) {
    DibImage image;
    // The image is just large enough to make (x, y) its last column and bottom row, which lets
    // position-dependent filters be tested with one pixel.
    image.SetContent(x + 1, y + 1, bits);
    uint8_t* p = image.PixelAddress(x, y);
    p[0] = in.b;
    p[1] = in.g;
    p[2] = in.r;
    // A 24-bit pixel has no fourth byte; writing one would touch whatever follows it. The result
    // reports 0 there instead.
    if (bits == 32) p[3] = in.a;
    RunPixelFilterAs(image, filter);
    // The address taken before the pass is read again after it, so this helper suits only filters
    // that keep the image's buffer and shape.
    return {p[0], p[1], p[2], bits == 32 ? p[3] : uint8_t(0)};
}

TEST(ToneColour, GreyLevels) {
    struct Case {
        Bgra in;
        uint8_t grey;
    };
    // Pure blue gives 11 * 255 / 100 = 28.05, cut to 28; green gives 150.45 and red 76.5, cut to
    // 150 and 76. The 9 in the fourth byte must come through unchanged.
    for (const Case& c : {Case{{255, 0, 0, 9}, 28}, Case{{0, 255, 0, 9}, 150},
                          Case{{0, 0, 255, 9}, 76}, Case{{255, 255, 255, 9}, 255}}) {
        FCPixelGrayscale filter;
        EXPECT_EQ(OnePixel(filter, c.in), (Bgra{c.grey, c.grey, c.grey, 9}));
    }
}

TEST(ToneColour, ThresholdBoundary) {
    // Grey 128 and 129 (blue, green and red equal).
    FCPixelThreshold at128(128);
    // The comparison is strict: a grey equal to the level turns black, one above it turns white.
    EXPECT_EQ(OnePixel(at128, {128, 128, 128, 5}), (Bgra{0, 0, 0, 5}));
    EXPECT_EQ(OnePixel(at128, {129, 129, 129, 5}), (Bgra{255, 255, 255, 5}));
    // Levels outside 0..255 must be compared as whole ints. Cut to a byte, -1 would become 255 and
    // INT32_MIN would become 0, and black would then stay black instead of turning white. Level
    // 255 turns even white to black, since no grey exceeds it.
    FCPixelThreshold below(-1), above(255), extreme(INT32_MIN);
    EXPECT_EQ(OnePixel(below, {0, 0, 0, 5}), (Bgra{255, 255, 255, 5}));
    EXPECT_EQ(OnePixel(extreme, {0, 0, 0, 5}), (Bgra{255, 255, 255, 5}));
    EXPECT_EQ(OnePixel(above, {255, 255, 255, 5}), (Bgra{0, 0, 0, 5}));
}

TEST(ToneColour, HalftoneMatrixAndPositions) {
    const uint8_t firstRow[8] = {0, 32, 8, 40, 2, 34, 10, 42};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(FCPixelHalftoneM3::kMatrix.at[0][x], firstRow[x]);
    EXPECT_EQ(FCPixelHalftoneM3::kMatrix.at[1][0], 48);
    EXPECT_EQ(FCPixelHalftoneM3::kMatrix.at[1][1], 16);
    EXPECT_EQ(FCPixelHalftoneM3::kMatrix.at[7][7], 21);
    EXPECT_EQ(FCPixelHalftoneM3::kMatrix.at[7][0], 63);
    // Marks each threshold as it is found. The 64 cells must hold 0 to 63 with none missing, so
    // none can occur twice.
    bool seen[64] = {};
    for (auto& row : FCPixelHalftoneM3::kMatrix.at)
        for (uint8_t t : row) seen[t] = true;
    for (bool s : seen) EXPECT_TRUE(s);

    FCPixelHalftoneM3 filter;
    // White has grey 255, and 255 / 4 = 63. The cell at (7, 7) holds 21, which is below 63, so the
    // pixel turns white; the cell at x = 0, y = 7 holds 63, which is not below 63, so even white
    // turns black there.
    EXPECT_EQ(OnePixel(filter, {255, 255, 255, 1}, 24, 7, 7), (Bgra{255, 255, 255, 0}));
    EXPECT_EQ(OnePixel(filter, {255, 255, 255, 1}, 24, 0, 7), (Bgra{0, 0, 0, 0}));
    // The pattern repeats every 8 pixels.
    EXPECT_EQ(OnePixel(filter, {255, 255, 255, 1}, 32, 8, 15), (Bgra{0, 0, 0, 1}));
    // Grey 3 gives 3 / 4 = 0, and no threshold is below 0, so the pixel is black in every cell,
    // the one holding 0 included.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(OnePixel(filter, {3, 3, 3, 1}, 32, x, y), (Bgra{0, 0, 0, 1}));
}

// Table of a lookup-table filter after one pass.
template <class Filter>
std::vector<int> TableOf(Filter filter) {
    DibImage image;
    image.SetContent(1, 1, 32);
    // The table is filled during a pass, not by the constructor, so one pixel has to be run before
    // it can be read.
    RunPixelFilterAs(image, filter);
    return std::vector<int>(filter.table, filter.table + 256);
}

TEST(ToneColour, BrightnessContrastGammaTables) {
    // Each entry is i * percent / 100, held at 255: 1 gives 1.5, cut to 1, and 200 gives 300, held
    // at 255. The second argument 7 switches all three colour channels.
    const auto brighter = TableOf(FCPixelBrightness(150, 7));
    EXPECT_EQ(brighter[1], 1);
    EXPECT_EQ(brighter[100], 150);
    EXPECT_EQ(brighter[200], 255);
    for (int v : TableOf(FCPixelBrightness(0, 7))) EXPECT_EQ(v, 0);
    for (int v : TableOf(FCPixelBrightness(-50, 7))) EXPECT_EQ(v, 0);
    // Percentages beyond the catalogue's range do not overflow.
    const auto saturated = TableOf(FCPixelBrightness(INT32_MAX, 7));
    EXPECT_EQ(saturated[0], 0);
    EXPECT_EQ(saturated[1], 255);

    const auto more = TableOf(FCPixelContrast(150, 7));
    // Entries are 128 + (i - 128) * percent / 100, held to 0..255. For 100 that is 128 - 42 = 86.
    // At 127 and 129 the offset of 1.5 is cut towards zero to 1, so the levels next to the middle
    // do not move.
    const int moreAt[][2] = {{0, 0}, {100, 86}, {127, 127}, {128, 128}, {129, 129}, {200, 236}, {255, 255}};
    for (auto& c : moreAt) EXPECT_EQ(more[c[0]], c[1]) << c[0];
    const auto less = TableOf(FCPixelContrast(50, 7));
    const int lessAt[][2] = {{0, 64}, {100, 114}, {200, 164}, {255, 191}};
    for (auto& c : lessAt) EXPECT_EQ(less[c[0]], c[1]) << c[0];
    // At 0 percent the distance from the middle vanishes and each level becomes 128.
    for (int v : TableOf(FCPixelContrast(0, 7))) EXPECT_EQ(v, 128);
    const auto huge = TableOf(FCPixelContrast(INT32_MAX, 7));
    EXPECT_EQ(huge[0], 0);
    EXPECT_EQ(huge[128], 128);
    EXPECT_EQ(huge[129], 255);

    const auto identity = TableOf(FCPixelGamma(1.0, 7));
    for (int i = 0; i < 256; ++i) EXPECT_EQ(identity[i], i);
    const auto gamma2 = TableOf(FCPixelGamma(2.0, 7));
    // Gamma 2 takes 255 * sqrt(i / 255) and cuts the fraction: 1 gives 15.97, so 15, and 64 gives
    // 127.7, so 127.
    const int gammaAt[][2] = {{0, 0}, {1, 15}, {16, 63}, {64, 127}, {128, 180}, {255, 255}};
    for (auto& c : gammaAt) EXPECT_EQ(gamma2[c[0]], c[1]) << c[0];
}

TEST(ToneColour, ColourToneOfTheBrownRequest) {
    const uint8_t brown[4] = {0, 90, 109, 0};
    FCPixelColorTone filter(brown);
    // Black and white keep their colour; the tone shows only between them.
    EXPECT_EQ(OnePixel(filter, {0, 0, 0, 7}), (Bgra{0, 0, 0, 7}));
    EXPECT_EQ(OnePixel(filter, {255, 255, 255, 7}), (Bgra{255, 255, 255, 7}));
    // The result keeps the proportions of the tone: with red at 128, green is 128 * 90 / 109 =
    // 105.7, cut to 105, and blue stays 0.
    EXPECT_EQ(OnePixel(filter, {128, 128, 128, 7}), (Bgra{0, 105, 128, 7}));
}

TEST(ToneColour, HueAndSaturation) {
    FCPixelHueSaturation keep(100, 100);
    // At 100 percent the colour still goes through hue, lightness and saturation and back, and
    // cutting the result can lose one level: 10 becomes 9 and 30 becomes 29. The primaries, black,
    // white and grey below must come back exactly.
    EXPECT_EQ(OnePixel(keep, {10, 200, 30, 3}), (Bgra{9, 200, 29, 3}));
    for (Bgra c : {Bgra{0, 0, 255, 3}, Bgra{0, 255, 0, 3}, Bgra{255, 0, 0, 3}, Bgra{0, 0, 0, 3},
                   Bgra{255, 255, 255, 3}, Bgra{128, 128, 128, 3}})
        EXPECT_EQ(OnePixel(keep, c), c);

    // Saturation 0 (negative values count as 0): grey with the pixel's lightness.
    for (int saturation : {0, -100}) {
        FCPixelHueSaturation grey(100, saturation);
        // blue 10, green 200, red 30: lightness (200 + 10) / 2 / 255.
        const uint8_t l = static_cast<uint8_t>((200 / 255.0 + 10 / 255.0) * 0.5 * 255);
        EXPECT_EQ(OnePixel(grey, {10, 200, 30, 3}), (Bgra{l, l, l, 3}));
    }
    // Hue 0 turns every hue into red.
    FCPixelHueSaturation red(0, 100);
    const Bgra r = OnePixel(red, {0, 255, 0, 3});
    EXPECT_EQ(r.r, 255);
    EXPECT_EQ(r.g, 0);
    EXPECT_EQ(r.b, 0);
}

TEST(ToneColour, HlsConversions) {
    // Hue is a fraction of the colour circle, so green at 120 of 360 degrees is 1/3. The largest
    // channel is 1 and the smallest 0, which gives lightness 0.5 and saturation 1.
    const Hls green = RgbToHls(0, 255, 0);
    EXPECT_DOUBLE_EQ(green.hue, 1.0 / 3);
    EXPECT_DOUBLE_EQ(green.lightness, 0.5);
    EXPECT_DOUBLE_EQ(green.saturation, 1.0);
    // Lightness exactly 0.5 takes the second branch when converting back and
    // the first when converting forward: the two tests differ.
    uint8_t bgr[3];
    HlsToRgb(green.hue, green.lightness, green.saturation, bgr);
    EXPECT_EQ(bgr[0], 0);
    EXPECT_EQ(bgr[1], 255);
    EXPECT_EQ(bgr[2], 0);
    EXPECT_DOUBLE_EQ(HueToChannel(0.0, 1.0, 1.5), 1.0);   // wrapped once to 0.5
    EXPECT_DOUBLE_EQ(HueToChannel(0.2, 1.0, 2.5), 0.2);   // still beyond 1: m1
    EXPECT_DOUBLE_EQ(HueToChannel(0.0, 1.0, -0.1), 0.0);  // 0.9: m1
}

// Plain per-pixel formulas, applied to every pixel of a copy.
using Reference = std::function<void(uint8_t* p, int x, int y)>;

// The run receives the image and builds its own filter, so each depth starts with a fresh one. The
// reference works on one pixel at a time and gets its position for formulas that depend on it.
void ExpectMatchesReference(const std::function<void(DibImage&)>& run, const Reference& reference) {
    for (int bits : {24, 32}) {
        DibImage image;
        // A width of 37 is no multiple of a power-of-two block, so row code working in blocks also
        // has to get the remaining pixels right. At 24 bits the row is 111 bytes and ends with a
        // byte of padding.
        image.SetContent(37, 11, bits);
        FillRandom(&image, 1234 + bits);
        DibImage expected;
        // The copy must be taken before the run, which overwrites the image in place.
        expected.CopyFrom(image);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 37; ++x) reference(expected.PixelAddress(x, y), x, y);
        run(image);
        EXPECT_TRUE(SamePixels(&image, &expected)) << bits << " bits";
    }
}

// Writes the colour bytes only; the fourth byte keeps its value, as the filters are expected to
// do.
void SetAll(uint8_t* p, int v) { p[0] = p[1] = p[2] = static_cast<uint8_t>(v); }

TEST(ToneColour, RowKernelsMatchPlainLoops) {
    ExpectMatchesReference([](DibImage& i) { FCPixelInvert f; RunPixelFilterAs(i, f); },
                           [](uint8_t* p, int, int) {
                               for (int k = 0; k < 3; ++k) p[k] = 255 - p[k];
                           });
    ExpectMatchesReference([](DibImage& i) { FCPixelGrayscale f; RunPixelFilterAs(i, f); },
                           [](uint8_t* p, int, int) { SetAll(p, Grey(p)); });
    // Levels -5 and 1000 lie outside the range of a grey, so a kernel that compares bytes has to
    // treat them apart: at -5 each pixel turns white, at 1000 each turns black.
    for (int level : {-5, 0, 77, 128, 254, 255, 1000}) {
        ExpectMatchesReference([=](DibImage& i) { FCPixelThreshold f(level); RunPixelFilterAs(i, f); },
                               [=](uint8_t* p, int, int) { SetAll(p, Grey(p) > level ? 255 : 0); });
    }
    ExpectMatchesReference([](DibImage& i) { FCPixelHalftoneM3 f; RunPixelFilterAs(i, f); },
                           [](uint8_t* p, int x, int y) {
                               // The low three bits of the position select the cell, so the 8 x 8
                               // pattern repeats across the 37 x 11 picture and row code has to
                               // start at the right matrix row.
                               const int t = FCPixelHalftoneM3::kMatrix.at[y & 7][x & 7];
                               SetAll(p, t < Grey(p) / 4 ? 255 : 0);
                           });
    for (int percent : {0, 37, 100, 150, 400}) {
        ExpectMatchesReference(
            [=](DibImage& i) { FCPixelBrightness f(percent, 7); RunPixelFilterAs(i, f); },
            [=](uint8_t* p, int, int) {
                // Byte times percent is at most 255 * 400 = 102000 here, so plain int arithmetic
                // is enough in the reference.
                for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(std::min(255, p[k] * percent / 100));
            });
        ExpectMatchesReference(
            [=](DibImage& i) { FCPixelContrast f(percent, 7); RunPixelFilterAs(i, f); },
            [=](uint8_t* p, int, int) {
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(std::clamp(128 + (p[k] - 128) * percent / 100, 0, 255));
            });
    }
    for (double gamma : {1.0, 2.0, 7.0}) {
        ExpectMatchesReference(
            [=](DibImage& i) { FCPixelGamma f(gamma, 7); RunPixelFilterAs(i, f); },
            [=](uint8_t* p, int, int) {
                // Dividing by n scales the curve so that 255 maps to 255: for gamma 2, n is 15.97
                // / 255 = 0.0626. The order of these operations matters, because a result just
                // below a whole number is cut to the level beneath.
                const double e = 1 / gamma, n = std::pow(255.0, e) / 255;
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<uint8_t>(std::clamp(int(std::pow(double(p[k]), e) / n), 0, 255));
            });
    }
}

// The typed driver and the virtual one give the same pictures.
TEST(ToneColour, TypedAndVirtualPassesAgree) {
    const uint8_t tone[4] = {40, 200, 90, 0};
    // Each entry makes a new filter on request, so the two drivers never share an instance or a
    // table filled by the other. The channel flags 5, 3 and 6 each leave one colour out, which
    // covers partly switched tables as well.
    const std::vector<std::function<std::unique_ptr<FCSinglePixelProcessBase>()>> makers = {
        [] { return std::make_unique<FCPixelInvert>(); },
        [] { return std::make_unique<FCPixelGrayscale>(); },
        [] { return std::make_unique<FCPixelThreshold>(100); },
        [] { return std::make_unique<FCPixelHalftoneM3>(); },
        [] { return std::make_unique<FCPixelBrightness>(130, 5); },
        [] { return std::make_unique<FCPixelContrast>(70, 3); },
        [] { return std::make_unique<FCPixelGamma>(3.0, 6); },
        [&] { return std::make_unique<FCPixelColorTone>(tone); },
        [] { return std::make_unique<FCPixelHueSaturation>(50, 150); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        for (int bits : {24, 32}) {
            DibImage a, b;
            a.SetContent(19, 7, bits);
            // Seeding with the index gives each filter its own picture, and lets the same picture
            // be made again further down.
            FillRandom(&a, static_cast<uint32_t>(i));
            b.CopyFrom(a);
            auto virtualFilter = makers[i]();
            RunPixelFilter(a, *virtualFilter);
            // The maker returns a base pointer, while the typed driver works from the type it is
            // given, so the concrete type has to be found first. A filter added to the makers
            // needs a branch here too; without one b stays unfiltered and the comparison fails for
            // any filter that changes the picture.
            auto typed = makers[i]();
            // Dispatch by the concrete type, as the request table does.
            if (auto* f = dynamic_cast<FCPixelInvert*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelGrayscale*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelThreshold*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelHalftoneM3*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelBrightness*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelContrast*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelGamma*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelColorTone*>(typed.get())) RunPixelFilterAs(b, *f);
            else if (auto* f = dynamic_cast<FCPixelHueSaturation*>(typed.get())) RunPixelFilterAs(b, *f);
            EXPECT_TRUE(SamePixels(&a, &b)) << "filter " << i << ", " << bits << " bits";
            if (bits == 32) {
                DibImage original;
                // Both images have been filtered by now, so the original is made again from the
                // same size and seed to check that the fourth byte survived.
                original.SetContent(19, 7, 32);
                FillRandom(&original, static_cast<uint32_t>(i));
                for (int y = 0; y < 7; ++y)
                    for (int x = 0; x < 19; ++x)
                        EXPECT_EQ(a.PixelAddress(x, y)[3], original.PixelAddress(x, y)[3]);
            }
        }
    }
}

}  // namespace
