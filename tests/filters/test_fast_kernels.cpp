// The SIMD row kernels of the filters against their plain loops, byte for
// byte, through filter requests on random pictures of both depths and odd
// widths around the vector lengths.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "KernelLevels.h"
#include "filters/engine/LutFilter.h"

namespace {

using FastFilters = FastKernelTest;

constexpr int kWidths[] = {1, 2, 3, 5, 8, 9, 17, 31, 101};

// The request's result in a fresh destination, or in destination when given.
std::vector<uint8_t> Filtered(DibImage* source, int id, int value3, int value4, int value0 = 0,
                              DibImage* destination = nullptr) {
    FilterRequest request{};
    request.id = id;
    request.value[0] = value0;
    request.value[3] = value3;
    request.value[4] = value4;
    ImagePtr fresh = NewImage();
    if (destination == nullptr) destination = fresh.get();
    EXPECT_EQ(IRImageFitler(destination, source, &request, nullptr, nullptr), 1);
    return ImageBytes(destination);
}

std::string Shape(int width, int height, int bits) {
    return std::to_string(width) + "x" + std::to_string(height) + " at " + std::to_string(bits) +
           " bits";
}

// 32-bit pixels with every level of blue and green beside every other (256
// rows of width pixels, width 256 or more): blue x, green y, red x ^ y, all
// taken modulo 256.
ImagePtr EveryLevelGrid(int width) {
    ImagePtr image = NewImage(width, 256, 32);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = PixelAt(image.get(), x, y);
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(x + y);
        }
    return image;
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
                    "hue/saturation " + std::to_string(scale[0]) + "/" + std::to_string(scale[1]) +
                        ", " + std::to_string(bits) + " bits, width " + std::to_string(width));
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

TEST_F(FastFilters, GreyAndEmbossMatchPlainAtEveryWidth) {
    for (const int bits : {24, 32}) {
        for (const int width : kWidths) {
            const std::string shape = Shape(width, 3, bits);
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr source = RandomKernelImage(width, 3, bits, width + bits);
                    return Filtered(source.get(), 301, 0, 0);
                },
                "grey, " + shape);
            for (const int depth : {1, 3, -7, 20, 300, -300})
                ExpectSameAtEveryLevel(
                    [&] {
                        ImagePtr source = RandomKernelImage(width, 3, bits, width * 7 + bits);
                        return Filtered(source.get(), 305, 0, 0, depth);
                    },
                    "emboss " + std::to_string(depth) + ", " + shape);
        }
    }
    // Every level of blue, green and red beside every other, for the grey sums.
    ExpectSameAtEveryLevel(
        [&] {
            ImagePtr source = EveryLevelGrid(256);
            return Filtered(source.get(), 301, 0, 0);
        },
        "grey of every level");
}

// Invert and the table filters, each run in place and into a destination of
// its own; the tables at values that clip at either end.
struct WordRequest {
    const char* name;
    int id, value0, value3;
};
constexpr WordRequest kWordRequests[] = {
    {"invert", 300, 0, 0},      {"brightness 30", 316, 0, 30}, {"brightness -60", 316, 0, -60},
    {"contrast 30", 317, 0, 30}, {"contrast -50", 317, 0, -50}, {"gamma 2", 312, 2, 0},
    {"gamma 0", 312, 0, 0}};

std::vector<uint8_t> FilteredWords(DibImage* source, const WordRequest& r, bool inPlace) {
    return Filtered(source, r.id, r.value3, 0, r.value0, inPlace ? source : nullptr);
}

TEST_F(FastFilters, InvertAndTablesMatchPlainAtEveryWidthInPlaceAndIntoADestination) {
    for (const WordRequest& r : kWordRequests) {
        for (const int bits : {24, 32}) {
            for (const int width : kWidths) {
                for (const bool inPlace : {false, true}) {
                    ExpectSameAtEveryLevel(
                        [&] {
                            ImagePtr source = RandomKernelImage(width, 3, bits, width + bits);
                            return FilteredWords(source.get(), r, inPlace);
                        },
                        std::string(r.name) + (inPlace ? " in place, " : ", ") +
                            Shape(width, 3, bits));
                }
            }
        }
        // Every value in every channel, and rows that start at every word of a
        // vector (a width of 257 pixels).
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = EveryLevelGrid(257);
                return FilteredWords(source.get(), r, true);
            },
            std::string(r.name) + " of every level");
    }
}

