// Filter requests through IRImageFitler: ids, refusals, request values, and
// requests whose destination is their source.
#include <gtest/gtest.h>

#include <vector>

#include "FilterTestImages.h"
#include "filters/engine/EffectTable.h"

namespace {

// Builds a request from pairs of value position and value. Positions not named stay 0, and a
// position named twice keeps the later value. A position must lie inside the request's value
// array, as nothing checks it here.
FilterRequest Request(int id, std::initializer_list<std::pair<int, int32_t>> values = {}) {
    FilterRequest r{};
    r.id = id;
    for (auto [i, v] : values) r.value[i] = v;
    return r;
}

int Apply(DibImage* destination, DibImage* source, const FilterRequest& r) {
    return IRImageFitler(destination, source, &r, nullptr, nullptr);
}

// Gives each test fresh images: two 9 x 6 sources of different depth, and a 2 x 2 destination
// whose shape differs from both. A request that re-shapes the destination before refusing is
// therefore noticed by DestinationUnchanged.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        source24 = NewImage(9, 6, 24);
        FillRandom(source24.get(), 21);
        source32 = NewImage(9, 6, 32);
        FillRandom(source32.get(), 22);
        destination = NewImage(2, 2, 32);
        FillRandom(destination.get(), 23);
        // The copy must be taken after the random fill, because DestinationUnchanged compares
        // pixels against it.
        destinationBefore = CloneImage(destination.get());
    }
    bool DestinationUnchanged() {
        return DIGetWidth(destination.get()) == 2 && SamePicture(destination.get(), destinationBefore.get());
    }
    ImagePtr source24, source32, destination, destinationBefore;
};

TEST_F(Dispatch, NullArgumentsAndUnknownIds) {
    const FilterRequest invert = Request(300);
    EXPECT_EQ(IRImageFitler(nullptr, source32.get(), &invert, nullptr, nullptr), 0);
    EXPECT_EQ(IRImageFitler(destination.get(), nullptr, &invert, nullptr, nullptr), 0);
    EXPECT_EQ(IRImageFitler(destination.get(), source32.get(), nullptr, nullptr, nullptr), 0);
    // 299 and 502 lie just outside the accepted ids 300 and 501, and the ends of the int range
    // test the lookup itself.
    for (int id : {0, 5, 299, 502, -1, INT32_MIN, INT32_MAX})
        EXPECT_EQ(Apply(destination.get(), source32.get(), Request(id)), 0) << id;
    EXPECT_TRUE(DestinationUnchanged());
}

TEST_F(Dispatch, SourcesWithoutPixelsOrBelow24BitsAreRefused) {
    // Three ways for a source to be unusable: no header at all, too few bits per pixel, and a
    // header that claims more rows than were laid out.
    ImagePtr empty = NewImage();
    ImagePtr indexed = NewImage(4, 4, 8);
    ImagePtr lying = NewImage(2, 2, 32);
    DIGetBitmapInfo(lying.get())->bmiHeader.biHeight = 5000;  // rows beyond the buffer
    for (DibImage* source : {empty.get(), indexed.get(), lying.get()})
        for (int id : {300, 315, 323, 499, 500, 501})
            EXPECT_EQ(Apply(destination.get(), source, Request(id, {{3, 4}, {4, 4}})), 0) << id;
    EXPECT_TRUE(DestinationUnchanged());
}

TEST_F(Dispatch, IdsWithoutFilterObjectCopyTheSource) {
    // A gamma value of 0 or below gives no filter either, so request 312 then behaves like the ids
    // that have none. The 2 x 2 destination of 32 bits must take on the source's size and its 24
    // bits.
    for (auto r : {Request(323), Request(499), Request(312, {{0, 0}}), Request(312, {{0, -3}})}) {
        EXPECT_EQ(Apply(destination.get(), source24.get(), r), 1) << r.id;
        EXPECT_EQ(DIGetBitCount(destination.get()), 24);
        EXPECT_TRUE(SamePicture(destination.get(), source24.get())) << r.id;
    }
}

