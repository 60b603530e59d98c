// The SIMD row kernels of the filters against their plain loops, byte for
// byte, through filter requests on random pictures of both depths and odd
// widths around the vector lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "KernelLevels.h"

namespace {

using FastFilters = FastKernelTest;

constexpr int kWidths[] = {1, 2, 3, 5, 8, 9, 17, 31, 101};

std::vector<uint8_t> Filtered(DibImage* source, int id, int value3, int value4) {
    FilterRequest request{};
    request.id = id;
    request.value[3] = value3;
    request.value[4] = value4;
    ImagePtr destination = NewImage();
    EXPECT_EQ(IRImageFitler(destination.get(), source, &request, nullptr, nullptr), 1);
    return ImageBytes(destination.get());
}

// Greys (hue and saturation 0), ties between the largest channels, the
// lightness on either side of one half, and colours near every hue sector.
ImagePtr ColourGrid() {
    ImagePtr image = NewImage(64, 64, 32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = PixelAt(image.get(), x, y);
            const int i = y * 64 + x;
            p[0] = static_cast<uint8_t>((i % 16) * 17);
            p[1] = static_cast<uint8_t>((i / 16 % 16) * 17);
            p[2] = static_cast<uint8_t>((i / 256) * 17 + (x % 2));
            p[3] = static_cast<uint8_t>(i);
        }
    return image;
}

TEST_F(FastFilters, HueSaturationMatchesPlainOnRandomPicturesAndEveryColourKind) {
    const int scales[][2] = {{40, 20}, {100, 100}, {100, 0}, {0, 100}, {180, -30}, {7, 250}};
    for (const auto& scale : scales) {
        for (const int bits : {24, 32}) {
            for (const int width : kWidths) {
                ExpectSameAtEveryLevel(
                    [&] {
                        ImagePtr source = RandomKernelImage(width, 3, bits, width * 31 + bits);
                        return Filtered(source.get(), 319, scale[0], scale[1]);
                    },
                    "hue/saturation " + std::to_string(scale[0]) + "/" +
                        std::to_string(scale[1]) + ", " + std::to_string(bits) + " bits, width " +
                        std::to_string(width));
            }
        }
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr grid = ColourGrid();
                return Filtered(grid.get(), 319, scale[0], scale[1]);
            },
            "hue/saturation " + std::to_string(scale[0]) + "/" + std::to_string(scale[1]) +
                " of the colour grid");
    }
}

}  // namespace
