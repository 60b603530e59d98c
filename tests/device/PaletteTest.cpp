// The logical palette of indexed images and when drawing makes it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "DeviceTestSupport.h"
#include "io/device/ImagePalette.h"

using namespace device_test;

namespace {

// Checks how an indexed image's colour table becomes a logical palette, and how long that palette
// lives. BuildPaletteDescription gives the plain entries, GetPalette makes the palette on first
// use or returns the one already there, and image->Palette() just looks without making one.
// DIBltDraw also triggers the making for indexed images. The palette then stays with the image
// until it is re-shaped, even if the colour table changes meanwhile.
TEST(Palette, DescriptionCarriesVersionCountAndRedGreenBlue) {
    for (int bitCount : {1, 4, 8}) {
        SCOPED_TRACE(bitCount);
        auto image = RandomImage(3, 3, bitCount, 21);
        const int n = 1 << bitCount;
        // Three different values expose swapped channels, and the nonzero reserved byte must not
        // turn up in flags, which the loop below expects to be 0.
        image->ColourTable()[n - 1] = {10, 20, 30, 99};  // blue, green, red, reserved
        kelto::PaletteDescriptionPtr d = kelto::BuildPaletteDescription(*image);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, 0x300);
        EXPECT_EQ(d->entryCount, n);
        const kelto::DevicePaletteEntry* e = d->entries;
        EXPECT_EQ(e[n - 1].red, 30);
        EXPECT_EQ(e[n - 1].green, 20);
        EXPECT_EQ(e[n - 1].blue, 10);
        for (int i = 0; i < n; ++i) {
            const RGBQUAD& q = image->ColourTable()[i];
            ASSERT_EQ(e[i].red, q.rgbRed);
            ASSERT_EQ(e[i].green, q.rgbGreen);
            ASSERT_EQ(e[i].blue, q.rgbBlue);
            ASSERT_EQ(e[i].flags, 0);
        }
    }
}

TEST(Palette, NoneAboveEightBitsOrWithoutPixels) {
    DibImage empty;
    EXPECT_EQ(kelto::GetPalette(empty), nullptr);
    for (int bitCount : {16, 24, 32}) {
        auto image = RandomImage(2, 2, bitCount, 1);
        EXPECT_EQ(kelto::GetPalette(*image), nullptr);
        EXPECT_EQ(kelto::BuildPaletteDescription(*image), nullptr);
    }
}

TEST(Palette, DrawingMakesItOnceFromTheTableOfThatMoment) {
    auto image = RandomImage(5, 5, 8, 3);
    image->ColourTable()[7] = {10, 20, 30, 0};
    Canvas canvas(5, 5);
    ASSERT_EQ(image->Palette(), nullptr);
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 5);
    const kelto::PlatformPalette* first = image->Palette();
    ASSERT_NE(first, nullptr);

    // Edits the table after the palette exists. The second draw must keep the same pointer, and
    // entry 7 must still read 30, 20, 10 rather than 3, 2, 1.
    image->ColourTable()[7] = {1, 2, 3, 0};
    EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 5);
    EXPECT_EQ(image->Palette(), first);

    const kelto::DevicePalette* palette = kelto::GetPalette(*image);
    ASSERT_EQ(palette, first);
    ASSERT_EQ(palette->EntryCount(), 256);
    kelto::DevicePaletteEntry e{};
    ASSERT_EQ(palette->GetEntries(7, 1, &e), 1);
    EXPECT_EQ(e.red, 30);
    EXPECT_EQ(e.green, 20);
    EXPECT_EQ(e.blue, 10);
    // Valid indices end at 255, so a start at 256 copies nothing. A null buffer also gives 0,
    // although entries 250 to 255 exist.
    EXPECT_EQ(palette->GetEntries(256, 1, &e), 0);
    EXPECT_EQ(palette->GetEntries(250, 10, nullptr), 0);

    // Re-shaping drops it.
    ASSERT_TRUE(image->SetContent(6, 5, 8));
    EXPECT_EQ(image->Palette(), nullptr);
}

// Drawing only reads the image: threads drawing one indexed image at once all
// use the one palette made for it, and draw what a single thread draws.
TEST(Palette, ThreadsDrawingOneImageShareOnePalette) {
    constexpr int kThreads = 8;
    // Threads can race to make the palette just once per image, so each round starts with a new
    // one.
    for (int round = 0; round < 20; ++round) {
        auto image = RandomImage(16, 9, 8, 40 + round);
        Canvas expected(16, 9);
        {
            // The same seed gives the same pixels and table. Drawing the twin gets the expected
            // result while the shared image's palette stays unmade for the threads.
            auto twin = RandomImage(16, 9, 8, 40 + round);
            ASSERT_EQ(DIBltDraw(twin.get(), expected.Device(), 0, 0, -1, -1, 0, 0), 9);
        }
        std::vector<std::unique_ptr<Canvas>> canvases;
        for (int t = 0; t < kThreads; ++t) canvases.emplace_back(new Canvas(16, 9));
        std::vector<const kelto::DevicePalette*> palettes(kThreads, nullptr);
        std::vector<int> drawn(kThreads, 0);
        // A starting gate: each thread lowers the count from 8 and spins until it reaches 0, so
        // the first draws overlap as closely as possible.
        std::atomic<int> waiting{kThreads};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                waiting.fetch_sub(1);
                while (waiting.load() > 0) {
                }
                drawn[t] = DIBltDraw(image.get(), canvases[t]->Device(), 0, 0, -1, -1, 0, 0);
                palettes[t] = kelto::GetPalette(*image);
            });
        // Joining comes before the checks, since the threads write their slots in drawn and
        // palettes without a lock.
        for (std::thread& thread : threads) thread.join();
        ASSERT_NE(image->Palette(), nullptr);
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(drawn[t], 9);
            EXPECT_EQ(palettes[t], image->Palette());
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(canvases[t]->At(x, y), expected.At(x, y)) << t;
        }
    }
}

// Uses Palette() for the check because it shows what drawing left behind without asking for a
// palette itself.
TEST(Palette, TrueColourDrawingMakesNone) {
    for (int bitCount : {16, 24, 32}) {
        auto image = RandomImage(3, 3, bitCount, 4);
        Canvas canvas(3, 3);
        EXPECT_EQ(DIBltDraw(image.get(), canvas.Device(), 0, 0, -1, -1, 0, 0), 3);
        EXPECT_EQ(image->Palette(), nullptr);
    }
}

}  // namespace