// Each per-pixel request gives the picture its filter gives, source untouched.
TEST_F(Dispatch, PixelRequestsMatchTheirFilters) {
    ImagePtr sourceBefore = CloneImage(source32.get());
    ImagePtr out = NewImage();
    // Invert: complement of blue, green and red; alpha kept.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(300)), 1);
    // The colours are random, so the expected pixel is computed from the source instead of being
    // written out.
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            const Bgra s = GetBgra(source32.get(), x, y), d = GetBgra(out.get(), x, y);
            ASSERT_EQ(d, (Bgra{uint8_t(255 - s.b), uint8_t(255 - s.g), uint8_t(255 - s.r), s.a}));
        }
    }
    // Gamma 2 brightens, value 0 read.
    SetBgra(source32.get(), 0, 0, {64, 16, 1, 77});
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(312, {{0, 2}})), 1);
    // The square root curve, cut to whole numbers: 255 * sqrt(64 / 255) = 127.7 gives 127, 16
    // gives 63.9 and so 63, and 1 gives 15.97 and so 15.
    EXPECT_EQ(GetBgra(out.get(), 0, 0), (Bgra{127, 63, 15, 77}));
    // Brightness value 3 = -100: black, alpha kept; 0: unchanged.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(316, {{3, -100}})), 1);
    EXPECT_EQ(GetBgra(out.get(), 0, 0), (Bgra{0, 0, 0, 77}));
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(316, {{3, 0}})), 1);
    EXPECT_TRUE(SamePicture(out.get(), source32.get()));
    // A value far beyond the range ends at white instead of wrapping round to dark.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(316, {{3, INT32_MAX}})), 1);
    EXPECT_EQ(GetBgra(out.get(), 0, 0), (Bgra{255, 255, 255, 77}));
    // Contrast value 3 = -100: every channel 128.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(317, {{3, -100}})), 1);
    EXPECT_EQ(GetBgra(out.get(), 0, 0), (Bgra{128, 128, 128, 77}));
    // Far below -100 the result is still the flat 128, checked at a pixel whose source colour is
    // random.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(317, {{3, INT32_MIN}})), 1);
    EXPECT_EQ(GetBgra(out.get(), 3, 3).g, 128);
    // Threshold reads value 0.
    SetBgra(source32.get(), 1, 0, {129, 129, 129, 1});
    SetBgra(source32.get(), 2, 0, {128, 128, 128, 1});
    // The comparison is strict: 129 is above 128 and turns white, while 128 itself turns black.
    // Had value 3, which is 0 here, been taken as the threshold, the 128 pixel would have turned
    // white as well.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(302, {{0, 128}, {3, 0}})), 1);
    EXPECT_EQ(GetBgra(out.get(), 1, 0), (Bgra{255, 255, 255, 1}));
    EXPECT_EQ(GetBgra(out.get(), 2, 0), (Bgra{0, 0, 0, 1}));
    // The pixel set before the request still reads 129, so the filter wrote to the destination and
    // not to its source.
    EXPECT_EQ(GetBgra(source32.get(), 1, 0), (Bgra{129, 129, 129, 1}));
    (void)sourceBefore;
}

TEST_F(Dispatch, ColourToneUsesOnlyTheLowBytes) {
    SetBgra(source32.get(), 0, 0, {255, 255, 255, 9});
    ImagePtr a = NewImage(), b = NewImage();
    // 0x1FF keeps 0xFF = 255, 0x310 keeps 0x10, and -256 + 20 = -236 is 0xFFFFFF14, whose low byte
    // is 20. The second request passes those three results directly.
    ASSERT_EQ(Apply(a.get(), source32.get(), Request(318, {{3, 0x1FF}, {4, 0x310}, {5, -256 + 20}})), 1);
    ASSERT_EQ(Apply(b.get(), source32.get(), Request(318, {{3, 255}, {4, 0x10}, {5, 20}})), 1);
    EXPECT_TRUE(SamePicture(a.get(), b.get()));
    // The fixed brown tone of request 321 at grey 128.
    SetBgra(source24.get(), 4, 4, {128, 128, 128, 0});
    ASSERT_EQ(Apply(a.get(), source24.get(), Request(321)), 1);
    const uint8_t* p = PixelAt(a.get(), 4, 4);
    // The bytes of a pixel run blue, green, red, so this tone has no blue at all.
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[1], 105);
    EXPECT_EQ(p[2], 128);
}

