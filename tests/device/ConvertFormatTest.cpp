// DIConvertFormat: every depth to 32 bits with alpha 255.
#include <gtest/gtest.h>

#include <vector>

#include "DeviceTestSupport.h"
#include "io/device/ImagePalette.h"

using namespace device_test;

namespace {

// Runs DIConvertFormat on small random images and checks return code, header and pixels. The
// conversion works in place, so a test records the expected colours with ReferenceColour first,
// while the source rows and colour table still exist. Snapshot serves the cases where nothing may
// change: it copies the header block and the pixel buffer at their capacities, not at the size an
// edited header claims, and a missing block becomes an empty vector.
struct Snapshot {
    std::vector<uint8_t> info, bits;
    explicit Snapshot(const DibImage& image) {
        if (image.Info()) {
            const auto* p = reinterpret_cast<const uint8_t*>(image.Info());
            info.assign(p, p + image.InfoCapacity());
        }
        if (image.Bits()) bits.assign(image.Bits(), image.Bits() + image.BitsCapacity());
    }
    bool operator==(const Snapshot& o) const { return info == o.info && bits == o.bits; }
};

class ConvertFormatDepth : public ::testing::TestWithParam<int> {};

TEST_P(ConvertFormatDepth, GivesThePictureAt32BitsOpaque) {
    const int bitCount = GetParam();
    auto image = RandomImage(41, 7, bitCount, 23);
    std::vector<uint32_t> expected;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 41; ++x) expected.push_back(ReferenceColour(*image, x, y));
    // Makes the palette beforehand, so the null Palette() after the conversion shows that an
    // existing palette is dropped.
    if (bitCount <= 8) {
        ASSERT_NE(kelto::GetPalette(*image), nullptr);
    }

    // Any other depth asks for a conversion; the result has 32 bits.
    ASSERT_EQ(DIConvertFormat(image.get(), bitCount == 32 ? 24 : 32), 1);
    ASSERT_EQ(DIGetBitCount(image.get()), 32);
    ASSERT_EQ(DIGetWidth(image.get()), 41);
    ASSERT_EQ(DIGetHeight(image.get()), 7);
    // 32-bit rows need no padding: 41 * 4 = 164 bytes, 1148 for 7 rows. At 1 bit a row took (41 +
    // 31) >> 3 = 9, rounded down to 8 bytes, 56 in all, so the pixels need a larger buffer.
    EXPECT_EQ(DIGetPitch(image.get()), 41 * 4);
    EXPECT_EQ(DIGetDataSize(image.get()), 41 * 4 * 7);
    EXPECT_EQ(DIGetBitmapInfoSize(image.get()), 40);
    EXPECT_EQ(image->Palette(), nullptr);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 41; ++x) {
            uint32_t got;
            std::memcpy(&got, image->PixelAddress(x, y), 4);
            ASSERT_EQ(got, expected[y * 41 + x]) << x << "," << y;
        }
}

TEST_P(ConvertFormatDepth, SameDepthChangesNothing) {
    auto image = RandomImage(9, 5, GetParam(), 2);
    // The shape does not determine this field, so a header rebuilt from width, height and depth
    // alone would fail the comparison.
    image->Header()->biXPelsPerMeter = 3780;
    const Snapshot before(*image);
    EXPECT_EQ(DIConvertFormat(image.get(), GetParam()), 1);
    EXPECT_TRUE(Snapshot(*image) == before);
}

INSTANTIATE_TEST_SUITE_P(AllDepths, ConvertFormatDepth, ::testing::Values(1, 4, 8, 16, 24, 32));

