/*
 * Checks image resizing, thumbnails and image regions against ReferenceResample, a slow second
 * implementation that works one pixel at a time. The main comparison test fills source and
 * destination with seeded noise, clones the destination, runs the library on one copy and the
 * reference on the other, and demands equal pixels. Both sides must therefore truncate at the same
 * steps, since one different rounding fails the test. The other tests pin pixels computed by hand,
 * the arguments that must be refused, and the fields of an image region.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "TestImages.h"
#include "geometry/ImageRegion.h"
#include "geometry/Resample.h"
#include "geometry/Resize.h"

namespace {

struct Rect {
    int x, y, w, h;
};

Rect Whole(DibImage* image) { return {0, 0, DIGetWidth(image), DIGetHeight(image)}; }

// Plain per-pixel kernels written from the formulas, 32-bit arithmetic, for
// images small enough that it cannot overflow.
void ReferenceResample(DibImage* source, Rect s, DibImage* destination, Rect d, int mode) {
    const int bytes = DIGetBitCount(source) / 8;
    // Steps are source pixels per destination pixel times 4096, and they map first pixel to first
    // and last to last: 4 columns to 3 give 3 * 4096 / 2 = 6144. Both destination sides must be at
    // least 2, or this divides by zero.
    const int stepX = ((s.w - 1) * 4096) / (d.w - 1), stepY = ((s.h - 1) * 4096) / (d.h - 1);
    for (int i = 0; i < d.h; ++i) {
        for (int j = 0; j < d.w; ++j) {
            uint8_t* out = PixelAt(destination, d.x + j, d.y + i);
            const int c = s.x + (j * stepX) / 4096, r = s.y + (i * stepY) / 4096;
            const int fx = (j * stepX) % 4096, fy = (i * stepY) % 4096;
            // Modes 0 and 2 do not blend on the last row and column; they copy a pixel there as
            // mode 1 does, alpha included.
            if (mode == 1 || (mode != 3 && (j == d.w - 1 || i == d.h - 1))) {
                // The truncated step can fall short of the end, so the last column is pinned. From
                // 37 to 11 columns the step is 14745, and 10 * 14745 / 4096 gives 35 instead of
                // 36.
                const int cx = j == d.w - 1 ? s.x + s.w - 1 : c;
                const int cy = i == d.h - 1 ? s.y + s.h - 1 : r;
                std::memcpy(out, PixelAt(source, cx, cy), bytes);
                continue;
            }
            if (mode != 3) {
                // With no fraction the second neighbour is the pixel itself. A source one pixel
                // wide has step 0 and so never reads column c + 1, which would lie outside the
                // rectangle.
                const int c1 = fx ? c + 1 : c, r1 = fy ? r + 1 : r;
                for (int k = 0; k < 3; ++k) {
                    auto p = [&](int x, int y) { return int(PixelAt(source, x, y)[k]); };
                    // The horizontal blend is cut to a whole number before the vertical one uses
                    // it. Blending all four pixels in one expression could differ by one.
                    const int top = (p(c, r) * (4096 - fx) + p(c1, r) * fx) / 4096;
                    const int bottom = (p(c, r1) * (4096 - fx) + p(c1, r1) * fx) / 4096;
                    out[k] = uint8_t((top * (4096 - fy) + bottom * fy) / 4096);
                }
                // Alpha is not blended; it comes from the upper left of the four pixels.
                if (bytes == 4) out[3] = PixelAt(source, c, r)[3];
                continue;
            }
            // Smoothing is decided per axis: it applies when neighbouring samples lie at least two
            // source pixels apart (8192 / 4096) or at most half a pixel (2048 / 4096). A step of
            // 0, from a source one pixel wide, counts as well.
            const bool smoothX = stepX >= 8192 || stepX <= 2048;
            const bool smoothY = stepY >= 8192 || stepY <= 2048;
            const double x = j * stepX / 4096.0, y = i * stepY / 4096.0;
            // Only the fractions of x and y are used, so leaving out the rectangle's origin, a
            // whole number, changes nothing.
            const double fxd = x - std::floor(x), fyd = y - std::floor(y);
            // The two pieces of the cubic weight: inner covers distances 0 to 1, outer 1 to 2.
            // Halfway between pixels the weights are -0.125, 0.625, 0.625, -0.125, which add up to
            // 1; the negative ones cause the overshoot at hard edges.
            auto inner = [](double t) { return 1 - 2 * t * t + t * t * t; };
            auto outer = [](double t) { return 4 - 8 * t + 5 * t * t - t * t * t; };
            const double wx[4] = {outer(1 + fxd), inner(fxd), inner(1 - fxd), outer(2 - fxd)};
            const double wy[4] = {outer(1 + fyd), inner(fyd), inner(1 - fyd), outer(2 - fyd)};
            const int last = s.x + s.w - 1, bottomRow = s.y + s.h - 1;
            // Columns are clamped to the source rectangle, not to the image, so pixels beside a
            // sub-rectangle cannot leak in.
            const int cols[4] = {std::max(c - 1, s.x), c, std::min(c + 1, last),
                                 std::min(c + 2, last)};
            // Rows follow another rule than columns: a neighbour beyond the rectangle is replaced
            // by row r itself. On the last row but one the fourth row is therefore r, whereas the
            // fourth column would be the last one.
            const int rows[4] = {r > s.y ? r - 1 : r, r, r < bottomRow ? r + 1 : r,
                                 r < bottomRow - 1 ? r + 2 : r};
            for (int k = 0; k < 3; ++k) {
                int h[4];
                for (int q = 0; q < 4; ++q) {
                    int v[4];
                    for (int t = 0; t < 4; ++t) v[t] = PixelAt(source, cols[t], rows[q])[k];
                    if (smoothX) {
                        const int dd = v[3] - v[0];
                        // Pulls the two middle values halfway towards the straight line between
                        // the outer ones. For 0, 20, 10, 30 the line has 10 and 20 at these
                        // places, so both become 15.
                        v[1] = (v[1] + v[0] + dd / 3) / 2;
                        v[2] = (v[2] + v[0] + 2 * dd / 3) / 2;
                    }
                    // A row result may be below 0 or above 255 and is carried on like that;
                    // clamping it here would change the vertical pass.
                    h[q] = int(wx[0] * v[0] + wx[1] * v[1] + wx[2] * v[2] + wx[3] * v[3] + 0.5);
                }
                // The same smoothing runs again, down the column of row results and steered by the
                // vertical step.
                if (smoothY) {
                    const int dd = h[3] - h[0];
                    h[1] = (h[1] + h[0] + dd / 3) / 2;
                    h[2] = (h[2] + h[0] + 2 * dd / 3) / 2;
                }
                const int v = int(wy[0] * h[0] + wy[1] * h[1] + wy[2] * h[2] + wy[3] * h[3] + 0.5);
                // Without the clamp the narrowing would wrap around: a sum of -3 would turn into
                // 253.
                out[k] = uint8_t(std::clamp(v, 0, 255));
            }
            if (bytes == 4) out[3] = PixelAt(source, c, r)[3];
        }
    }
}

// An empty initialiser zeroes a Rect, and the zero width then selects Whole() in the test loop.
struct ResampleCase {
    int sw, sh, dw, dh;
    Rect s, d;  // w == 0: the whole image
};

// Scaling up, down, by large and small factors, one-pixel-wide sources, and
// sub-rectangles whose neighbours outside must not be read.
const ResampleCase kCases[] = {
    {16, 16, 16, 16, {}, {}},          {37, 23, 11, 7, {}, {}},
    {9, 5, 40, 33, {}, {}},            {200, 30, 100, 30, {}, {}},
    {4, 4, 3, 3, {}, {}},              {3, 3, 5, 5, {}, {}},
    {1, 9, 6, 4, {}, {}},              {9, 1, 4, 6, {}, {}},
    {64, 48, 7, 50, {}, {}},           {30, 30, 30, 30, {5, 6, 1, 11}, {2, 3, 9, 8}},
    {30, 30, 30, 30, {4, 7, 13, 2}, {1, 1, 20, 25}},
    {41, 17, 19, 23, {3, 2, 35, 14}, {0, 4, 19, 19}},
    // Steps of exactly 8192 and 2048 both ways: the smoothing bounds are inclusive.
    {5, 9, 3, 5, {}, {}},              {9, 5, 5, 9, {}, {}},
};

TEST(Resample, KernelsMatchPlainFormulasOnRandomImages) {
    // The seed goes up with each image, so no two images here share their noise and a failing case
    // can be repeated exactly.
    uint32_t seed = 1;
    for (const ResampleCase& c : kCases)
        for (int bpp : {24, 32})
            for (int mode : {0, 1, 2, 3}) {
                ImagePtr source = NewImage(c.sw, c.sh, bpp);
                ImagePtr actual = NewImage(c.dw, c.dh, bpp);
                FillRandom(source.get(), seed++);
                FillRandom(actual.get(), seed++);
                // Cloned after the noise is in place, so the comparison also covers pixels outside
                // the destination rectangle: a stray write there shows up as a difference.
                ImagePtr expected = CloneImage(actual.get());
                const Rect s = c.s.w ? c.s : Whole(source.get());
                const Rect d = c.d.w ? c.d : Whole(actual.get());
                // The destination rectangle is passed before the source rectangle.
                ASSERT_EQ(DIImageResizeEx(actual.get(), source.get(), d.x, d.y, d.w, d.h, s.x, s.y,
                                          s.w, s.h, mode),
                          1);
                ReferenceResample(source.get(), s, expected.get(), d, mode);
                EXPECT_TRUE(SamePixels(actual.get(), expected.get()))
                    << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " bpp " << bpp
                    << " mode " << mode;
            }
}

// At equal sizes the step is exactly 4096, so fractions are 0 and no smoothing applies. The cubic
// weights then become 0, 1, 0, 0, and each mode must hand back the source pixel.
TEST(Resample, SameSizeCopiesEveryModeAlphaIncluded) {
    ImagePtr source = NewImage(13, 9, 32);
    FillRandom(source.get(), 7);
    for (int mode : {0, 1, 2, 3}) {
        ImagePtr destination = NewImage(13, 9, 32);
        ASSERT_EQ(DIImageResize(destination.get(), source.get(), mode), 1);
        EXPECT_TRUE(SamePixels(destination.get(), source.get())) << mode;
    }
}

TEST(Resample, NearestFourToThreeTakesColumnsZeroOneThree) {
    ImagePtr source = NewImage(4, 2, 32), destination = NewImage(3, 2, 32);
    // Blue and green hold the pixel's own coordinates, so the result tells where it was taken
    // from.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) SetBgra(source.get(), x, y, {uint8_t(x), uint8_t(y), 0, 9});
    ASSERT_EQ(DIImageResize(destination.get(), source.get(), 1), 1);
    // The step is 6144: column 1 comes from 6144 / 4096 = 1, and the last column from source
    // column 3. Source column 2 is skipped.
    const int taken[3] = {0, 1, 3};
    for (int j = 0; j < 3; ++j)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(GetBgra(destination.get(), j, y), (Bgra{uint8_t(taken[j]), uint8_t(y), 0, 9}));
}

// The step is 2 * 4096 / 4 = 2048, so destination pixel (1, 1) lies halfway between the first two
// columns and the first two rows.
TEST(Resample, BilinearThreeToFiveBlendsHalfwayInTruncatedStages) {
    ImagePtr source = NewImage(3, 3, 32), destination = NewImage(5, 5, 32);
    SetBgra(source.get(), 0, 0, {0, 255, 10, 77});
    SetBgra(source.get(), 1, 0, {255, 0, 11, 1});
    SetBgra(source.get(), 0, 1, {1, 100, 0, 2});
    SetBgra(source.get(), 1, 1, {0, 50, 255, 3});
    ASSERT_EQ(DIImageResize(destination.get(), source.get(), 0), 1);
    // Blue: top (0 + 255) / 2 = 127, bottom (1 + 0) / 2 = 0, then 127 / 2 = 63.
    // Green: 127, 75 -> 101. Red: 10, 127 -> 68. Alpha from (0, 0).
    EXPECT_EQ(GetBgra(destination.get(), 1, 1), (Bgra{63, 101, 68, 77}));
}

TEST(Resample, BicubicOvershootIsClampedOnlyAtTheEnd) {
    // A hard edge: the cubic lobes ring below 0 and above 255 next to it.
    ImagePtr source = NewImage(8, 8, 32), destination = NewImage(19, 19, 32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = x < 4 ? 0 : 255;
            SetBgra(source.get(), x, y, {v, v, v, 255});
        }
    ASSERT_EQ(DIImageResize(destination.get(), source.get(), 3), 1);
    ImagePtr expected = NewImage(19, 19, 32);
    // The expected image needs no shared background here, because the reference writes the whole
    // of it.
    ReferenceResample(source.get(), Whole(source.get()), expected.get(), Whole(expected.get()), 3);
    EXPECT_TRUE(SamePixels(destination.get(), expected.get()));
    // Guards against a comparison of two flat images: one row must contain full black and full
    // white.
    bool sawBlack = false, sawWhite = false;
    for (int x = 0; x < 19; ++x) {
        sawBlack |= GetBgra(destination.get(), x, 5).b == 0;
        sawWhite |= GetBgra(destination.get(), x, 5).b == 255;
    }
    EXPECT_TRUE(sawBlack && sawWhite);
}

TEST(Resample, RefusalsLeaveTheDestinationUntouched) {
    ImagePtr source = NewImage(10, 10, 32);
    FillRandom(source.get(), 3);
    // The first two numbers are the destination size, then come both bit depths and the mode; the
    // source is always 10 by 10.
    struct Refusal {
        int dw, dh, dbpp, sbpp, mode;
    } refusals[] = {
        {1, 5, 32, 32, 0}, {5, 1, 32, 32, 1}, {1, 1, 32, 32, 3},  // a destination line
        {5, 5, 32, 32, 4}, {5, 5, 32, 32, -1},                    // modes outside the table
        {5, 5, 24, 32, 1}, {5, 5, 32, 24, 0},                     // mixed depths
        {5, 5, 8, 8, 1},   {5, 5, 16, 16, 0},                     // depths the kernels lack
    };
    for (const Refusal& r : refusals) {
        ImagePtr from = NewImage(10, 10, r.sbpp), to = NewImage(r.dw, r.dh, r.dbpp);
        FillRandom(from.get(), 4);
        // Noise in the destination makes even a partly finished write visible.
        FillRandom(to.get(), 5);
        ImagePtr before = CloneImage(to.get());
        EXPECT_EQ(DIImageResize(to.get(), from.get(), r.mode), 0) << r.dw << "x" << r.dh;
        EXPECT_TRUE(SamePixels(to.get(), before.get()));
    }
    ImagePtr empty = NewImage();
    ImagePtr to = NewImage(5, 5, 32);
    // An image created without a size is refused on either side, and so is a null pointer.
    EXPECT_EQ(DIImageResize(to.get(), empty.get(), 1), 0);
    EXPECT_EQ(DIImageResize(empty.get(), source.get(), 1), 0);
    EXPECT_EQ(DIImageResize(nullptr, source.get(), 1), 0);
    EXPECT_EQ(DIImageResize(to.get(), nullptr, 1), 0);
}

TEST(ResizeEx, FarEdgesMayTouchTheImageBorderButNotCross) {
    ImagePtr source = NewImage(8, 8, 32), destination = NewImage(10, 6, 32);
    FillRandom(source.get(), 11);
    // Here 4 + 6 = 10 columns and 2 + 4 = 6 rows end exactly on the border. The calls after it
    // each go one pixel too far on one side of one rectangle.
    EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), 4, 2, 6, 4, 0, 0, 8, 8, 1), 1);
    EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), 4, 2, 7, 4, 0, 0, 8, 8, 1), 0);
    EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), 4, 2, 6, 5, 0, 0, 8, 8, 1), 0);
    EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), 0, 0, 6, 4, 1, 0, 8, 8, 1), 0);
    EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), 0, 0, 6, 4, 0, 1, 8, 8, 1), 0);
}

TEST(ResizeEx, HostilyPlacedRectanglesAreRefusedUntouched) {
    ImagePtr source = NewImage(8, 8, 32), destination = NewImage(10, 6, 32);
    FillRandom(source.get(), 12);
    FillRandom(destination.get(), 13);
    ImagePtr before = CloneImage(destination.get());
    // Each row holds x, y, width and height in the destination, then the same for the source.
    // INT_MAX + INT_MAX overflows an int, while INT_MIN + INT_MAX is -1 and would pass a check of
    // the far edge alone, so the origin needs its own test.
    const int bad[][8] = {
        {-1, 0, 4, 4, 0, 0, 8, 8},            {0, -3, 4, 4, 0, 0, 8, 8},
        {0, 0, 4, 4, -1, 0, 8, 8},            {0, 0, 4, 4, 0, -1, 4, 4},
        {0, 0, 4, 4, 0, 0, 0, 8},             {0, 0, 4, 4, 0, 0, 8, -5},
        {0, 0, 0, 4, 0, 0, 8, 8},             {INT_MAX, 0, INT_MAX, 4, 0, 0, 8, 8},
        {INT_MIN, 0, INT_MAX, 4, 0, 0, 8, 8}, {0, 0, 4, 4, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {0, 0, 4, 4, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
    };
    for (const auto& r : bad)
        for (int mode : {0, 1, 3})
            EXPECT_EQ(DIImageResizeEx(destination.get(), source.get(), r[0], r[1], r[2], r[3], r[4],
                                      r[5], r[6], r[7], mode),
                      0)
                << r[0] << " " << r[1] << " " << r[4] << " " << r[5];
    // One comparison after the loop covers all the calls, since none of them may write.
    EXPECT_TRUE(SamePixels(destination.get(), before.get()));
}

// The caller owns the returned image, hence the ImagePtr. Pixel (1, 1) must come from column 10397
// / 4096 = 2 and row 45056 / 4096 = 11.
TEST(Thumbnail, IsANearestResizeAtTheSourceDepth) {
    for (int bpp : {24, 32}) {
        ImagePtr source = NewImage(100, 100, bpp);
        FillRandom(source.get(), 21);
        ImagePtr thumbnail(DICreateThumbnail(source.get(), 40, 10));
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(DIGetWidth(thumbnail.get()), 40);
        EXPECT_EQ(DIGetHeight(thumbnail.get()), 10);
        EXPECT_EQ(DIGetBitCount(thumbnail.get()), bpp);
        // stepX = 99 * 4096 / 39 = 10397, stepY = 99 * 4096 / 9 = 45056.
        EXPECT_EQ(0, std::memcmp(PixelAt(thumbnail.get(), 1, 1), PixelAt(source.get(), 2, 11),
                                 bpp / 8));
        ImagePtr expected = NewImage(40, 10, bpp);
        ReferenceResample(source.get(), Whole(source.get()), expected.get(), Whole(expected.get()),
                          1);
        EXPECT_TRUE(SamePixels(thumbnail.get(), expected.get())) << bpp;
    }
}

TEST(Thumbnail, RefusedResizeLeavesAZeroImageAndBadShapesNone) {
    ImagePtr source = NewImage(10, 10, 32);
    FillRandom(source.get(), 5);
    // One column can be allocated but not resized to, so the caller still gets an image, with all
    // its bytes zero.
    ImagePtr line(DICreateThumbnail(source.get(), 1, 5));
    ASSERT_TRUE(line);
    EXPECT_EQ(DIGetWidth(line.get()), 1);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(GetBgra(line.get(), 0, y), (Bgra{0, 0, 0, 0}));

    // A missing or unsized source, a negative width and a size too large to allocate give no image
    // at all.
    EXPECT_EQ(DICreateThumbnail(nullptr, 4, 4), nullptr);
    ImagePtr empty = NewImage();
    EXPECT_EQ(DICreateThumbnail(empty.get(), 4, 4), nullptr);
    EXPECT_EQ(DICreateThumbnail(source.get(), -4, 4), nullptr);
    EXPECT_EQ(DICreateThumbnail(source.get(), INT_MAX, INT_MAX), nullptr);
}

TEST(ImageRegion, DescribesTheWholeImageOrNothing) {
    ImagePtr image = NewImage(7, 3, 24);
    const kelto::ImageRegion region =
        kelto::MakeImageRegion(reinterpret_cast<BITMAPINFOHEADER*>(DIGetBitmapInfo(image.get())),
                               static_cast<uint8_t*>(DIGetBits(image.get())));
    EXPECT_EQ(region.bits, DIGetBits(image.get()));
    EXPECT_EQ(region.imageWidth, 7);
    EXPECT_EQ(region.imageHeight, 3);
    // Seven pixels of 3 bytes take 21 bytes, and bitmap rows are padded to a multiple of 4.
    EXPECT_EQ(region.pitch, 24);
    EXPECT_EQ(region.bitCount, 24);
    EXPECT_EQ(region.left, 0);
    EXPECT_EQ(region.top, 0);
    EXPECT_EQ(region.width, 7);
    EXPECT_EQ(region.height, 3);
    EXPECT_EQ(kelto::MakeImageRegion(nullptr, nullptr).bits, nullptr);

    // A header edited to claim more rows than the buffer holds gives no bits.
    DIGetBitmapInfo(image.get())->bmiHeader.biHeight = 300;
    // The header now asks for 300 * 24 = 7200 bytes, while the 3 rows that were created take 72.
    EXPECT_EQ(kelto::MakeImageRegion(*image).bits, nullptr);
    ImagePtr destination = NewImage(5, 5, 24);
    EXPECT_EQ(DIImageResize(destination.get(), image.get(), 1), 0);
}

}  // namespace