TEST_F(Dispatch, GeometricAndGeneratingRequests) {
    ImagePtr out = NewImage();
    ASSERT_EQ(Apply(out.get(), source24.get(), Request(313)), 1);
    // A quarter turn swaps the sides: 9 x 6 becomes 6 x 9.
    EXPECT_EQ(DIGetWidth(out.get()), 6);
    EXPECT_EQ(DIGetHeight(out.get()), 9);
    ASSERT_EQ(Apply(out.get(), source24.get(), Request(303)), 1);
    // With 6 rows the top row comes from row 5. Three bytes are one 24-bit pixel.
    EXPECT_EQ(0, std::memcmp(PixelAt(out.get(), 2, 0), PixelAt(source24.get(), 2, 5), 3));
    ASSERT_EQ(Apply(out.get(), source24.get(), Request(304)), 1);
    // With 9 columns the left pixel comes from column 8 of the same row.
    EXPECT_EQ(0, std::memcmp(PixelAt(out.get(), 0, 1), PixelAt(source24.get(), 8, 1), 3));
    // A swing of 0 moves nothing, so the result is the source whatever the frequency.
    ASSERT_EQ(Apply(out.get(), source24.get(), Request(314, {{3, 0}, {4, 10}})), 1);
    EXPECT_TRUE(SamePicture(out.get(), source24.get()));
    // Values far outside the catalogue's ranges are still accepted here, and the picture keeps its
    // width of 9.
    for (auto r : {Request(310, {{3, INT32_MAX}, {4, INT32_MIN}}), Request(310, {{3, 90}, {4, 50}}),
                   Request(314, {{3, INT32_MAX}, {4, INT32_MAX}}), Request(319, {{3, INT32_MAX}, {4, INT32_MAX}}),
                   Request(315), Request(301)}) {
        EXPECT_EQ(Apply(out.get(), source32.get(), r), 1) << r.id;
        EXPECT_EQ(DIGetWidth(out.get()), 9);
    }
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(320, {{0, 1}, {3, 255}, {4, 0}})), 1);
    // The source is 9 wide with 32 bits, so neither the width nor the depth of this result is
    // taken from it.
    EXPECT_EQ(DIGetWidth(out.get()), 5);
    EXPECT_EQ(DIGetBitCount(out.get()), 8);
    EXPECT_EQ(*PixelAt(out.get(), 2, 2), 255);
    // A halo too large to allocate reports 0 and leaves the destination alone.
    EXPECT_EQ(Apply(out.get(), source32.get(), Request(320, {{0, INT32_MAX}})), 0);
    // 23171 sits at the edge of the int range: a square twice as wide, 46342, has 2147580964
    // pixels, while the largest int is 2147483647.
    for (int radius : {INT32_MAX, 60000, 23171})
        EXPECT_EQ(Apply(destination.get(), source32.get(), Request(320, {{0, radius}})), 0) << radius;
    EXPECT_TRUE(DestinationUnchanged());

    ImagePtr square = NewImage(4, 4, 32);
    FillRandom(square.get(), 4);
    ASSERT_EQ(Apply(out.get(), square.get(), Request(311)), 1);
    // The source is random, yet the expected colour is a constant: the gradient replaces the
    // colour and keeps the source's alpha.
    EXPECT_EQ(GetBgra(out.get(), 3, 3), (Bgra{255, 74, 74, GetBgra(square.get(), 3, 3).a}));
}

// With the same image as source and destination the request filters in place.
TEST_F(Dispatch, SameImageFiltersInPlace) {
    ImagePtr expected = NewImage();
    // Several of these change the shape, such as 313 to 6 x 9 and the first 500 to 5 x 3. The
    // image may take its new shape only once its old pixels are no longer needed.
    for (auto r : {Request(300), Request(313), Request(310, {{3, 45}, {4, 30}}), Request(314, {{3, 40}, {4, 9}}),
                   Request(319, {{3, 60}, {4, 80}}), Request(320, {{0, 3}, {3, 9}, {4, 200}}),
                   Request(500, {{2, 1}, {3, 5}, {4, 3}}), Request(501, {{1, 30}, {2, 1}}),
                   Request(501, {{1, 30}, {2, 0}})}) {
        // Each request needs a fresh copy, since filtering in place overwrites it. source32 stays
        // as the common input of both calls.
        ImagePtr image = CloneImage(source32.get());
        ASSERT_EQ(Apply(expected.get(), source32.get(), r), 1) << r.id;
        ASSERT_EQ(Apply(image.get(), image.get(), r), 1) << r.id;
        EXPECT_EQ(DIGetWidth(image.get()), DIGetWidth(expected.get()));
        EXPECT_EQ(DIGetHeight(image.get()), DIGetHeight(expected.get()));
        EXPECT_TRUE(SamePicture(image.get(), expected.get())) << r.id;
    }
}

