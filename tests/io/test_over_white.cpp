// The one-pass composite over white against the composition it stands for:
// a 32-bit image filled with opaque white and the picture blended over it at
// opacity 100.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "compose/AlphaBlend.h"
#include "compose/Fill.h"
#include "io/OverWhite.h"

namespace {

void FillAndBlend(const DibImage& source, DibImage* out) {
    ASSERT_TRUE(out->SetContent(source.Width(), source.Height(), 32));
    ASSERT_EQ(1, kelto::FillColor32(*out, 0xFFFFFFFFu));
    ASSERT_EQ(1, kelto::AlphaBlend(*out, source, 0, 0, -1, -1, 0, 0, 100));
}

void ExpectSameBytes(const DibImage& a, const DibImage& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    ASSERT_EQ(32, b.BitCount());
    ASSERT_EQ(a.DataSize(), b.DataSize());
    ASSERT_EQ(0, std::memcmp(a.Info(), b.Info(), 40));
    for (uint32_t i = 0; i < a.DataSize(); ++i)
        ASSERT_EQ(a.Bits()[i], b.Bits()[i]) << "byte " << i;
}

TEST(OverWhite, EveryColourByteAtEveryAlpha) {
    // Row a holds alpha a; column c holds colour c in blue, 255 - c in green
    // and c ^ 0x5A in red.
    DibImage source;
    ASSERT_TRUE(source.SetContent(256, 256, 32));
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            uint8_t* p = source.PixelAddress(c, a);
            p[0] = static_cast<uint8_t>(c);
            p[1] = static_cast<uint8_t>(255 - c);
            p[2] = static_cast<uint8_t>(c ^ 0x5A);
            p[3] = static_cast<uint8_t>(a);
        }
    DibImage composed, expected;
    ASSERT_TRUE(kelto::CompositeOverWhite(source, &composed));
    FillAndBlend(source, &expected);
    ExpectSameBytes(expected, composed);
    // And the formula written out, for the record.
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c < 256; ++c) {
            const uint8_t* p = composed.PixelAddress(c, a);
            ASSERT_EQ((c * a + 255 * (255 - a)) / 255, p[0]) << c << "," << a;
            ASSERT_EQ(255, p[3]);
        }
}

TEST(OverWhite, RandomPicturesOfOddSizes) {
    std::mt19937 random(99);
    for (const auto& size : {std::pair<int, int>{1, 1}, {3, 7}, {37, 13}, {129, 5}}) {
        DibImage source;
        ASSERT_TRUE(source.SetContent(size.first, size.second, 32));
        for (uint32_t i = 0; i < source.DataSize(); ++i)
            source.Bits()[i] = static_cast<uint8_t>(random());
        DibImage composed, expected;
        // A destination that held another picture is re-shaped, not reused.
        ASSERT_TRUE(composed.SetContent(2, 2, 8));
        ASSERT_TRUE(kelto::CompositeOverWhite(source, &composed));
        FillAndBlend(source, &expected);
        ExpectSameBytes(expected, composed);
    }
}

TEST(OverWhite, OnlyThirtyTwoBitPictures) {
    DibImage source, out;
    ASSERT_TRUE(source.SetContent(4, 4, 24));
    EXPECT_FALSE(kelto::CompositeOverWhite(source, &out));
    DibImage empty;
    EXPECT_FALSE(kelto::CompositeOverWhite(empty, &out));
    ASSERT_TRUE(source.SetContent(4, 4, 32));
    source.Header()->biHeight = 400;  // rows beyond the buffer
    EXPECT_FALSE(kelto::CompositeOverWhite(source, &out));
}

}  // namespace