TEST(ConvertFormat, ThirtyTwoBitsAskedFor24KeepsColoursAndMakesAlphaOpaque) {
    auto image = RandomImage(6, 4, 32, 7);
    image->Header()->biXPelsPerMeter = 2835;  // same shape: the header stays
    std::vector<uint8_t> before(image->Bits(), image->Bits() + image->DataSize());
    ASSERT_EQ(DIConvertFormat(image.get(), 24), 1);
    ASSERT_EQ(image->BitCount(), 32);
    EXPECT_EQ(image->Header()->biXPelsPerMeter, 2835);
    // Bytes run blue, green, red, alpha: offsets 3, 7, 11 and so on become 255, the others stay.
    for (uint32_t i = 0; i < image->DataSize(); ++i)
        ASSERT_EQ(image->Bits()[i], i % 4 == 3 ? 255 : before[i]) << i;
}

TEST(ConvertFormat, SixteenBitsReadAsFiveFiveFive) {
    DibImage image;
    ASSERT_TRUE(image.SetContent(3, 1, 16));
    // red 31 green 0 blue 0, red 0 green 31 blue 16 with the top bit set, all 1s
    const uint16_t pixels[3] = {0x7C00, 0x83F0, 0x0421};
    std::memcpy(image.Row(0), pixels, sizeof pixels);
    ASSERT_EQ(DIConvertFormat(&image, 32), 1);
    uint32_t got[3];
    std::memcpy(got, image.Row(0), sizeof got);
    // A 5-bit value c widens to c * 8 + c / 4: 31 gives 248 + 7 = 255, 16 gives 128 + 4 = 0x84, 1
    // gives 8.
    EXPECT_EQ(got[0], 0xFFFF0000u);
    EXPECT_EQ(got[1], 0xFF00FF84u);
    EXPECT_EQ(got[2], 0xFF080808u);
}

// A result of 1 does not prove there is a picture: without one, asking for depth 0 still succeeds.
TEST(ConvertFormat, NullAndEmptyImages) {
    EXPECT_EQ(DIConvertFormat(nullptr, 0), 1);
    EXPECT_EQ(DIConvertFormat(nullptr, 32), 0);
    EXPECT_EQ(DIConvertFormat(nullptr, 24), 0);
    DibImage empty;
    EXPECT_EQ(DIConvertFormat(&empty, 0), 1);
    EXPECT_EQ(DIConvertFormat(&empty, 32), 0);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(ConvertFormat, RefusedShapesChangeNothing) {
    std::vector<std::unique_ptr<DibImage>> images;
    images.push_back(RandomImage(0, 4, 8, 1));   // no columns
    images.push_back(RandomImage(4, 0, 24, 1));  // no rows
    images.push_back(RandomImage(4, 4, 16, 1));
    images.back()->Header()->biCompression = 3;  // bit fields the block has no room for
    images.push_back(RandomImage(4, 4, 24, 1));
    images.back()->Header()->biHeight = 900;  // rows beyond the buffer
    images.push_back(RandomImage(4, 4, 8, 1));
    images.back()->Header()->biBitCount = 2;  // a depth without a layout
    for (auto& image : images) {
        ASSERT_NE(image, nullptr);
        // Taken after the header edits above, so a refusal must leave even the unusable header as
        // it was.
        const Snapshot before(*image);
        EXPECT_EQ(DIConvertFormat(image.get(), 32), 0);
        EXPECT_TRUE(Snapshot(*image) == before);
    }
}

TEST(ConvertFormat, IndicesBeyondTheTableBecomeOpaqueBlack) {
    auto image = RandomImage(4, 1, 8, 6);
    // Three entries make index 2 the last valid one and 3 the first past the end; 200 lies far
    // beyond.
    image->Header()->biClrUsed = 3;
    const uint8_t indices[4] = {2, 3, 200, 0};
    std::memcpy(image->Row(0), indices, 4);
    const uint32_t first = ReferenceColour(*image, 0, 0, 3);
    ASSERT_EQ(DIConvertFormat(image.get(), 32), 1);
    uint32_t got[4];
    std::memcpy(got, image->Row(0), sizeof got);
    EXPECT_EQ(got[0], first);
    EXPECT_EQ(got[1], 0xFF000000u);
    EXPECT_EQ(got[2], 0xFF000000u);
}

}  // namespace
