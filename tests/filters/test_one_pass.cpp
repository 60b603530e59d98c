// Requests from a separate source are written in one pass by the effects that
// can read the source directly; the result must be the bytes of the general
// route, in which the destination becomes a copy of the source and the filter
// runs over it in place (the route a request takes when source and destination
// are one image). Every byte of the buffer counts, the row padding included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TestImages.h"

namespace {

struct Case {
    int id;
    std::vector<std::pair<int, int>> values;
};

const Case kCases[] = {
    {300, {}},
    {301, {}},
    {302, {{0, 100}}},
    {302, {{0, -7}}},
    {303, {}},
    {304, {}},
    {305, {{0, 3}}},
    {305, {{0, -9000}}},
    {307, {{0, 3}}},
    {307, {{0, 0}}},
    {307, {{0, 40}}},
    {307, {{0, -2}}},
    {312, {{0, 3}}},
    {312, {{0, 0}}},
    {313, {}},
    {316, {{3, 35}}},
    {316, {{3, -100}}},
    {317, {{3, 60}}},
    {317, {{3, -80}}},
    {319, {{3, 40}, {4, 20}}},
    {319, {{3, -10}, {4, 300}}},
};

struct Shape {
    int width, height;
};
// Odd widths leave padding in 24-bit rows; squares keep the buffer in a turn.
const Shape kShapes[] = {{37, 23}, {1, 5}, {6, 1}, {17, 17}, {64, 9}, {2, 2}};

FilterRequest MakeRequest(const Case& c) {
    FilterRequest request{};
    request.id = c.id;
    for (const auto& v : c.values) request.value[v.first] = v.second;
    return request;
}

std::vector<uint8_t> Buffer(DibImage* image) {
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image));
    return std::vector<uint8_t>(bits, bits + DIGetDataSize(image));
}

std::vector<uint8_t> HeaderBytes(DibImage* image) {
    const auto* header = reinterpret_cast<const uint8_t*>(&DIGetBitmapInfo(image)->bmiHeader);
    return std::vector<uint8_t>(header, header + sizeof(BITMAPINFOHEADER));
}

// What the destination was before the request: nothing, the source's shape
// with other bytes, or another shape.
enum class Before { Empty, SameShape, OtherShape };

ImagePtr MakeDestination(Before before, DibImage* source, uint32_t seed) {
    switch (before) {
        case Before::Empty:
            return NewImage();
        case Before::SameShape: {
            ImagePtr d = NewImage(DIGetWidth(source), DIGetHeight(source), DIGetBitCount(source));
            FillRandom(d.get(), seed);
            return d;
        }
        case Before::OtherShape:
            return NewImage(5, 3, 32);
    }
    return nullptr;
}

TEST(OnePassFilters, GiveTheBytesOfFilteringACopyInPlace) {
    uint32_t seed = 1;
    for (const Case& c : kCases) {
        const FilterRequest request = MakeRequest(c);
        for (int bits : {24, 32}) {
            for (const Shape& shape : kShapes) {
                ImagePtr source = NewImage(shape.width, shape.height, bits);
                FillRandom(source.get(), ++seed);
                const std::vector<uint8_t> sourceBytes = Buffer(source.get());

                ImagePtr reference = CloneImage(source.get());
                ASSERT_EQ(
                    IRImageFitler(reference.get(), reference.get(), &request, nullptr, nullptr), 1);
                for (Before before : {Before::Empty, Before::SameShape, Before::OtherShape}) {
                    const std::string what =
                        "id " + std::to_string(c.id) + ", " + std::to_string(bits) + " bits, " +
                        std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                        ", destination " + std::to_string(static_cast<int>(before));
                    ImagePtr destination = MakeDestination(before, source.get(), ++seed);
                    ASSERT_EQ(
                        IRImageFitler(destination.get(), source.get(), &request, nullptr, nullptr),
                        1)
                        << what;
                    EXPECT_EQ(HeaderBytes(destination.get()), HeaderBytes(reference.get())) << what;
                    EXPECT_EQ(Buffer(destination.get()), Buffer(reference.get())) << what;
                    EXPECT_EQ(Buffer(source.get()), sourceBytes) << what << ": source changed";
                }
            }
        }
    }
}

}  // namespace