// A host may narrow a source's header after its rows were laid out, so its
// rows stay at the old pitch. The destination of a per-pixel request is still
// the copy DICopyImage makes of that source, filtered: every per-pixel row of
// the table (splash draws at random) with its default values.
TEST_F(Dispatch, PixelRequestsFromANarrowedSourceFilterItsCopy) {
    for (const kelto::Effect& effect : kelto::kEffects) {
        // Request 306 draws at random, so two runs of it cannot be compared byte for byte.
        if (effect.run.kind != kelto::EffectKind::PerPixel || effect.id == 306) continue;
        FilterRequest r = Request(effect.id);
        // Slots marked kNoValue have no place in the request and must not be used as an index.
        for (const kelto::ValueSlot& slot : effect.slots)
            if (slot.position != kelto::kNoValue) r.value[slot.position] = slot.defaultValue;
        for (int bits : {24, 32}) {
            ImagePtr source = NewImage(8, 5, bits);
            FillRandom(source.get(), 40 + bits);
            ASSERT_GT(DIGetPitch(source.get()), 0);  // the rows' pitch as laid out
            // At 24 bits the rows were laid out 24 bytes apart, while 5 pixels would need just 16.
            // Code that works out the pitch from the new width reads every row after the first
            // from the wrong place.
            DIGetBitmapInfo(source.get())->bmiHeader.biWidth = 5;
            ImagePtr expected = CloneImage(source.get());
            // Filtering the copy in place gives the expected bytes, because the copy no longer
            // depends on the narrowed source.
            ASSERT_EQ(Apply(expected.get(), expected.get(), r), 1) << effect.id;
            ImagePtr out = NewImage();
            ASSERT_EQ(Apply(out.get(), source.get(), r), 1) << effect.id;
            // The sizes must agree before the bytes are compared, and a mismatch ends the test
            // here.
            ASSERT_EQ(DIGetDataSize(out.get()), DIGetDataSize(expected.get())) << effect.id;
            const auto* got = static_cast<const uint8_t*>(DIGetBits(out.get()));
            const auto* want = static_cast<const uint8_t*>(DIGetBits(expected.get()));
            // This compares the whole pixel block, including the padding at the end of rows that
            // SamePicture ignores.
            EXPECT_EQ(std::vector<uint8_t>(got, got + DIGetDataSize(out.get())),
                      std::vector<uint8_t>(want, want + DIGetDataSize(expected.get())))
                << effect.id << " at " << bits << " bits";
        }
    }
}