// A table filter of any channel selection: each colour channel keeps its own
// table (the identity where switched off) in the kernels too.
class Descending final : public kelto::FCPixelLUTRoutine {
public:
    explicit Descending(int channels) : FCPixelLUTRoutine(channels) {}
    void BuildTable() override {
        for (int i = 0; i < 256; ++i) table[i] = 255 - i * 7 / 3;
    }
};

TEST_F(FastFilters, TablesOfEveryChannelSelectionMatchPlain) {
    std::vector<uint8_t> words(4 * 1000);
    std::mt19937 rng(17);
    for (uint8_t& b : words) b = static_cast<uint8_t>(rng());
    for (int channels = 0; channels < 8; ++channels) {
        for (const size_t first : {0, 1, 5}) {
            ExpectSameAtEveryLevel(
                [&] {
                    Descending filter(channels);
                    DibImage image;
                    RECT pass{0, 0, 0, 0};
                    filter.BeginPass(image, pass);
                    std::vector<uint8_t> out(words.size());
                    const size_t count = words.size() / 4 - first;
                    filter.ApplyToWords(out.data() + 4 * first, words.data() + 4 * first, count);
                    return out;
                },
                "channels " + std::to_string(channels) + " from word " + std::to_string(first));
        }
    }
}

// Outputs of 8 MiB and more are written past the caches: the same bytes.
TEST_F(FastFilters, LargeOutputsMatchPlain) {
    ImagePtr large = NewImage(1451, 1451, 32);
    FillRandom(large.get(), 9);
    for (const WordRequest& r : {kWordRequests[0], kWordRequests[1], WordRequest{"grey", 301, 0, 0}})
        ExpectSameAtEveryLevel([&] { return FilteredWords(large.get(), r, false); },
                               std::string(r.name) + " of a large picture");
}

TEST_F(FastFilters, QuarterTurnMatchesPlainAroundTheTileAndBlockSizes) {
    for (const int width : {1, 3, 4, 5, 31, 33, 67})
        for (const int height : {1, 4, 7, 32, 37})
            ExpectSameAtEveryLevel(
                [&] {
                    ImagePtr source = RandomKernelImage(width, height, 32, width * height);
                    return Filtered(source.get(), 313, 0, 0);
                },
                "quarter turn, " + Shape(width, height, 32));
}

TEST_F(FastFilters, MotionBlurMatchesPlainInBothDirections) {
    for (const int bits : {24, 32}) {
        for (const int width : {3, 4, 9, 31, 101}) {
            for (const int depth : {2, 3, 7, 20, 50, 5000}) {
                for (const int direction : {0, 1}) {
                    ExpectSameAtEveryLevel(
                        [&] {
                            ImagePtr source = RandomKernelImage(width, 4, bits, width + depth);
                            return Filtered(source.get(), 2, direction, 0, depth);
                        },
                        "motion blur " + std::to_string(depth) + " direction " +
                            std::to_string(direction) + ", " + Shape(width, 4, bits));
                }
            }
        }
    }
}

