// The drop shadow: canvas size and placement, opacity, colour, and the grey
// and alpha conversions it is built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <memory>

#include "TestImages.h"
#include "compose/AlphaBlend.h"
#include "compose/Fill.h"
#include "filters/effects/Blur.h"
#include "filters/effects/DropShadow.h"
#include "geometry/Resize.h"

namespace {

using kelto::ApplyDropShadow;

// Value-initialising r zeroes the slots that are not set here. The colour only changes signedness
// on its way into the int32_t slot, so StepByStepShadow gets the same 32 bits back by casting.
FilterRequest ShadowRequest(int opacity, uint32_t colour, int blur, int offsetX, int offsetY) {
    FilterRequest r{};
    r.id = 4;
    r.value[0] = opacity;
    r.value[3] = static_cast<int32_t>(colour);
    r.value[4] = blur;
    r.value[5] = offsetX;
    r.value[6] = offsetY;
    return r;
}

// The random alphas are overwritten with 255, so the picture hides whatever it is merged over. The
// placement test relies on this when it compares canvas pixels with source pixels exactly.
ImagePtr Opaque(int w, int h, uint32_t seed) {
    ImagePtr image = NewImage(w, h, 32);
    FillRandom(image.get(), seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) PixelAt(image.get(), x, y)[3] = 255;
    return image;
}

// The shadow built step by step from the building blocks: the picture in
// margins of r + 1 and r + 8, blurred into an image with half those margins,
// then resampled bilinearly onto (W + half) x (H + half).
ImagePtr ReferenceShadow(DibImage* picture, int blur) {
    // Blurs below 2 count as 2, so half is at least 1. With a 30 x 8 picture and blur 25, r is 25
    // and half is 12: p1 becomes 89 x 67 (margins 26 and 33), p2 59 x 37 (margins 13 and 16), and
    // the result 42 x 20.
    const int r = std::max(blur, 2), half = r / 2;
    const int w = DIGetWidth(picture), h = DIGetHeight(picture);
    std::unique_ptr<DibImage> p1 = kelto::CreatePaddedImage(*picture, r + 1, r + 1, r + 8, r + 8);
    // Each margin is halved on its own and rounds down. For r = 10 the margins 11 and 18 become 5
    // and 9.
    std::unique_ptr<DibImage> p2 = kelto::CreatePaddedImage(*picture, (r + 1) / 2, (r + 1) / 2,
                                                            (r + 8) / 2, (r + 8) / 2);
    EXPECT_EQ(kelto::AlphaBoxBlur(*p1, *p2, r), 1);
    ImagePtr shadow = NewImage(w + half, h + half, 32);
    kelto::ImageResize(*shadow, *p2, 2);
    return shadow;
}

// BuildShadowImage replaces the picture it is given, so the reference has to be computed first,
// while the picture still holds its original pixels. The cases cover blur 0, which is raised to 2,
// an even and an odd window, and a window wider than the picture is high.
TEST(BuildShadowImage, EqualsTheStepByStepShadow) {
    struct Case {
        int w, h, blur;
    };
    for (const Case c : {Case{20, 14, 10}, Case{9, 17, 2}, Case{12, 12, 0}, Case{30, 8, 25}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " blur " << c.blur);
        ImagePtr picture = NewImage(c.w, c.h, 32);
        FillRandom(picture.get(), uint32_t(c.blur + 7));
        ImagePtr expected = ReferenceShadow(picture.get(), c.blur);
        ASSERT_EQ(kelto::BuildShadowImage(*picture, c.blur), 1);
        ASSERT_EQ(DIGetWidth(picture.get()), DIGetWidth(expected.get()));
        ASSERT_EQ(DIGetHeight(picture.get()), DIGetHeight(expected.get()));
        EXPECT_TRUE(SamePixels(picture.get(), expected.get()));
    }
}

// The drop shadow one whole image at a time from its building blocks: the
// picture at 32 bits, its shadow, the shadow's alpha as grey levels, the
// canvas filled with the colour, the levels laid on it as alpha, the picture
// merged over.
ImagePtr StepByStepShadow(DibImage* source, const FilterRequest& request) {
    // This is the reference the DropShadow comparison test measures ApplyDropShadow against. It
    // reads the same request slots that ShadowRequest fills.
    const int opacity = request.value[0], blur = request.value[4];
    const int ox = request.value[5], oy = request.value[6];
    const uint32_t colour = static_cast<uint32_t>(request.value[3]);
    const int half = std::max(blur, 2) / 2;
    // With zero margins the padded copy keeps the source's size, and a 24-bit source comes out at
    // 32 bits, ready for the alpha steps that follow.
    std::unique_ptr<DibImage> picture = kelto::CreatePaddedImage(*source, 0, 0, 0, 0);
    // The shadow is built in place, so it works on a clone. The unblurred picture is still needed
    // for the final merge.
    ImagePtr shadow = CloneImage(picture.get());
    EXPECT_EQ(kelto::BuildShadowImage(*shadow, blur), 1);
    // The 1 x 1 image is only a holder: AlphaToGray24 turns it into a 24-bit picture of the
    // shadow's size, and ConvertToGray8 reduces that to the 8-bit levels ApplyMaskAlpha wants as
    // its mask.
    ImagePtr grey = NewImage(1, 1, 32);
    EXPECT_EQ(kelto::AlphaToGray24(shadow.get(), grey.get()), 1);
    EXPECT_EQ(kelto::ConvertToGray8(grey.get()), 1);
    // The shadow is half a blur larger than the picture in each direction, and the offset moves
    // the two apart. A 100 x 50 picture with offsets -3 and 4 and blur 10 needs 100 + 3 + 5 = 108
    // by 50 + 4 + 5 = 59.
    ImagePtr canvas = NewImage(picture->Width() + std::abs(ox) + half,
                               picture->Height() + std::abs(oy) + half, 32);
    // The lowest and third bytes swap places and the top byte is dropped: 0xFF8040 is passed on as
    // 0x4080FF. The canvas therefore starts with alpha 0 and the colour's third byte in blue.
    kelto::FillColor32(*canvas, (colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16);
    // A positive offset moves the shadow and a negative one moves the picture, so neither starts
    // left of or above the canvas: offsets -3 and 4 put the shadow at (0, 4) and the picture at
    // (3, 0). The opacity must be clamped here because ApplyMaskAlpha keeps only the low 8 bits of
    // a scaled level.
    EXPECT_EQ(kelto::ApplyMaskAlpha(canvas.get(), grey.get(), std::max(ox, 0), std::max(oy, 0), -1,
                                    -1, 0, 0, std::clamp(opacity, 0, 100)),
              1);
    EXPECT_EQ(kelto::MergeImage(*canvas, *picture, std::max(-ox, 0), std::max(-oy, 0), -1, -1, 0,
                                0, 100, 100),
              1);
    return canvas;
}

// Random colours; alphas random, with transparent columns and opaque rows.
ImagePtr ShadowPicture(int w, int h, int bits, uint32_t seed) {
    ImagePtr image = NewImage(w, h, bits);
    FillRandom(image.get(), seed);
    if (bits == 32)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Column 3 of every seven is made transparent first, so where it crosses an opaque
                // row the row wins. Only 32-bit pixels have this fourth byte.
                if (x % 7 == 3) PixelAt(image.get(), x, y)[3] = 0;
                if (y % 5 == 1) PixelAt(image.get(), x, y)[3] = 255;
            }
    return image;
}

TEST(DropShadow, EqualsTheStepByStepCanvas) {
    struct Shape {
        int w, h;
    };
    struct Look {
        int opacity, blur, ox, oy;
        uint32_t colour;
    };
    // Pictures without columns or rows (whose shadow is too small to resize),
    // blurs below 2, odd and even windows, and windows far wider than the
    // picture; shadows on every side, opacities beyond both ends.
    const Shape shapes[] = {{1, 1}, {2, 3}, {17, 9}, {31, 23}, {64, 5}, {5, 40}, {0, 4}, {6, 0}};
    const Look looks[] = {{60, 10, 8, 8, 0x202020},   {100, 0, 0, 0, 0xFF8040},
                          {35, 3, -7, 4, 0x00FF00},   {150, 25, 5, -3, 0x123456},
                          {-5, 2, -1, -1, 0xFFFFFF},  {80, 200, 12, 30, 0x0000FF},
                          {100, 11, -40, -2, 0x808080}};
    // The seed advances with every combination, so each look gets its own random picture.
    uint32_t seed = 1;
    for (const Shape& shape : shapes)
        for (const int bits : {24, 32})
            for (const Look& look : looks) {
                SCOPED_TRACE(testing::Message()
                             << shape.w << "x" << shape.h << "@" << bits << " blur " << look.blur
                             << " offset " << look.ox << "," << look.oy << " opacity "
                             << look.opacity);
                ImagePtr source = ShadowPicture(shape.w, shape.h, bits, seed++);
                const FilterRequest request =
                    ShadowRequest(look.opacity, look.colour, look.blur, look.ox, look.oy);
                ImagePtr expected = StepByStepShadow(source.get(), request);
                // The destination must start as a 32-bit image. For any other depth
                // ApplyDropShadow also returns 1 but changes nothing, so the return value alone
                // would not show that a shadow was drawn.
                ImagePtr actual = NewImage(1, 1, 32);
                ASSERT_EQ(ApplyDropShadow(actual.get(), source.get(), &request), 1);
                // The sizes are asserted before the pixels, so a wrong canvas is reported as such
                // and ends the test.
                ASSERT_EQ(DIGetWidth(actual.get()), DIGetWidth(expected.get()));
                ASSERT_EQ(DIGetHeight(actual.get()), DIGetHeight(expected.get()));
                EXPECT_TRUE(SamePixels(actual.get(), expected.get()));
            }
}

TEST(DropShadow, CanvasSizeAndPlacement) {
    ImagePtr source = Opaque(100, 50, 1);
    ImagePtr destination = NewImage(1, 1, 32);
    // Full opacity leaves the shadow's alpha unscaled, so it can be compared directly with the
    // output of BuildShadowImage.
    const FilterRequest request = ShadowRequest(100, 0x000000, 10, -3, 4);
    ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
    ASSERT_EQ(DIGetWidth(destination.get()), 108);
    ASSERT_EQ(DIGetHeight(destination.get()), 59);
    ASSERT_EQ(DIGetBitCount(destination.get()), 32);
    // The opaque source covers (3, 0) .. (102, 49).
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(GetBgra(destination.get(), x + 3, y), GetBgra(source.get(), x, y));
    // The 105 x 55 shadow at (0, 4): its alpha where the source leaves it bare.
    ImagePtr shadow = CloneImage(source.get());
    ASSERT_EQ(kelto::BuildShadowImage(*shadow, 10), 1);
    ASSERT_EQ(DIGetWidth(shadow.get()), 105);
    // Rows 50 to 58 lie below the picture, which ends at row 49. Canvas row y shows shadow row y -
    // 4, so the last one read is row 54 of 55.
    for (int y = 50; y < 59; ++y)
        for (int x = 0; x < 105; ++x)
            ASSERT_EQ(GetBgra(destination.get(), x, y).a, GetBgra(shadow.get(), x, y - 4).a)
                << x << "," << y;
    // Column 1 is left of the picture, which starts at column 3, and rows 0 to 3 are above the
    // shadow, which starts at row 4. Nothing is drawn there.
    for (int y = 0; y < 4; ++y) ASSERT_EQ(GetBgra(destination.get(), 1, y).a, 0);
}

TEST(DropShadow, RequestIdFourReachesIt) {
    ImagePtr source = Opaque(10, 6, 12);
    const FilterRequest request = ShadowRequest(70, 0x20A0F0, 3, 2, -1);
    ImagePtr viaRequest = NewImage(1, 1, 32), direct = NewImage(1, 1, 32);
    ASSERT_EQ(IRImageFitler(viaRequest.get(), source.get(), &request, nullptr, nullptr), 1);
    ASSERT_EQ(ApplyDropShadow(direct.get(), source.get(), &request), 1);
    // 10 columns, 2 of offset and 3 / 2 = 1 for the blur make 13. This also shows the request did
    // not merely return 1 with the 1 x 1 destination untouched.
    EXPECT_EQ(DIGetWidth(viaRequest.get()), 13);
    EXPECT_TRUE(SamePixels(viaRequest.get(), direct.get()));
}

// All four blurs count as 2, whose half is 1, so with no offset 7 x 5 grows to 8 x 6.
TEST(DropShadow, SmallBlursAddOnePixel) {
    ImagePtr source = Opaque(7, 5, 2);
    for (int blur : {0, 1, 2, -50}) {
        ImagePtr destination = NewImage(2, 2, 32);
        const FilterRequest request = ShadowRequest(100, 0, blur, 0, 0);
        ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
        EXPECT_EQ(DIGetWidth(destination.get()), 8) << blur;
        EXPECT_EQ(DIGetHeight(destination.get()), 6) << blur;
    }
}

TEST(DropShadow, OpacityAndColourOfTheBareShadow) {
    // A 30 x 30 opaque picture with its shadow 20 pixels right and down: the
    // shadow's interior at (45, 45) lies outside the picture.
    ImagePtr source = Opaque(30, 30, 3);
    ImagePtr destination = NewImage(1, 1, 32);
    // Blur 4 adds 2 pixels, so the canvas is 30 + 20 + 2 = 52 square and the shadow covers 20 to
    // 51 both ways. Alpha in its interior is 255 * 50 / 100 = 127. The point (51, 2) is right of
    // the picture and above the shadow.
    FilterRequest request = ShadowRequest(50, 0x00FF8040, 4, 20, 20);
    ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
    EXPECT_EQ(GetBgra(destination.get(), 45, 45), (Bgra{0xFF, 0x80, 0x40, 127}));
    // Outside the mask and the picture: the colour with alpha 0.
    EXPECT_EQ(GetBgra(destination.get(), 51, 2), (Bgra{0xFF, 0x80, 0x40, 0}));

    // At opacity 0 the pixels under the mask lose their colour as well as their alpha, while those
    // outside the mask keep the colour they were filled with.
    request.value[0] = 0;
    ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
    EXPECT_EQ(GetBgra(destination.get(), 45, 45), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(GetBgra(destination.get(), 51, 2), (Bgra{0xFF, 0x80, 0x40, 0}));

    // Beyond 100 percent the shadow is as opaque as it gets, not wrapped.
    request.value[0] = 250;
    ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
    // Unclamped, 255 * 250 / 100 would be 637, whose low 8 bits are 125.
    EXPECT_EQ(GetBgra(destination.get(), 45, 45).a, 255);
}

TEST(DropShadow, TransparentSourceGivesTransparentCanvas) {
    ImagePtr source = NewImage(16, 9, 32);
    // The colours are nonzero so that only the alpha of 0 makes the source transparent.
    FillBgra(source.get(), {50, 60, 70, 0});
    ImagePtr destination = NewImage(1, 1, 32);
    const FilterRequest request = ShadowRequest(100, 0x123456, 6, 3, -2);
    ASSERT_EQ(ApplyDropShadow(destination.get(), source.get(), &request), 1);
    for (int y = 0; y < DIGetHeight(destination.get()); ++y)
        for (int x = 0; x < DIGetWidth(destination.get()); ++x)
            ASSERT_EQ(GetBgra(destination.get(), x, y).a, 0);
}

TEST(DropShadow, RgbSourceCountsAsOpaque) {
    ImagePtr rgb = NewImage(12, 10, 24);
    FillRandom(rgb.get(), 9);
    ImagePtr argb = NewImage(12, 10, 32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const uint8_t* p = PixelAt(rgb.get(), x, y);
            SetBgra(argb.get(), x, y, {p[0], p[1], p[2], 255});
        }
    const FilterRequest request = ShadowRequest(80, 0x0000FF, 5, 2, 3);
    ImagePtr fromRgb = NewImage(1, 1, 32), fromArgb = NewImage(1, 1, 32);
    ASSERT_EQ(ApplyDropShadow(fromRgb.get(), rgb.get(), &request), 1);
    ASSERT_EQ(ApplyDropShadow(fromArgb.get(), argb.get(), &request), 1);
    EXPECT_TRUE(SamePixels(fromRgb.get(), fromArgb.get()));
}

// The separate result has to come first, because the second call overwrites the source.
TEST(DropShadow, SameImageAsSourceAndDestination) {
    ImagePtr source = Opaque(14, 11, 4);
    ImagePtr separate = NewImage(1, 1, 32);
    const FilterRequest request = ShadowRequest(60, 0x808080, 4, -2, 5);
    ASSERT_EQ(ApplyDropShadow(separate.get(), source.get(), &request), 1);
    ASSERT_EQ(ApplyDropShadow(source.get(), source.get(), &request), 1);
    EXPECT_TRUE(SamePixels(source.get(), separate.get()));
}

TEST(DropShadow, RefusalsLeaveTheDestination) {
    ImagePtr source = Opaque(8, 8, 5);
    ImagePtr grey = NewImage(8, 8, 8);
    const FilterRequest fine = ShadowRequest(100, 0, 4, 1, 1);
    struct Case {
        DibImage* source;
        FilterRequest request;
        int expected;
    };
    // INT_MIN has no positive counterpart in an int, so its absolute value cannot simply be taken.
    // For the growth limit, offsets of 5000 give a 5010 x 5010 canvas and blur 10000 a 5008 x 5008
    // one, about 25 million pixels each, against 2^24, or about 16.8 million.
    const Case cases[] = {
        {grey.get(), fine, 0},
        {source.get(), ShadowRequest(100, 0, 4, INT_MIN, 0), 0},
        {source.get(), ShadowRequest(100, 0, 4, 0, INT_MAX), 0},
        {source.get(), ShadowRequest(100, 0, INT_MAX, 0, 0), 0},
        {source.get(), ShadowRequest(100, 0, 4, 60000, 60000), 0},  // canvas too large
        // Beyond the growth limit: the canvas or the blurred shadow would add
        // more than 2^24 pixels to an 8 x 8 picture.
        {source.get(), ShadowRequest(100, 0, 4, 5000, 5000), 0},
        {source.get(), ShadowRequest(100, 0, 10000, 0, 0), 0},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh destination, so a change made by one cannot carry over into the
        // next.
        ImagePtr destination = Opaque(3, 3, 6);
        ImagePtr before = CloneImage(destination.get());
        EXPECT_EQ(ApplyDropShadow(destination.get(), c.source, &c.request), c.expected);
        EXPECT_EQ(DIGetWidth(destination.get()), 3);
        EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    }
    ImagePtr destination = Opaque(3, 3, 6);
    EXPECT_EQ(ApplyDropShadow(destination.get(), source.get(), nullptr), 0);
    EXPECT_EQ(ApplyDropShadow(destination.get(), nullptr, &fine), 0);

    // A destination that is not a 32-bit image: 1, and left as it is.
    ImagePtr rgb = NewImage(3, 3, 24), empty = NewImage();
    EXPECT_EQ(ApplyDropShadow(rgb.get(), source.get(), &fine), 1);
    EXPECT_EQ(DIGetWidth(rgb.get()), 3);
    EXPECT_EQ(ApplyDropShadow(empty.get(), source.get(), &fine), 1);
    EXPECT_EQ(DIGetWidth(empty.get()), 0);
}

TEST(ConvertToGray8, MeanOfTheThreeChannels) {
    for (int bitCount : {24, 32}) {
        ImagePtr image = NewImage(2, 1, bitCount);
        uint8_t* p = PixelAt(image.get(), 0, 0);
        p[0] = 10;
        p[1] = 20;
        // The mean is (10 + 20 + 31) / 3 = 61 / 3, which gives 20. The white pixel's sum of 765 no
        // longer fits a byte and must still come out as 255.
        p[2] = 31;
        uint8_t* q = PixelAt(image.get(), 1, 0);
        q[0] = q[1] = q[2] = 255;
        ASSERT_EQ(kelto::ConvertToGray8(image.get()), 1);
        ASSERT_EQ(DIGetBitCount(image.get()), 8);
        EXPECT_EQ(*PixelAt(image.get(), 0, 0), 20);
        EXPECT_EQ(*PixelAt(image.get(), 1, 0), 255);
        EXPECT_EQ(kelto::ConvertToGray8(image.get()), 0);  // already 8 bits
    }
    ImagePtr sixteen = NewImage(2, 2, 16);
    EXPECT_EQ(kelto::ConvertToGray8(sixteen.get()), 0);
    EXPECT_EQ(DIGetBitCount(sixteen.get()), 16);
    EXPECT_EQ(kelto::ConvertToGray8(nullptr), 0);
}

TEST(AlphaToGray24, CopiesAlphaIntoAllThreeBytes) {
    ImagePtr source = NewImage(3, 2, 32);
    FillRandom(source.get(), 11);
    // The target starts without pixels; AlphaToGray24 gives it its size and its 24-bit depth.
    ImagePtr target = NewImage();
    ASSERT_EQ(kelto::AlphaToGray24(source.get(), target.get()), 1);
    ASSERT_EQ(DIGetBitCount(target.get()), 24);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t a = PixelAt(source.get(), x, y)[3];
            const uint8_t* p = PixelAt(target.get(), x, y);
            EXPECT_EQ(p[0], a);
            EXPECT_EQ(p[1], a);
            EXPECT_EQ(p[2], a);
        }
    ImagePtr rgb = NewImage(3, 2, 24);
    EXPECT_EQ(kelto::AlphaToGray24(rgb.get(), target.get()), 0);
    EXPECT_EQ(kelto::AlphaToGray24(source.get(), nullptr), 0);
}

TEST(ApplyMaskAlpha, ScalesClipsAndClears) {
    ImagePtr mask = NewImage(4, 3, 8);
    // Only the corner level is 0; every other level is 255, so a probed alpha depends on the
    // percentage alone.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) *PixelAt(mask.get(), x, y) = uint8_t(y == 0 && x == 0 ? 0 : 255);
    struct Case {
        int x, y, maskX, maskY, percent;
        int probeX, probeY;  // destination pixel looked at
        Bgra expected;
    };
    const Bgra untouched{9, 8, 7, 6};
    // The new alpha is level * percent / 100, cut to 8 bits, and an alpha of 0 clears the whole
    // pixel. Extents of -1 take in the whole mask, clipped to the destination. In the last case
    // 255 * INT_MAX needs 64 bits; divided by 100 it is 5476083299, whose low 8 bits are 99.
    const Case cases[] = {
        {0, 0, 0, 0, 50, 1, 0, {9, 8, 7, 127}},
        {0, 0, 0, 0, 50, 0, 0, {0, 0, 0, 0}},        // level 0 clears the pixel
        {0, 0, 0, 0, 200, 1, 1, {9, 8, 7, 254}},     // 510, low 8 bits
        {0, 0, 0, 0, 0, 2, 2, {0, 0, 0, 0}},
        {-1, -1, 0, 0, 100, 0, 0, {9, 8, 7, 255}},   // mask (1, 1) lands on (0, 0)
        {3, 1, 0, 0, 100, 4, 2, {9, 8, 7, 255}},
        {3, 1, 0, 0, 100, 2, 1, untouched},
        {0, 0, 3, 2, 100, 1, 0, untouched},          // only mask (3, 2) is left
        {0, 0, 0, 0, INT_MAX, 1, 0, {9, 8, 7, uint8_t(int64_t{255} * INT_MAX / 100)}},
    };
    for (const Case& c : cases) {
        ImagePtr destination = NewImage(5, 3, 32);
        FillBgra(destination.get(), untouched);
        EXPECT_EQ(kelto::ApplyMaskAlpha(destination.get(), mask.get(), c.x, c.y, -1, -1, c.maskX,
                                        c.maskY, c.percent),
                  1);
        EXPECT_EQ(GetBgra(destination.get(), c.probeX, c.probeY), c.expected)
            << c.x << "," << c.y << " mask " << c.maskX << "," << c.maskY << " % " << c.percent;
    }
    ImagePtr destination = NewImage(5, 3, 32), rgb = NewImage(5, 3, 24);
    // Refused in turn: a negative mask origin, a mask that is not 8 bits, and a destination that
    // is not 32 bits. An origin far outside, as in the call after them, is no error but an empty
    // overlap: INT_MIN + INT_MAX is -1, still left of the picture.
    EXPECT_EQ(kelto::ApplyMaskAlpha(destination.get(), mask.get(), 0, 0, -1, -1, -1, 0, 100), 0);
    EXPECT_EQ(kelto::ApplyMaskAlpha(destination.get(), destination.get(), 0, 0, -1, -1, 0, 0, 100), 0);
    EXPECT_EQ(kelto::ApplyMaskAlpha(rgb.get(), mask.get(), 0, 0, -1, -1, 0, 0, 100), 0);
    EXPECT_EQ(kelto::ApplyMaskAlpha(destination.get(), mask.get(), INT_MIN, INT_MIN, INT_MAX,
                                    INT_MAX, 0, 0, 100),
              1);

    // Rows remain but no column does: nothing is touched, whatever the origin.
    struct Empty {
        int x, width, maskX;
    };
    // The columns vanish in different ways: an origin too far left, a mask start past the mask's
    // end, a 4-wide mask ending just before column 0, an origin just past the right edge, and
    // widths of 0 or below -1.
    for (const Empty c : {Empty{INT_MIN, -1, 0}, Empty{0, -1, INT_MAX}, Empty{-4, -1, 0},
                          Empty{5, -1, 0}, Empty{0, 0, 0}, Empty{0, -7, 0}}) {
        FillBgra(destination.get(), untouched);
        ImagePtr before = CloneImage(destination.get());
        // At 0 percent every pixel touched would be cleared, so a single stray write shows against
        // the fill.
        EXPECT_EQ(kelto::ApplyMaskAlpha(destination.get(), mask.get(), c.x, 0, c.width, -1,
                                        c.maskX, 0, 0),
                  1)
            << c.x << " width " << c.width << " mask x " << c.maskX;
        EXPECT_TRUE(SamePixels(destination.get(), before.get()));
    }
}

}  // namespace