TEST_F(Dispatch, ResizeRequest) {
    ImagePtr out = NewImage();
    // Value 2 is the mode, value 3 the width and value 4 the height. Asking for the source's own 9
    // x 6 must give back the same pixels.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(500, {{2, 1}, {3, 9}, {4, 6}})), 1);
    EXPECT_TRUE(SamePicture(out.get(), source32.get()));
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(500, {{2, 3}, {3, 17}, {4, 3}})), 1);
    EXPECT_EQ(DIGetWidth(out.get()), 17);
    EXPECT_EQ(DIGetHeight(out.get()), 3);
    // 24-bit sources are resampled on three-byte pixels.
    ASSERT_EQ(Apply(out.get(), source24.get(), Request(500, {{2, 1}, {3, 9}, {4, 6}})), 1);
    EXPECT_EQ(DIGetBitCount(out.get()), 24);
    EXPECT_TRUE(SamePicture(out.get(), source24.get()));
    // A mode outside the table, or a shape that cannot be made: 0.
    EXPECT_EQ(Apply(destination.get(), source32.get(), Request(500, {{2, 9}, {3, 2}, {4, 2}})), 0);
    EXPECT_TRUE(DestinationUnchanged());
    EXPECT_EQ(Apply(destination.get(), source32.get(), Request(500, {{2, 1}, {3, -4}, {4, 2}})), 0);
    EXPECT_EQ(Apply(destination.get(), source32.get(), Request(500, {{2, 1}, {3, INT32_MAX}, {4, INT32_MAX}})), 0);
    EXPECT_TRUE(DestinationUnchanged());
    // Refusals of another shape than the destination's do not re-shape it.
    for (auto r : {Request(500, {{2, 9}, {3, 5}, {4, 5}}), Request(500, {{2, -1}, {3, 7}, {4, 3}}),
                   Request(500, {{2, 1}, {3, 1}, {4, 1}}), Request(500, {{2, 3}, {3, 0}, {4, 0}})}) {
        EXPECT_EQ(Apply(destination.get(), source32.get(), r), 0) << r.value[2];
        EXPECT_TRUE(DestinationUnchanged()) << r.value[2];
        // In place a refusal matters more, since the image is also the only copy of the source.
        ImagePtr image = CloneImage(source32.get());
        EXPECT_EQ(Apply(image.get(), image.get(), r), 0);
        EXPECT_TRUE(SamePicture(image.get(), source32.get()));
    }
    // A 24-bit destination of the requested shape is resampled into directly.
    ImagePtr same = NewImage(9, 6, 24);
    ASSERT_EQ(Apply(same.get(), source24.get(), Request(500, {{2, 3}, {3, 9}, {4, 6}})), 1);
    EXPECT_TRUE(SamePicture(same.get(), source24.get()));
}

TEST_F(Dispatch, RotateRequest) {
    ImagePtr out = NewImage();
    // Value 1 is the angle. Value 2 picks the kind of rotation: 0 gives what DIRotate gives, and
    // the 5 used below gives what DIRotateSmooth gives.
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(501, {{1, 90}, {2, 0}})), 1);
    ImagePtr direct = NewImage();
    ASSERT_EQ(DIRotate(direct.get(), source32.get(), 90), 1);
    EXPECT_EQ(DIGetWidth(out.get()), DIGetWidth(direct.get()));
    EXPECT_TRUE(SamePicture(out.get(), direct.get()));
    ASSERT_EQ(Apply(out.get(), source32.get(), Request(501, {{1, 33}, {2, 5}})), 1);
    ASSERT_EQ(DIRotateSmooth(direct.get(), source32.get(), 33), 1);
    EXPECT_TRUE(SamePicture(out.get(), direct.get()));
    // The rotation refuses 24-bit sources; the request still reports 1.
    EXPECT_EQ(Apply(destination.get(), source24.get(), Request(501, {{1, 90}})), 1);
    EXPECT_TRUE(DestinationUnchanged());
}

}  // namespace

namespace {

// Every request value at the ends of the int range reaches the effects without
// harm: the source stays as it was, and a refused request changes nothing.
TEST_F(Dispatch, ExtremeValuesForEveryId) {
    // The table does not supply this id, so it is put in by hand to cover the plain copy as well.
    std::vector<int> ids = {323};  // a per-pixel id without a filter
    for (const kelto::Effect& effect : kelto::kEffects) ids.push_back(effect.id);
    for (DibImage* source : {source24.get(), source32.get()}) {
        ImagePtr sourceBefore = CloneImage(source);
        for (int id : ids) {
            for (int32_t v : {INT32_MIN, -1, 0, 1, 2, INT32_MAX}) {
                FilterRequest r{};
                r.id = id;
                // All values get the same extreme at once, so sizes, angles, modes and strengths
                // are out of range together.
                for (int32_t& value : r.value) value = v;
                const int result = Apply(destination.get(), source, r);
                EXPECT_TRUE(SamePicture(source, sourceBefore.get())) << id << " " << v;
                // Success or refusal are both acceptable, but a refusal must leave the destination
                // as it was.
                if (result == 0) {
                    EXPECT_TRUE(DestinationUnchanged()) << id << " " << v;
                } else {
                    EXPECT_EQ(result, 1) << id << " " << v;
                    // A successful request may have changed shape and pixels. The same size and
                    // seed as in SetUp make the destination equal destinationBefore again, which
                    // the next refusal is compared with.
                    destination = NewImage(2, 2, 32);
                    FillRandom(destination.get(), 23);
                }
            }
        }
    }
}

}  // namespace