// The zoom blur into a fresh destination and into one of the source's shape
// holding other bytes (whose colours stay where the mean alpha is 0), on
// pictures whose alphas are random or all tiny (alpha sums below the count),
// with depths short of the border, around the stretch of two, and beyond it.
TEST_F(FastFilters, ZoomBlurMatchesPlainAtEveryWidthAndDepth) {
    // Rows of several of the kernel's chunks of 256 pixels too.
    std::vector<int> widths(std::begin(kWidths), std::end(kWidths));
    widths.insert(widths.end(), {257, 600});
    for (const int bits : {24, 32}) {
        for (const int width : widths) {
            for (const int height : {1, 2, 7}) {
                for (const int depth : {1, 3, 20, 49, 57, 64, 300, 5000}) {
                    for (const bool tiny : {false, true}) {
                        for (const bool into : {false, true}) {
                            if (tiny && bits == 24) continue;
                            const uint32_t seed = static_cast<uint32_t>(width * 97 + height + depth);
                            ExpectSameAtEveryLevel(
                                [&] {
                                    ImagePtr source = RandomKernelImage(width, height, bits, seed);
                                    if (tiny)
                                        for (int y = 0; y < height; ++y)
                                            for (int x = 0; x < width; ++x)
                                                PixelAt(source.get(), x, y)[3] %= 3;
                                    ImagePtr destination =
                                        into ? RandomKernelImage(width, height, bits, seed + 1)
                                             : NewImage();
                                    return Filtered(source.get(), 1, 0, 0, depth,
                                                    destination.get());
                                },
                                "zoom blur " + std::to_string(depth) + (tiny ? " tiny" : "") +
                                    (into ? " into" : "") + ", " + Shape(width, height, bits));
                        }
                    }
                }
            }
        }
    }
}

// The longest rays the kernel takes: an opaque white column whose pixels next
// to the centre take up to depth samples, whose colour sums then come within
// 2^31 / 65025 samples of 2^31 (one more sample leaves the picture to the
// plain loops).
TEST_F(FastFilters, ZoomBlurMatchesPlainOnTheLongestRays) {
    for (const int depth : {33025, 33026}) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = NewImage(1, 1400, 32);
                for (int y = 0; y < 1400; ++y) SetBgra(source.get(), 0, y, {255, 255, 255, 255});
                return Filtered(source.get(), 1, 0, 0, depth);
            },
            "zoom blur " + std::to_string(depth) + " of a white column");
    }
}

// The box blur through its request (either source depth, into a 32-bit or a
// 24-bit destination) and through the drop shadow, whose blur window may be
// far larger than the picture.
TEST_F(FastFilters, BoxBlursMatchPlainAtEveryWindowAndDepth) {
    for (const int radius : {2, 3, 5, 21, 61}) {
        for (const int width : {1, 3, 9, 31, 101}) {
            for (const int bits : {24, 32}) {
                for (const int outputBits : {24, 32}) {
                    const std::string what = "blur " + std::to_string(radius) + ", " +
                                             Shape(width, 23, bits) + " into " +
                                             std::to_string(outputBits);
                    ExpectSameAtEveryLevel(
                        [&] {
                            ImagePtr source = RandomKernelImage(width, 23, bits, radius + width);
                            ImagePtr destination = NewImage(width, 23, outputBits);
                            return Filtered(source.get(), 3, 0, 0, radius, destination.get());
                        },
                        what);
                }
            }
        }
    }
    // Bright pixels under windows of up to 200 x 190: the sums near the centre
    // pass 2^31, those at the corners stay below it.
    for (const int outputBits : {24, 32}) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = RandomKernelImage(200, 190, 32, 77);
                for (int y = 0; y < 190; ++y)
                    for (int x = 0; x < 200; ++x) {
                        uint8_t* p = PixelAt(source.get(), x, y);
                        for (int k = 0; k < 4; ++k) p[k] |= 0xE8;
                    }
                ImagePtr destination = NewImage(200, 190, outputBits);
                return Filtered(source.get(), 3, 0, 0, 250, destination.get());
            },
            "bright blur 250 into " + std::to_string(outputBits));
    }
    for (const int window : {0, 10, 40}) {
        ExpectSameAtEveryLevel(
            [&] {
                ImagePtr source = RandomKernelImage(29, 17, 32, window + 1);
                ImagePtr destination = NewImage(1, 1, 32);
                FilterRequest request{};
                request.id = 4;
                request.value[0] = 70;
                request.value[3] = 0x203040;
                request.value[4] = window;
                request.value[5] = 5;
                request.value[6] = -3;
                EXPECT_EQ(
                    IRImageFitler(destination.get(), source.get(), &request, nullptr, nullptr), 1);
                return ImageBytes(destination.get());
            },
            "drop shadow, window " + std::to_string(window));
    }
}

}  // namespace
