// Files of every kind the Linux loading tests use (written there by the
// reference codec libraries and kept in tests/io/fixtures), loaded through
// the platform's decoders as GDI+ under Wine gives them. Where Wine departs
// from the Linux stand-in's table: palette and grey PNGs come out as 32-bit
// colour with their transparency as alpha (not indexed), 16-bit TIFF samples
// as 32 bits (not 24), a GIF as its first frame alone (not on its screen),
// and WebP is not decoded at all.
#include <gtest/gtest.h>

#include "IoTestSupport.h"

namespace {

class PlatformLoads : public ::testing::Test {
protected:
    ImagePtr image = NewImage();
    int Load(const std::string& fixture, bool argb = false) {
        return (argb ? DILoadImage32B : DILoadImage)(image.get(), U16(FixturePath(fixture)).c_str());
    }
};

// Entry i of the palette fixtures: red 10 + i, green 100 + i / 2, blue 250 - i,
// entry 1 with alpha 77.
Bgra PaletteEntry(int i) { return {uint8_t(250 - i), uint8_t(100 + i / 2), uint8_t(10 + i), uint8_t(i == 1 ? 77 : 255)}; }

TEST_F(PlatformLoads, PalettePngsBecomeArgbWithTheirEntriesAlpha) {
    for (const char* name : {"palette-1.png", "palette-2.png", "palette-4.png", "palette-8.png",
                             "palette-8-interlaced.png"}) {
        const int colours = 1 << (name[8] - '0');
        for (bool argb : {false, true}) {
            ASSERT_EQ(1, Load(name, argb)) << name;
            ASSERT_EQ(32, DIGetBitCount(image.get())) << name;
            ASSERT_EQ(7, DIGetWidth(image.get())) << name;
            ASSERT_EQ(5, DIGetHeight(image.get())) << name;
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 7; ++x)
                    EXPECT_EQ(PaletteEntry((x * 3 + y) % colours), GetBgra(image.get(), x, y))
                        << name << " " << x << "," << y;
        }
    }
}

TEST_F(PlatformLoads, GreyPngsBecomeArgbWithTheTransparentLevelClear) {
    for (int depth : {1, 2, 4, 8}) {
        const std::string name = "grey-" + std::to_string(depth) + ".png";
        const int levels = 1 << depth;
        ASSERT_EQ(1, Load(name)) << name;
        ASSERT_EQ(32, DIGetBitCount(image.get())) << name;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 6; ++x) {
                const int level = (x + 2 * y) % levels;
                const uint8_t g = static_cast<uint8_t>(level * 255 / (levels - 1));
                EXPECT_EQ((Bgra{g, g, g, uint8_t(level == levels - 1 ? 0 : 255)}), GetBgra(image.get(), x, y))
                    << name << " " << x << "," << y;
            }
    }
}

TEST_F(PlatformLoads, SixteenBitSamplesAndGreyWithAlphaAre32Bits) {
    struct Case {
        const char* name;
        std::vector<Bgra> pixels;  // the top row
    };
    const Case cases[] = {
        {"rgb16.png", {{0xFF, 0x12, 0xAB, 255}}},
        {"rgba16.png", {{0x80, 0x40, 0x00, 0x33}}},
        {"grey-alpha.png", {{90, 90, 90, 200}, {7, 7, 7, 1}}},
        {"rgb16.tif", {{0x00, 0x80, 0xFF, 255}, {0x9A, 0x56, 0x12, 255}}},
    };
    for (const Case& c : cases)
        for (bool argb : {false, true}) {
            ASSERT_EQ(1, Load(c.name, argb)) << c.name;
            ASSERT_EQ(32, DIGetBitCount(image.get())) << c.name;
            for (size_t x = 0; x < c.pixels.size(); ++x)
                EXPECT_EQ(c.pixels[x], GetBgra(image.get(), int(x), 0)) << c.name << " " << x;
        }
}

TEST_F(PlatformLoads, JpegGreyColourAndCmyk) {
    auto within2 = [](Bgra a, Bgra b) {
        return std::abs(a.b - b.b) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.r - b.r) <= 2 && a.a == b.a;
    };
    ASSERT_EQ(1, Load("grey.jpg"));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    for (int i = 0; i < 256; i += 51) EXPECT_EQ((Bgra{uint8_t(i), uint8_t(i), uint8_t(i), 255}), TableEntry(image.get(), i));
    EXPECT_NEAR(77, IndexAt(image.get(), 3, 3), 1);

    ASSERT_EQ(1, Load("rgb.jpg"));
    ASSERT_EQ(24, DIGetBitCount(image.get()));
    const uint8_t* p = PixelAt(image.get(), 5, 5);
    EXPECT_TRUE(within2((Bgra{p[0], p[1], p[2], 255}), Bgra{40, 100, 200, 255}));

    ASSERT_EQ(1, Load("cmyk.jpg"));
    ASSERT_EQ(32, DIGetBitCount(image.get()));
    EXPECT_TRUE(within2(GetBgra(image.get(), 2, 2), Bgra{0, 100, 200, 255})) << GetBgra(image.get(), 2, 2);
    ASSERT_EQ(1, Load("grey.jpg", true));
    EXPECT_TRUE(within2(GetBgra(image.get(), 1, 1), Bgra{77, 77, 77, 255}));
}

TEST_F(PlatformLoads, GifIsItsFirstFrameWithTheTransparentEntryClear) {
    ASSERT_EQ(1, Load("frame.gif"));
    ASSERT_EQ(8, DIGetBitCount(image.get()));
    ASSERT_EQ(4, DIGetWidth(image.get()));
    ASSERT_EQ(7, DIGetHeight(image.get()));
    EXPECT_EQ((Bgra{0, 0, 255, 255}), TableEntry(image.get(), 1));
    EXPECT_EQ((Bgra{255, 0, 0, 0}), TableEntry(image.get(), 3));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ((x + y) % 3, *PixelAt(image.get(), x, y)) << x << "," << y;
    ASSERT_EQ(1, Load("frame.gif", true));
    EXPECT_EQ((Bgra{0, 0, 255, 255}), GetBgra(image.get(), 1, 0));
    EXPECT_EQ((Bgra{0, 255, 0, 255}), GetBgra(image.get(), 2, 0));
}

TEST_F(PlatformLoads, WebpIsRefusedWithoutADecoder) {
    ASSERT_TRUE(FileExists(FixturePath("alpha.webp")));
    for (const char* name : {"alpha.webp", "opaque.webp"})
        ExpectRefused(U16(FixturePath(name)), name);
}

}  // namespace
