// The halo level map and the radial gradient.
#include <gtest/gtest.h>

#include "FilterTestImages.h"
#include "filters/effects/HaloGradient.h"
#include "filters/engine/PixelFilterDriver.h"

using namespace kelto;

namespace {

// Runs the halo and gradient filters over small images and compares single pixels with levels
// worked out by hand. Most tests fill an image, build a filter from its numbers and pass both to
// the typed driver, which changes the image in place; one goes through the request entry point
// instead, where a refusal comes back as a result code. The halo replaces the picture with a
// square 8-bit map sized from its radius, while the gradient paints over the colour bytes of the
// picture it is given. Images and filters are built anew for each case, so no state passes between
// them.
TEST(HaloGradient, HaloFiveByFiveLevels) {
    // Radius 0 and -7 must give the same map as radius 1: R = 2 and a side of 2 * 2 + 1 = 5.
    for (int radius : {0, 1, -7}) {
        DibImage image;
        image.SetContent(9, 4, 32);
        FillRandom(&image, 3);
        FCPixelCreateHalo halo(radius, 255, 0);
        RunPixelFilterAs(image, halo);
        ASSERT_EQ(image.Width(), 5);
        ASSERT_EQ(image.Height(), 5);
        ASSERT_EQ(image.BitCount(), 8);
        // The level falls in a straight line from 255 at the centre to 0 at distance 2, rounded to
        // nearest. Distance 1 gives 127.5, so 128; the diagonal neighbour at 1.414 gives 74.7, so
        // 75; the border is at or beyond 2 and takes the edge level.
        const uint8_t expected[5][5] = {{0, 0, 0, 0, 0},
                                        {0, 75, 128, 75, 0},
                                        {0, 128, 255, 128, 0},
                                        {0, 75, 128, 75, 0},
                                        {0, 0, 0, 0, 0}};
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(*image.PixelAddress(x, y), expected[y][x]);
    }
}

TEST(HaloGradient, HaloEdgeLevelAtAndBeyondTheRadius) {
    DibImage image;
    image.SetContent(1, 1, 24);
    // The edge level is not clamped to a byte: 300 - 256 = 44 is what gets stored.
    FCPixelCreateHalo halo(4, 10, 300);  // R = 5, 11 x 11, edge level's low byte 44
    RunPixelFilterAs(image, halo);
    ASSERT_EQ(image.Width(), 11);
    EXPECT_EQ(*image.PixelAddress(5, 5), 10);
    EXPECT_EQ(*image.PixelAddress(0, 5), 44);   // exactly R
    EXPECT_EQ(*image.PixelAddress(0, 0), 44);   // beyond
    // Negative levels round half away from zero: d = 1, v = -12.5 -> -13.
    DibImage other;
    other.SetContent(1, 1, 24);
    // The centre is (2, 2), so (2, 1) lies at d = 1, halfway to the edge level -25. The byte
    // stored is 256 - 13 = 243.
    FCPixelCreateHalo negative(1, 0, -25);
    RunPixelFilterAs(other, negative);
    EXPECT_EQ(*other.PixelAddress(2, 1), static_cast<uint8_t>(-13));
}

// Two pictures of different size, depth and content must end as the same map. One goes through the
// typed driver and one through the virtual one, so the test also holds the two to the same result.
TEST(HaloGradient, HaloDoesNotDependOnThePicture) {
    DibImage a, b;
    a.SetContent(3, 3, 32);
    FillRandom(&a, 1);
    b.SetContent(200, 17, 24);
    FillRandom(&b, 2);
    FCPixelCreateHalo h1(6, 200, 20), h2(6, 200, 20);
    RunPixelFilterAs(a, h1);
    RunPixelFilter(b, h2);
    EXPECT_TRUE(SamePixels(&a, &b));
}

TEST(HaloGradient, HaloTooLargeLeavesTheImage) {
    DibImage image;
    image.SetContent(3, 3, 32);
    FillRandom(&image, 1);
    ImagePtr before = CloneImage(&image);
    // INT32_MAX leaves no room to add the 1 that turns a radius into R, and 60000 would need a
    // side of 120003. Both must be reported by Failed() with the picture still intact.
    for (int radius : {INT32_MAX, 60000}) {
        FCPixelCreateHalo halo(radius, 255, 0);
        RunPixelFilterAs(image, halo);
        EXPECT_TRUE(halo.Failed());
        EXPECT_TRUE(SamePixels(&image, before.get()));
    }
}

// The map grows with the radius: sides up to 4096 pixels are made, larger
// ones refused through the request with the destination unchanged.
TEST(HaloGradient, HaloRequestsBeyondTheMapLimitAreRefused) {
    ImagePtr source = NewImage(3, 3, 32);
    // The side is 2 * (radius + 1) + 1. Radius 2046 gives 4095 and passes; 2047 gives 4097 and is
    // the first one over the limit of 4096.
    for (int radius : {2046, 2047, 10000, INT32_MAX}) {
        ImagePtr destination = NewImage(2, 2, 32);
        FillRandom(destination.get(), 4);
        ImagePtr before = CloneImage(destination.get());
        // Zeroing the request leaves the values not set below at 0.
        FilterRequest r{};
        r.id = 320;
        r.value[0] = radius;
        r.value[3] = 255;
        const int result = IRImageFitler(destination.get(), source.get(), &r, nullptr, nullptr);
        if (radius == 2046) {
            EXPECT_EQ(result, 1);
            EXPECT_EQ(DIGetWidth(destination.get()), 4095);
            EXPECT_EQ(DIGetBitCount(destination.get()), 8);
            continue;
        }
        EXPECT_EQ(result, 0) << radius;
        EXPECT_EQ(DIGetWidth(destination.get()), 2);
        EXPECT_TRUE(SamePixels(destination.get(), before.get())) << radius;
    }
}

TEST(HaloGradient, RadialGradientOnFourByFour) {
    DibImage image;
    image.SetContent(4, 4, 32);
    FillRandom(&image, 5);
    ImagePtr before = CloneImage(&image);
    const uint8_t white[4] = {255, 255, 255, 0}, blue[4] = {255, 0, 0, 0};
    FCPixelGradientRadial gradient(RECT{0, 0, 4, 4}, white, blue, 0);
    RunPixelFilterAs(image, gradient);
    // The fourth byte is replaced by 0 so that colours can be compared alone; the loop at the end
    // checks that byte against the original.
    auto bgr = [&](int x, int y) {
        const uint8_t* p = image.PixelAddress(x, y);
        return Bgra{p[0], p[1], p[2], 0};
    };
    EXPECT_EQ(bgr(2, 2), (Bgra{255, 255, 255, 0}));
    // These pixels are farther than 2 from the centre (2, 2), for instance (3, 0) at 2.24, so the
    // position exceeds 1 and mode 0 holds it at the end colour.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 3}})
        EXPECT_EQ(bgr(x, y), (Bgra{255, 0, 0, 0}));
    // Distance 1.414 over radius 2 is position 0.707. Green and red go from 255 to 0, giving 74.7,
    // which is cut to 74 and not rounded as in the halo map. Blue is 255 at both ends and stays.
    EXPECT_EQ(bgr(3, 3), (Bgra{255, 74, 74, 0}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.PixelAddress(x, y)[3], PixelAt(before.get(), x, y)[3]);
}

// A gradient position far outside 0..1 in every repeat mode.
class FixedPosition final : public FCPixelGradientBase {
public:
    // Passes the colours and the mode to the base and fixes the position, so a test reaches the
    // repeat rule without any geometry and one pixel is enough.
    FixedPosition(double t, int mode, const uint8_t* s, const uint8_t* e)
        : FCPixelGradientBase(s, e, mode), t_(t) {}
    double GradientPosition(int, int) override { return t_; }

private:
    double t_;
};

TEST(HaloGradient, RepeatModes) {
    const uint8_t black[4] = {0, 0, 0, 0}, white[4] = {200, 200, 200, 0};
    struct Case {
        double t;
        int mode;
        uint8_t level;
    };
    // With end levels 0 and 200 the level is 200 times the folded position. Mode 0 clamps; mode 1
    // wraps, so -0.25 becomes 0.75 and gives 150; mode 2 mirrors, so 1.25 becomes 0.75 and 2.25
    // becomes 0.25. 1e300 is an even whole number and folds to 0, which also shows that mode 7
    // does not clamp, as that would give 200.
    for (const Case& c : {Case{1.5, 0, 200}, Case{-0.5, 0, 0}, Case{1.25, 1, 50}, Case{-0.25, 1, 150},
                          Case{1.25, 2, 150}, Case{2.25, 2, 50}, Case{-1.25, 2, 150},
                          Case{0.5, 7, 100}, Case{1e300, 7, 0}, Case{1e300, 2, 0}}) {
        DibImage image;
        image.SetContent(1, 1, 24);
        FixedPosition f(c.t, c.mode, black, white);
        RunPixelFilterAs(image, f);
        EXPECT_EQ(image.PixelAddress(0, 0)[1], c.level) << c.t << " mode " << c.mode;
    }
}

}  // namespace
