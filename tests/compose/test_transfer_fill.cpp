/*
 * Checks the calls that copy, mask and fill rectangles of images, mostly by running one on a small
 * image and reading pixels on both sides of an expected edge. The evidence is either a worked
 * value for a chosen pixel or a second way to the same picture, such as a board laid cell by cell
 * or a fill followed by a merge. Return values are part of what is pinned down: a rectangle with
 * nothing to draw counts as success in some calls and as failure in others. A width or height of
 * -1 asks for the whole extent.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <utility>

#include "TestImages.h"

namespace {

// Both colours are opaque and differ from the zero that an untouched pixel of a new image reads
// as, so a check can tell the two fills and no fill apart.
constexpr uint32_t kA = 0xFF0000FF, kB = 0xFF00FF00;

uint32_t Word(DibImage* image, int x, int y) {
    uint32_t v;
    // Copying the four bytes avoids reading a byte pointer as a uint32_t, which would break the
    // aliasing rules. The image must have 32 bits a pixel, or the read runs into the neighbouring
    // pixels.
    std::memcpy(&v, PixelAt(image, x, y), 4);
    return v;
}

// Each pixel's bytes hold its coordinates, so a copy shows where it came from.
ImagePtr Numbered(int w, int h, int bpp) {
    ImagePtr image = NewImage(w, h, bpp);
    // Here x counts bytes, not pixels: 5 pixels of 24 bits give 15 bytes a row. A value names a
    // single byte only while rows have at most 16; in a row of 32 bytes, byte 16 of row 0 and byte
    // 0 of row 1 both hold 16.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * bpp / 8; ++x) PixelAt(image.get(), 0, y)[x] = uint8_t(16 * y + x);
    return image;
}

TEST(BltImage, CopiesWholeBytesBetweenEqualDepths) {
    ImagePtr src = Numbered(5, 3, 24), dst = NewImage(5, 3, 24);
    // Destination column 2 leaves 5 - 2 = 3 columns and source column 1 leaves 4, so the smaller
    // number decides the width: 9 bytes.
    ASSERT_EQ(DIBltImage(dst.get(), src.get(), 2, 0, -1, -1, 1, 0), 1);
    // Source byte 3 of the row lands at destination byte 6; three pixels fit.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(PixelAt(dst.get(), 0, 0)[6 + i], 3 + i) << i;
    EXPECT_EQ(PixelAt(dst.get(), 0, 0)[5], 0);

    // The copy moves bytes without converting them, so images of different depths are refused.
    ImagePtr rgba = NewImage(5, 3, 32);
    EXPECT_EQ(DIBltImage(rgba.get(), src.get(), 0, 0, -1, -1, 0, 0), 0);
}

// Below 8 bits the copy starts and ends on whole bytes: 5 pixels of 4 bits are
// 2 bytes, from source byte (1 * 4) / 8 = 0 to destination byte (3 * 4) / 8 = 1.
TEST(BltImage, PartialBytesAreTruncated) {
    ImagePtr src = NewImage(8, 1, 4), dst = NewImage(8, 1, 4);
    const uint8_t packed[4] = {0x01, 0x23, 0x45, 0x67};
    std::memcpy(PixelAt(src.get(), 0, 0), packed, 4);
    ASSERT_EQ(DIBltImage(dst.get(), src.get(), 3, 0, 5, 1, 1, 0), 1);
    const uint8_t* row = PixelAt(dst.get(), 0, 0);
    EXPECT_EQ(row[0], 0);
    EXPECT_EQ(row[1], 0x01);
    // Rounding the 20 bits up would copy a third byte and leave 0x45 in row[3]; the zero there
    // shows that the count is rounded down.
    EXPECT_EQ(row[2], 0x23);
    EXPECT_EQ(row[3], 0);
    ImagePtr bitsSrc = NewImage(7, 1, 1), bitsDst = NewImage(7, 1, 1);
    EXPECT_EQ(DIBltImage(bitsDst.get(), bitsSrc.get(), 0, 0, -1, -1, 0, 0), 0);  // 7 bits: 0 bytes
}

TEST(BltImage, NegativeSourceOffsetMovesTheDestination) {
    ImagePtr src = Numbered(8, 2, 32), dst = NewImage(8, 2, 32);
    // Source column -4 does not exist, so the copy starts 4 columns later on both sides: source
    // column 0 lands in destination column 4, and 4 columns remain. Column 3 therefore stays zero.
    ASSERT_EQ(DIBltImage(dst.get(), src.get(), 0, 0, -1, -1, -4, 0), 1);
    EXPECT_EQ(Word(dst.get(), 3, 0), 0u);
    EXPECT_EQ(Word(dst.get(), 4, 0), Word(src.get(), 0, 0));
    EXPECT_EQ(Word(dst.get(), 7, 1), Word(src.get(), 3, 1));
}

TEST(BltImage, ZeroWidthFailsZeroHeightSucceeds) {
    ImagePtr src = Numbered(4, 4, 32), dst = NewImage(4, 4, 32);
    // The two directions differ on purpose of the contract: starting at column 4 of 4 leaves no
    // width and gives 0, while starting at row 4 of 4 leaves no height and gives 1. When both are
    // missing, as in the INT_MIN call, the missing width decides.
    EXPECT_EQ(DIBltImage(dst.get(), src.get(), 4, 0, -1, -1, 0, 0), 0);
    EXPECT_EQ(DIBltImage(dst.get(), src.get(), 0, 4, -1, -1, 0, 0), 1);
    EXPECT_EQ(DIBltImage(dst.get(), src.get(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MIN, 0), 0);
    EXPECT_EQ(DIBltImage(dst.get(), src.get(), INT_MAX, 0, INT_MAX, 1, 0, 0), 0);
}

TEST(BltImage, OverlappingRectanglesOfOneImageMoveThePicture) {
    ImagePtr image = Numbered(4, 4, 32);
    ImagePtr original = CloneImage(image.get());
    // Rows 0 to 2 move down to rows 1 to 3 within one buffer. A plain copy from the top would
    // overwrite row 1 before reading it and repeat row 0 all the way down, so the expected rows
    // come from a clone taken beforehand.
    ASSERT_EQ(DIBltImage(image.get(), image.get(), 0, 1, -1, -1, 0, 0), 1);
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ(Word(image.get(), 2, y), Word(original.get(), 2, y - 1)) << y;
}

TEST(BltMask, CopiesAlphaOnly) {
    ImagePtr src = NewImage(2, 1, 32), dst = NewImage(2, 1, 32);
    SetBgra(src.get(), 0, 0, {1, 2, 3, 0});
    SetBgra(src.get(), 1, 0, {1, 2, 3, 90});
    FillBgra(dst.get(), {40, 50, 60, 255});
    ASSERT_EQ(DIBltMask(dst.get(), src.get(), 0, 0, -1, -1, 0, 0), 1);
    // An alpha of 0 is stored like any other and the colour bytes stay, unlike DIBltMaskEx, which
    // clears the whole pixel for a mask of 0.
    EXPECT_EQ(GetBgra(dst.get(), 0, 0), (Bgra{40, 50, 60, 0}));
    EXPECT_EQ(GetBgra(dst.get(), 1, 0), (Bgra{40, 50, 60, 90}));
    // A negative source column is refused here, where DIBltImage would shift the destination
    // instead.
    EXPECT_EQ(DIBltMask(dst.get(), src.get(), 0, 0, -1, -1, -1, 0), 0);
    ImagePtr rgb = NewImage(2, 1, 24);
    EXPECT_EQ(DIBltMask(dst.get(), rgb.get(), 0, 0, -1, -1, 0, 0), 0);
}

// Host rectangles anywhere in the int range: nothing of these lies inside the
// images, so nothing changes, and no sum overflows on the way.
TEST(Transfers, ExtremeRectanglesDrawNothing) {
    ImagePtr src = NewImage(4, 4, 32), level = NewImage(4, 4, 8), dst = NewImage(4, 4, 32);
    FillRandom(src.get(), 5);
    FillRandom(level.get(), 6);
    FillRandom(dst.get(), 7);
    ImagePtr before = CloneImage(dst.get());
    // These values serve as position and size at once, so INT_MAX + INT_MAX is among the sums. -1
    // is left out because as a size it means the whole extent and would draw.
    const int extremes[] = {INT_MIN, INT_MIN + 1, -2, INT_MAX - 1, INT_MAX};
    for (int a : extremes)
        for (int b : extremes) {
            EXPECT_EQ(DIBltMask(dst.get(), src.get(), a, b, a, b, 0, 0), 1);
            EXPECT_EQ(DIBltMaskEx(dst.get(), level.get(), a, b, a, b, 0, 0), 1);
            // Negative offsets are replaced by INT_MAX, so this call meets just source positions
            // far beyond the right and bottom edges.
            EXPECT_EQ(DIBltMaskEx(dst.get(), src.get(), 0, 0, -1, -1, a < 0 ? INT_MAX : a,
                                  b < 0 ? INT_MAX : b),
                      1);
            // The result is not checked because it varies with the direction in which the
            // rectangle misses; what counts is that the pixels stay as they were.
            DIBltImage(dst.get(), src.get(), a, b, a, b, a, b);
        }
    EXPECT_TRUE(SamePixels(dst.get(), before.get()));
}

TEST(BltMaskEx, EachSourceDepthGivesItsMask) {
    ImagePtr level = NewImage(2, 1, 8), rgb = NewImage(2, 1, 24), rgba = NewImage(2, 1, 32);
    PixelAt(level.get(), 0, 0)[0] = 0;
    PixelAt(level.get(), 1, 0)[0] = 255;
    // Red at full strength still gives a mask of 0, which shows that a 24-bit source supplies its
    // first byte and not a brightness.
    SetBgra(rgb.get(), 0, 0, {0, 0, 255, 0});  // pure red: blue byte 0
    PixelAt(rgb.get(), 1, 0)[0] = 128;
    SetBgra(rgba.get(), 0, 0, {9, 9, 9, 0});
    SetBgra(rgba.get(), 1, 0, {9, 9, 9, 60});
    // The table borrows the images, so the three ImagePtr objects above must outlive the loop.
    const struct {
        DibImage* mask;
        uint8_t second;
    } cases[] = {{level.get(), 255}, {rgb.get(), 128}, {rgba.get(), 60}};
    for (const auto& c : cases) {
        ImagePtr dst = NewImage(2, 1, 32);
        FillBgra(dst.get(), {40, 50, 60, 200});
        ASSERT_EQ(DIBltMaskEx(dst.get(), c.mask, 0, 0, -1, -1, 0, 0), 1);
        EXPECT_EQ(GetBgra(dst.get(), 0, 0), (Bgra{0, 0, 0, 0}));
        // The mask replaces the old alpha of 200 and does not scale it: 128 stays 128, where a
        // product would give about 100.
        EXPECT_EQ(GetBgra(dst.get(), 1, 0), (Bgra{40, 50, 60, c.second}));
    }
    ImagePtr dst = NewImage(2, 1, 32), nibble = NewImage(2, 1, 4), empty = NewImage();
    EXPECT_EQ(DIBltMaskEx(dst.get(), nibble.get(), 0, 0, -1, -1, 0, 0), 0);
    EXPECT_EQ(DIBltMaskEx(dst.get(), empty.get(), 0, 0, -1, -1, 0, 0), 0);
    EXPECT_EQ(DIBltMaskEx(rgb.get(), level.get(), 0, 0, -1, -1, 0, 0), 0);
}

TEST(Fill, StoresTheValueInEveryPixel) {
    ImagePtr image = NewImage(3, 2, 32);
    ASSERT_EQ(DIFillColor32(image.get(), 255), 1);
    // The value is stored with its low byte first, so 255 is full blue with an alpha of 0.
    EXPECT_EQ(GetBgra(image.get(), 2, 1), (Bgra{255, 0, 0, 0}));
    ImagePtr rgb = NewImage(3, 2, 24), empty = NewImage();
    EXPECT_EQ(DIFillColor32(rgb.get(), 255), 0);
    EXPECT_EQ(DIFillColor32(empty.get(), 255), 0);
    EXPECT_EQ(DIFillColor32(nullptr, 255), 0);
    // Images without rows or columns are filled with nothing, spare bytes included.
    for (const auto& shape : {std::pair<int, int>{3, 0}, std::pair<int, int>{0, 3}}) {
        ImagePtr flat = NewImage(shape.first, shape.second, 32);
        EXPECT_EQ(DIFillColor32(flat.get(), 0xFFFFFFFF), 1);
        // For the same flat image the rectangle form reports failure, since the whole extent is
        // empty, while the plain fill reports success.
        EXPECT_EQ(DIFillColor32Ex(flat.get(), 0xFFFFFFFF, 0, 0, -1, -1), 0);
        const auto* bits = static_cast<const uint8_t*>(DIGetBits(flat.get()));
        // The OR is zero only if all four bytes are. Reading them relies on DIGetBits giving at
        // least four readable bytes for an image without pixels.
        EXPECT_EQ(bits[0] | bits[1] | bits[2] | bits[3], 0);
    }
}

TEST(Fill, RectangleIsClippedOrRefused) {
    ImagePtr image = NewImage(10, 4, 32);
    // Columns -5 to 4 are asked for and 0 to 4 are left after clipping, on all rows because the
    // height is -1.
    ASSERT_EQ(DIFillColor32Ex(image.get(), kA, -5, 0, 10, -1), 1);
    EXPECT_EQ(Word(image.get(), 4, 3), kA);
    EXPECT_EQ(Word(image.get(), 5, 0), 0u);
    EXPECT_EQ(DIFillColor32Ex(image.get(), kB, 10, 0, 1, 1), 0);
    // This rectangle ends at -20 + 10 = -10, left of the image. The INT_MIN one ends at -1, and
    // the one from INT_MAX has an end that does not fit in an int.
    EXPECT_EQ(DIFillColor32Ex(image.get(), kB, -20, 0, 10, 1), 0);
    EXPECT_EQ(DIFillColor32Ex(image.get(), kB, 0, 4, 1, 1), 0);
    EXPECT_EQ(DIFillColor32Ex(image.get(), kB, INT_MIN, INT_MIN, INT_MAX, INT_MAX), 0);
    EXPECT_EQ(DIFillColor32Ex(image.get(), kB, INT_MAX, 0, INT_MAX, 1), 0);
    // The start is negative but the end, INT_MAX - 3, lies far past the image, so the whole
    // picture is covered and the earlier kA is replaced.
    ASSERT_EQ(DIFillColor32Ex(image.get(), kB, -3, -3, INT_MAX, INT_MAX), 1);
    EXPECT_EQ(Word(image.get(), 9, 3), kB);
}

TEST(Checkerboard, CellsAlternateFromTheTopLeft) {
    ImagePtr image = NewImage(25, 10, 32);
    ASSERT_EQ(DIFillPatchColor32(image.get(), 10, 10, kA, kB), 1);
    EXPECT_EQ(Word(image.get(), 0, 0), kA);
    EXPECT_EQ(Word(image.get(), 10, 9), kB);
    // The third cell is cut to columns 20 to 24 and still counts as cell 2, so it takes the first
    // colour again.
    EXPECT_EQ(Word(image.get(), 24, 5), kA);
    ImagePtr tall = NewImage(4, 4, 32);
    ASSERT_EQ(DIFillPatchColor32(tall.get(), 2, 2, kA, kB), 1);
    // The colour follows the parity of row plus column: cell (1, 1) matches cell (0, 0), while
    // cell (0, 1) takes the other colour.
    EXPECT_EQ(Word(tall.get(), 2, 2), kA);
    EXPECT_EQ(Word(tall.get(), 0, 2), kB);
}

TEST(Checkerboard, OffsetsShiftThePattern) {
    auto board = [](int ox, int oy) {
        ImagePtr image = NewImage(25, 20, 32);
        // An ASSERT cannot stand in a lambda that returns a value, so this check is an EXPECT.
        EXPECT_EQ(DIFillPatchColor32Ex(image.get(), 10, 10, kA, kB, ox, oy), 1);
        return image;
    };
    ImagePtr shifted = board(5, 0);
    // With an offset of 5 the first-colour cell covers columns 5 to 14, so columns 0 to 4 are the
    // tail of the second-colour cell before it.
    EXPECT_EQ(Word(shifted.get(), 4, 0), kB);
    EXPECT_EQ(Word(shifted.get(), 5, 9), kA);
    EXPECT_EQ(Word(shifted.get(), 14, 9), kA);
    EXPECT_EQ(Word(shifted.get(), 15, 0), kB);
    EXPECT_EQ(Word(shifted.get(), 5, 10), kB);
    // The pattern repeats after two cells, 20 pixels here. Offsets that differ by a multiple of 20
    // give one picture, as -10 and 10 or -30 and 10 do.
    EXPECT_TRUE(SamePixels(board(20, 0).get(), board(0, 0).get()));
    EXPECT_TRUE(SamePixels(board(-10, 0).get(), board(10, 0).get()));
    EXPECT_TRUE(SamePixels(board(0, -30).get(), board(0, 10).get()));
    // Far-away offsets end in bounded time with the same parity rule.
    EXPECT_TRUE(SamePixels(board(INT_MIN, INT_MAX).get(), board(INT_MIN + 20, INT_MAX - 20).get()));
}

// The walk over cells as written for the shifted board, each cell through the
// rectangle fill; offsets in 64 bits so the test itself cannot overflow.
void ReferenceBoard(DibImage* image, int cw, int ch, uint32_t a, uint32_t b, int64_t ox,
                    int64_t oy) {
    const int64_t W = DIGetWidth(image), H = DIGetHeight(image);
    // A positive offset is moved left by whole pairs of cells, which keeps the colours and leaves
    // no gap at the edge. For cw 10 and ox 5 the start is 5 - 20 = -15, so cells begin at -15, -5
    // and 5, and the one at 5 is even again.
    if (ox > 0) ox -= 2 * cw * (ox / (2 * cw) + 1);
    if (oy > 0) oy -= 2 * ch * (oy / (2 * ch) + 1);
    for (int64_t i = 0;; ++i) {
        const int64_t y = oy + i * ch;
        if (y >= H) break;
        // Cells before the image are skipped but still counted, because the colour depends on the
        // index. Both cell sizes must be positive, or the walk would never reach the far edge.
        if (y + ch < 0) continue;
        for (int64_t j = 0;; ++j) {
            const int64_t x = ox + j * cw;
            if (x >= W) break;
            if (x + cw < 0) continue;
            // The result is ignored: a cell that just touches the edge from outside is refused by
            // the fill, which is right for this walk.
            DIFillColor32Ex(image, (i % 2) == (j % 2) ? a : b, int(x), int(y), cw, ch);
        }
    }
}

TEST(Checkerboard, MatchesTheCellWalk) {
    const struct {
        int cw, ch, ox, oy;
    } cases[] = {{10, 10, 5, 0},  {3, 7, 0, 0},    {1, 1, 1, 0},     {4, 5, -9, -13},
                 {6, 2, 17, 33},  {23, 17, 22, 1}, {30, 40, -29, 39}, {2, 3, -1, 1}};
    // The last but one case has cells larger than the image. Column 0 is all that is left of the
    // cell starting at -29, and row offset 39 becomes -41, so the rows lie in cell row 1; column 0
    // gets kB and the rest kA.
    for (const auto& c : cases) {
        ImagePtr board = NewImage(23, 17, 32), expected = NewImage(23, 17, 32);
        ASSERT_EQ(DIFillPatchColor32Ex(board.get(), c.cw, c.ch, kA, kB, c.ox, c.oy), 1);
        ReferenceBoard(expected.get(), c.cw, c.ch, kA, kB, c.ox, c.oy);
        EXPECT_TRUE(SamePixels(board.get(), expected.get()))
            << c.cw << "x" << c.ch << " at " << c.ox << "," << c.oy;
        if (c.ox == 0 && c.oy == 0) {
            ImagePtr plain = NewImage(23, 17, 32);
            ASSERT_EQ(DIFillPatchColor32(plain.get(), c.cw, c.ch, kA, kB), 1);
            EXPECT_TRUE(SamePixels(plain.get(), expected.get())) << c.cw << "x" << c.ch;
        }
    }
}

TEST(Checkerboard, RefusesEmptyOrNegativeCells) {
    ImagePtr image = NewImage(4, 4, 32);
    ImagePtr before = CloneImage(image.get());
    for (int cell : {0, -1, INT_MIN}) {
        EXPECT_EQ(DIFillPatchColor32(image.get(), cell, 2, kA, kB), 0);
        EXPECT_EQ(DIFillPatchColor32Ex(image.get(), 2, cell, kA, kB, 1, 1), 0);
    }
    EXPECT_TRUE(SamePixels(image.get(), before.get()));
    // One cell covers the image, while the width of a pair of cells would no longer fit in an int.
    ASSERT_EQ(DIFillPatchColor32(image.get(), INT_MAX, INT_MAX, kA, kB), 1);
    EXPECT_EQ(Word(image.get(), 3, 3), kA);
}

TEST(MaskImage, CoversTheOutsideByTheColourAlpha) {
    ImagePtr image = NewImage(30, 30, 32);
    FillBgra(image.get(), {255, 255, 255, 255});
    SetBgra(image.get(), 12, 12, {7, 8, 9, 0});
    const RECT rect{10, 10, 20, 20};
    ASSERT_EQ(DIMaskImage(image.get(), &rect, 0x80000000u), 1);
    // An alpha of 128 leaves 127/255 of the old colour: 255 becomes 127 under black. Column 20 is
    // already outside, since right and bottom are exclusive.
    EXPECT_EQ(GetBgra(image.get(), 0, 0), (Bgra{127, 127, 127, 255}));
    EXPECT_EQ(GetBgra(image.get(), 20, 15), (Bgra{127, 127, 127, 255}));
    EXPECT_EQ(GetBgra(image.get(), 10, 10), (Bgra{255, 255, 255, 255}));
    // The inside is not simply skipped: a pixel with alpha 0 loses its colour bytes, as it would
    // in a merge with a transparent overlay.
    EXPECT_EQ(GetBgra(image.get(), 12, 12), (Bgra{0, 0, 0, 0}));
}

// The outside mask equals the composition it stands for: a copy filled with
// the colour, a transparent hole, merged over the image.
TEST(MaskImage, MatchesFillAndMergeOnRandomImages) {
    // Ordinary, clipped, empty, and inverted by one (the fill's whole-width marker).
    const RECT rects[] = {{-4, 3, 9, 40}, {5, 5, 5, 9}, {6, 2, 5, 8}, {3, 9, 12, 8},
                          {30, 0, 40, 5}, {-9, -9, -2, -2}};
    // In the case {6, 2, 5, 8} the width is 5 - 6 = -1, which the fill takes as the whole width.
    // The hole then reaches the right edge, and the mask call has to leave the same hole.
    for (const RECT& rect : rects) {
        ImagePtr image = NewImage(23, 17, 32);
        FillRandom(image.get(), 11);
        const uint32_t colour = 0x9A336699;
        ImagePtr overlay = CloneImage(image.get());
        DIFillColor32Ex(overlay.get(), colour, 0, 0, -1, -1);
        // The hole is cut after the colour is laid, or the colour would cover it. The result is
        // not checked because empty and outside rectangles are refused, leaving an overlay without
        // a hole.
        DIFillColor32Ex(overlay.get(), 0, rect.left, rect.top, rect.right - rect.left,
                        rect.bottom - rect.top);
        ImagePtr expected = CloneImage(image.get());
        ASSERT_EQ(DIMergeImage(expected.get(), overlay.get(), 0, 0, -1, -1, 0, 0, 100, 100), 1);
        ASSERT_EQ(DIMaskImage(image.get(), &rect, colour), 1);
        EXPECT_TRUE(SamePixels(image.get(), expected.get()))
            << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom;
    }
}

TEST(MaskImage, NullConventions) {
    const RECT rect{0, 0, 1, 1};
    // A missing image counts as success, a missing rectangle as failure.
    EXPECT_EQ(DIMaskImage(nullptr, &rect, 0), 1);
    ImagePtr image = NewImage(2, 2, 32), rgb = NewImage(2, 2, 24);
    EXPECT_EQ(DIMaskImage(image.get(), nullptr, 0), 0);
    EXPECT_EQ(DIMaskImage(rgb.get(), &rect, 0), 0);
    // The width of this rectangle, INT_MAX - INT_MIN, does not fit in an int, yet the call must
    // succeed.
    const RECT extreme{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    EXPECT_EQ(DIMaskImage(image.get(), &extreme, 0xFF000000u), 1);
}

}  // namespace
