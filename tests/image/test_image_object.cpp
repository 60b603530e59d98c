/*
 * Checks how an image is shaped, copied and built from a packed description, through the DI
 * functions and, where capacities or pixel addresses matter, through DibImage directly. Many tests
 * leave a marker in a pixel or header field, run one operation and then look for the marker. Two
 * expectations recur: a refused shape or copy returns 0 and leaves the image as it was, and a
 * pixel buffer holds 4 spare bytes beyond its rows. Header edits go straight through the pointer
 * from DIGetBitmapInfo, which produces headers that DISetContent would refuse. PackedIndexed
 * builds the input for the DICreateIndirect tests.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "TestImages.h"
#include "image/DibImage.h"
#include "image/PackedDescription.h"

namespace {

TEST(ImageObject, EmptyImageAnswersZeroEverywhere) {
    ImagePtr image = NewImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(DIGetBitmapInfo(image.get()), nullptr);
    EXPECT_EQ(DIGetBits(image.get()), nullptr);
    EXPECT_EQ(DIGetPitch(image.get()), 0);
    EXPECT_EQ(DIGetBitCount(image.get()), 0);
    EXPECT_EQ(DIGetWidth(image.get()), 0);
    EXPECT_EQ(DIGetHeight(image.get()), 0);
    EXPECT_EQ(DIGetBitmapInfoSize(image.get()), 0);
    EXPECT_EQ(DIGetDataSize(image.get()), 0);
}

TEST(ImageObject, NullHandlesDoNothing) {
    EXPECT_EQ(DISetContent(nullptr, 1, 1, 32), 0);
    EXPECT_EQ(DICopyImage(nullptr, nullptr), 0);
    ImagePtr image = NewImage(2, 2, 32);
    EXPECT_EQ(DICopyImage(image.get(), nullptr), 0);
    EXPECT_EQ(DICopyImage(nullptr, image.get()), 0);
    EXPECT_EQ(DIGetBitmapInfo(nullptr), nullptr);
    EXPECT_EQ(DIGetBits(nullptr), nullptr);
    // Or-ing the results gives 0 exactly when each of them is 0, so one expectation covers all
    // these getters, though a failure does not tell which one was wrong.
    EXPECT_EQ(DIGetPitch(nullptr) | DIGetBitCount(nullptr) | DIGetWidth(nullptr) |
                  DIGetHeight(nullptr) | DIGetBitmapInfoSize(nullptr) | DIGetDataSize(nullptr),
              0);
    // There is no result to compare; this step passes by returning at all.
    DIDestroy(nullptr);
    ImagePtr fromNull(DICreateIndirect(nullptr, nullptr));
    ASSERT_TRUE(fromNull);  // an empty image, not null
    EXPECT_EQ(DIGetBits(fromNull.get()), nullptr);
}

// A shape and the sizes in bytes it must give. Pitch is the row rounded up to a multiple of 4: 10
// pixels of 24 bits take 30 bytes, so 32, and 5 rows make a dataSize of 160. infoSize is the
// 40-byte header plus 4 bytes per possible colour up to 8 bits, so 40 + 4 * 256 = 1064 at 8 bits,
// and just 40 from 16 bits up.
struct ShapeCase {
    int width, height, bitCount;
    int pitch, dataSize, infoSize;
};

class Shapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, SetContentLaysOutHeaderAndZeroedBuffer) {
    const ShapeCase c = GetParam();
    ImagePtr image = NewImage(c.width, c.height, c.bitCount);
    ASSERT_TRUE(image);
    EXPECT_EQ(DIGetPitch(image.get()), c.pitch);
    EXPECT_EQ(DIGetDataSize(image.get()), c.dataSize);
    EXPECT_EQ(DIGetBitmapInfoSize(image.get()), c.infoSize);
    const BITMAPINFOHEADER& h = DIGetBitmapInfo(image.get())->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    // biClrUsed stays 0 for the indexed depths too, where 0 stands for a full table of 2, 16 or
    // 256 colours.
    EXPECT_EQ(h.biCompression | h.biClrUsed | h.biClrImportant, 0u);
    EXPECT_EQ(h.biXPelsPerMeter | h.biYPelsPerMeter, 0);
    // Rows plus the 4 spare bytes are zero, and so is the colour table.
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image.get()));
    for (int i = 0; i < c.dataSize + 4; ++i) ASSERT_EQ(bits[i], 0) << i;
    const auto* table = reinterpret_cast<const uint8_t*>(DIGetBitmapInfo(image.get())) + 40;
    // From 16 bits up infoSize is 40, so the loop does not run and nothing past the header is
    // read.
    for (int i = 0; i < c.infoSize - 40; ++i) ASSERT_EQ(table[i], 0) << i;
    // The blocks themselves: rows plus 4 spare bytes, header plus a full table.
    DibImage direct;
    ASSERT_EQ(direct.SetContent(c.width, c.height, c.bitCount), 1);
    EXPECT_EQ(direct.BitsCapacity(), static_cast<size_t>(c.dataSize) + 4);
    EXPECT_EQ(direct.InfoCapacity(), static_cast<size_t>(c.infoSize));
}

// The small shapes exercise the rounding: a single 1-bit pixel still takes a 4-byte row, 7 pixels
// of 4 bits take 28 bits and also fit in 4 bytes, and 5 pixels of 16 bits take 10 bytes, padded to
// 12.
INSTANTIATE_TEST_SUITE_P(Layouts, Shapes,
                         testing::Values(ShapeCase{10, 5, 24, 32, 160, 40},
                                         ShapeCase{3, 2, 8, 4, 8, 1064},
                                         ShapeCase{1, 1, 1, 4, 4, 48},
                                         ShapeCase{7, 3, 4, 4, 12, 104},
                                         ShapeCase{5, 2, 16, 12, 24, 40},
                                         ShapeCase{4, 3, 32, 16, 48, 40}));

TEST(ImageObject, SameShapeKeepsPixelsAnotherShapeZeroesThem) {
    ImagePtr image = NewImage(4, 4, 32);
    SetBgra(image.get(), 1, 2, {1, 2, 3, 4});
    EXPECT_EQ(DISetContent(image.get(), 4, 4, 32), 1);
    EXPECT_EQ(GetBgra(image.get(), 1, 2), (Bgra{1, 2, 3, 4}));
    // The 24-bit shape in between makes the next call a change of shape, so the marker must be
    // gone even though the image ends up with its first shape again.
    EXPECT_EQ(DISetContent(image.get(), 4, 4, 24), 1);
    EXPECT_EQ(DISetContent(image.get(), 4, 4, 32), 1);
    EXPECT_EQ(GetBgra(image.get(), 1, 2), (Bgra{0, 0, 0, 0}));
}

TEST(ImageObject, PixelAddressCountsRowsFromTheTop) {
    DibImage image;
    ASSERT_EQ(image.SetContent(4, 3, 32), 1);
    // Rows are stored bottom-up: with a pitch of 16 the top row of three starts at byte 32 and the
    // bottom row at byte 0, so pixel (3, 2) below lies at 3 * 4 = 12.
    EXPECT_EQ(image.PixelAddress(0, 0), image.Bits() + 2 * 16);
    EXPECT_EQ(image.PixelAddress(3, 2), image.Bits() + 12);
    DibImage rgb;
    ASSERT_EQ(rgb.SetContent(8, 2, 24), 1);
    // In an image of two rows the top one starts one pitch in; x = 5 then adds 5 * 3 = 15 bytes.
    EXPECT_EQ(rgb.PixelAddress(5, 0), rgb.Bits() + rgb.Pitch() + 15);
    DibImage nibbles;
    ASSERT_EQ(nibbles.SetContent(8, 2, 4), 1);
    // Two 4-bit pixels share a byte, so x = 5 falls in byte 5 / 2 = 2 of its row. The address
    // alone does not say which half holds the pixel.
    EXPECT_EQ(nibbles.PixelAddress(5, 0), nibbles.Bits() + nibbles.Pitch() + 2);
}

TEST(ImageObject, RefusesShapesOutsideTheDataModelAndKeepsTheImage) {
    ImagePtr image = NewImage(3, 3, 32);
    SetBgra(image.get(), 0, 0, {9, 9, 9, 9});
    // Several entries aim at overflow. INT_MAX / 8 by 2 would need 2147483640 bytes, which still
    // fits an int, but its row of 268435455 * 32 bits does not. 1 << 30 by 17 at 1 bit has rows of
    // 2^27 bytes, and 17 of them pass INT_MAX. INT_MIN by INT_MIN has a positive product, so
    // testing the product's sign would miss it.
    const struct {
        int w, h, bpp;
    } bad[] = {{-1, 3, 32},      {3, -1, 32},        {3, 3, 2},          {3, 3, 0},
               {3, 3, 33},       {3, 3, -8},         {INT_MAX, 1, 32},   {INT_MAX / 8, 2, 32},
               {65536, 65536, 32}, {1 << 30, 17, 1}, {INT_MIN, INT_MIN, 24}};
    // One image serves all the cases, so it must come through every refusal with its width and
    // marker intact.
    for (const auto& b : bad) {
        EXPECT_EQ(DISetContent(image.get(), b.w, b.h, b.bpp), 0) << b.w << "x" << b.h << "x" << b.bpp;
        EXPECT_EQ(DIGetWidth(image.get()), 3);
        EXPECT_EQ(GetBgra(image.get(), 0, 0), (Bgra{9, 9, 9, 9}));
    }
}

TEST(ImageObject, CopyOntoItselfChangesNothing) {
    ImagePtr image = NewImage(2, 2, 32);
    SetBgra(image.get(), 1, 1, {5, 6, 7, 8});
    EXPECT_EQ(DICopyImage(image.get(), image.get()), 1);
    EXPECT_EQ(GetBgra(image.get(), 1, 1), (Bgra{5, 6, 7, 8}));
}

// For an indexed image the pixels mean nothing without their colours, so the copy must carry the
// colour table, and the header fields come along with it. Compare the true-colour test below,
// where the destination keeps its own fields.
TEST(ImageObject, CopyOfIndexedImageBringsHeaderAndColourTable) {
    ImagePtr source = NewImage(2, 2, 8);
    BITMAPINFO* info = DIGetBitmapInfo(source.get());
    info->bmiHeader.biXPelsPerMeter = 2835;
    // RGBQUAD stores blue, green, red, reserved, so the red read back below is 30.
    info->bmiColors[7] = {10, 20, 30, 0};
    *PixelAt(source.get(), 1, 0) = 7;
    ImagePtr destination = NewImage(2, 2, 8);
    ASSERT_EQ(DICopyImage(destination.get(), source.get()), 1);
    EXPECT_EQ(DIGetBitmapInfo(destination.get())->bmiHeader.biXPelsPerMeter, 2835);
    EXPECT_EQ(DIGetBitmapInfo(destination.get())->bmiColors[7].rgbRed, 30);
    EXPECT_EQ(*PixelAt(destination.get(), 1, 0), 7);
}

TEST(ImageObject, CopyOfTrueColourImageKeepsDestinationHeaderFields) {
    ImagePtr source = NewImage(2, 2, 24);
    DIGetBitmapInfo(source.get())->bmiHeader.biXPelsPerMeter = 2835;
    ImagePtr destination = NewImage(2, 2, 24);
    DIGetBitmapInfo(destination.get())->bmiHeader.biYPelsPerMeter = 77;
    ASSERT_EQ(DICopyImage(destination.get(), source.get()), 1);
    // The source's 2835 must not arrive: with equal shapes at 24 bits the pixels are copied but
    // the header is not.
    EXPECT_EQ(DIGetBitmapInfo(destination.get())->bmiHeader.biXPelsPerMeter, 0);
    EXPECT_EQ(DIGetBitmapInfo(destination.get())->bmiHeader.biYPelsPerMeter, 77);
}

TEST(ImageObject, CopyFromEmptySourceLeavesZeroByZeroImage) {
    ImagePtr source = NewImage();
    ImagePtr destination = NewImage(5, 5, 32);
    ASSERT_EQ(DICopyImage(destination.get(), source.get()), 1);
    EXPECT_NE(DIGetBitmapInfo(destination.get()), nullptr);
    EXPECT_NE(DIGetBits(destination.get()), nullptr);
    // The copied bit count is 0, and a table of 1 << 0 = 1 colour gives 40 + 4 = 44 bytes.
    EXPECT_EQ(DIGetBitmapInfoSize(destination.get()), 44);
    EXPECT_EQ(DIGetWidth(destination.get()) | DIGetHeight(destination.get()) |
                  DIGetBitCount(destination.get()) | DIGetPitch(destination.get()) |
                  DIGetDataSize(destination.get()),
              0);
    DibImage direct, empty;
    ASSERT_EQ(direct.SetContent(3, 3, 24), 1);
    ASSERT_TRUE(direct.CopyFrom(empty));
    EXPECT_EQ(direct.InfoCapacity(), 44u);
    // With no rows, the 4 spare bytes are the whole buffer, which is why DIGetBits is not null
    // above.
    EXPECT_EQ(direct.BitsCapacity(), 4u);
}

// A source whose header a host edited into a shape no image can have: the
// copy reports failure and the destination keeps its shape and pixels.
TEST(ImageObject, CopyThatCannotShapeTheDestinationReturnsZeroAndKeepsIt) {
    struct Edit {
        int32_t width, height;
        uint16_t bitCount;
    };
    // Besides negative sizes and bad depths, 1 << 20 by 1 << 12 at 32 bits asks for 2^34 bytes.
    // The last entry has no pixels at all yet must fail on its depth of 3, unlike an empty source,
    // whose depth is 0.
    const Edit edits[] = {{-4, 4, 32}, {0x7FFFFFFF, 4, 32}, {4, -1, 32},
                          {4, 4, 7},   {1 << 20, 1 << 12, 32}, {0, 0, 3}};
    for (const Edit& edit : edits) {
        ImagePtr source = NewImage(4, 4, 32);
        BITMAPINFOHEADER& header = DIGetBitmapInfo(source.get())->bmiHeader;
        header.biWidth = edit.width;
        header.biHeight = edit.height;
        header.biBitCount = edit.bitCount;
        ImagePtr destination = NewImage(2, 2, 32);
        FillRandom(destination.get(), 5);
        // The snapshot has to be taken before the copy, since it is what the destination is
        // compared with afterwards.
        ImagePtr before = CloneImage(destination.get());
        EXPECT_EQ(DICopyImage(destination.get(), source.get()), 0) << edit.width;
        ASSERT_NE(DIGetBits(destination.get()), nullptr) << edit.width;
        EXPECT_EQ(DIGetWidth(destination.get()), 2);
        EXPECT_EQ(DIGetHeight(destination.get()), 2);
        EXPECT_TRUE(SamePixels(destination.get(), before.get())) << edit.width;
    }
}

// A packed 8-bit description: header, colour table, then numbered pixels.
std::vector<uint8_t> PackedIndexed(int width, int height, uint32_t clrUsed, uint32_t sizeImage) {
    const int pitch = ((8 * width + 31) >> 3) & ~3;
    // A colour count of 0 means the full 256 entries, so the pixels start at 40 + 1024 = 1064;
    // with 16 colours they start at 40 + 64 = 104.
    const size_t tableBytes = 4 * size_t{clrUsed != 0 ? clrUsed : 256};
    std::vector<uint8_t> packed(40 + tableBytes + static_cast<size_t>(pitch) * height);
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biSizeImage = sizeImage;
    h.biClrUsed = clrUsed;
    std::memcpy(packed.data(), &h, 40);
    // Each pixel byte holds its own offset modulo 256, so pixels read from a wrong place show up
    // as wrong values.
    for (size_t i = 40 + tableBytes; i < packed.size(); ++i) packed[i] = static_cast<uint8_t>(i);
    packed[40 + 4 * 3 + 2] = 200;  // red of colour 3
    return packed;
}

TEST(ImageObject, CreateIndirectReadsPixelsAfterTheColourTable) {
    const std::vector<uint8_t> packed = PackedIndexed(4, 2, 16, 8);
    ImagePtr image(DICreateIndirect(reinterpret_cast<const BITMAPINFO*>(packed.data()), nullptr));
    ASSERT_EQ(DIGetWidth(image.get()), 4);
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image.get()));
    EXPECT_EQ(std::memcmp(bits, packed.data() + 40 + 64, 8), 0);
    // The image gets a full 256-colour table only if the description has one; 16 stated colours
    // give 40 + 16 * 4 = 104.
    EXPECT_EQ(DIGetBitmapInfoSize(image.get()), 104);
    EXPECT_EQ(DIGetBitmapInfo(image.get())->bmiColors[3].rgbRed, 200);
}

TEST(ImageObject, CreateIndirectWithZeroSizeImageKeepsZeroPixels) {
    std::vector<uint8_t> packed = PackedIndexed(4, 2, 0, 0);
    ImagePtr image(DICreateIndirect(reinterpret_cast<const BITMAPINFO*>(packed.data()), nullptr));
    EXPECT_EQ(DIGetWidth(image.get()), 4);
    EXPECT_EQ(DIGetDataSize(image.get()), 0);
    const auto* bits = static_cast<const uint8_t*>(DIGetBits(image.get()));
    // The packed pixels here are 40 to 47, so any byte copied despite the stated size of 0 would
    // show. The buffer is still full size: two rows of 4 bytes plus the 4 spare ones.
    for (int i = 0; i < 2 * 4 + 4; ++i) EXPECT_EQ(bits[i], 0) << i;
}

TEST(ImageObject, CreateIndirectRefusesDescriptionsOutsideTheDataModel) {
    // Applies one change to a valid 4 x 2 description and returns true when the result is an empty
    // image: a refusal yields an image without bits, not a null handle. The change comes before
    // the resize, which may move the buffer.
    const auto edit = [](void (*change)(BITMAPINFOHEADER&)) {
        std::vector<uint8_t> packed = PackedIndexed(4, 2, 0, 8);
        change(*reinterpret_cast<BITMAPINFOHEADER*>(packed.data()));
        packed.resize(packed.size() + 4096);  // room, so a wrong read would not be caught by luck
        ImagePtr image(DICreateIndirect(reinterpret_cast<const BITMAPINFO*>(packed.data()), nullptr));
        return image && DIGetBits(image.get()) == nullptr;
    };
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biHeight = -2; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biWidth = -4; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biCompression = 1; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biBitCount = 3; }));
    // Two rows of 4 bytes hold 8, so 9 is the first size too large, as 257 is the first colour
    // count beyond 8 bits.
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biSizeImage = 9; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biClrUsed = 257; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biSize = 12; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biWidth = INT_MAX; h.biBitCount = 32; }));
    EXPECT_TRUE(edit([](BITMAPINFOHEADER& h) { h.biWidth = 1 << 20; h.biHeight = 1 << 20; }));
    // The unchanged description must be accepted; otherwise the refusals above could come from the
    // base rather than from the edits.
    EXPECT_FALSE(edit([](BITMAPINFOHEADER&) {}));
}

// A host's description may hand over fewer pixel bytes than its rows hold; a
// resource must state 0 or all of them.
TEST(PackedDescription, StatedPixelBytesFollowTheCallersRule) {
    using kelto::StatedPixelBytes;
    struct Case {
        uint32_t stated;
        bool atMostRows, zeroOrRows;
    };
    // 5 x 3 pixels of 24 bits: rows of 16 bytes, 48 in all.
    const Case cases[] = {{0, true, true},  {1, true, false},   {47, true, false},
                          {48, true, true}, {49, false, false}, {UINT32_MAX, false, false}};
    for (const Case& c : cases) {
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 5;
        h.biHeight = 3;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biSizeImage = c.stated;
        kelto::PackedLayout layout;
        EXPECT_EQ(kelto::CheckPackedDescription(h, StatedPixelBytes::AtMostRows, &layout),
                  c.atMostRows)
            << c.stated;
        // Starts from a fresh layout, so the sizes checked below cannot be left over from the
        // first call.
        layout = kelto::PackedLayout();
        EXPECT_EQ(kelto::CheckPackedDescription(h, StatedPixelBytes::ZeroOrRows, &layout),
                  c.zeroOrRows)
            << c.stated;
        if (c.zeroOrRows) {
            EXPECT_EQ(layout.infoBytes, 40);
            // Holds for a stated size of 0 as well: pixelBytes comes from the rows, not from
            // biSizeImage.
            EXPECT_EQ(layout.pixelBytes, 48);
        }
    }
}

TEST(ImageObject, HeaderEditedBeyondTheBufferIsNotAddressable) {
    DibImage image;
    ASSERT_EQ(image.SetContent(4, 4, 32), 1);
    EXPECT_TRUE(image.HasPixels());
    // The buffer was made for 4 rows of 16 bytes plus 4 spare, 68 in all, while 400 rows would
    // need 6400.
    image.Header()->biHeight = 400;
    EXPECT_FALSE(image.HasPixels());
    // The height is restored first, so that the width alone decides the next answer: 5 pixels need
    // 20 bytes, more than the pitch of 16.
    image.Header()->biHeight = 4;
    image.Header()->biWidth = 5;  // the cached pitch stays 16 bytes
    EXPECT_FALSE(image.HasPixels());
}

}  // namespace
