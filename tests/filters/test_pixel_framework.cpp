// The per-pixel framework: hook order, visiting order and pointers, source
// copies, margins, the lookup-table base, and the typed driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FilterTestImages.h"
#include "filters/engine/LutFilter.h"
#include "filters/engine/ObjImage.h"
#include "filters/engine/PixelFilter.h"
#include "filters/engine/PixelFilterDriver.h"

using namespace kelto;

namespace {

// Drives the per-pixel framework with filters that log what is done to them, then checks the log
// against the contract a filter may rely on. A pass prepares the image, asks whether it is
// accepted, opens the pass, visits the pixels row by row from the top and closes the pass; refused
// or empty images stop after the question. The recording filter keeps both the hook names and each
// visited position with its address, so tests can check order and pointer arithmetic separately.
// The addresses point into the image under test, which must therefore outlive the comparison.
// Other tests cover source copies, margins and table filters, and hold the typed driver to the
// same contract as the virtual one.
struct Visit {
    int x, y;
    const uint8_t* pixel;
};

// Records every hook; optionally refuses, or re-shapes in BeginPass.
class RecordingFilter : public FCSinglePixelProcessBase {
public:
    bool accept = true;
    // A negative width means BeginPass leaves the image alone; the other two are read only when
    // the width is 0 or more.
    int reshapeWidth = -1, reshapeHeight = -1, reshapeBits = 0;
    // Hook names in call order, with a run of pixel calls stored as one entry. The single pixels
    // are in visits.
    std::vector<std::string> calls;
    std::vector<Visit> visits;

    bool AcceptsImage(const DibImage&) override {
        calls.push_back("accepts");
        return accept;
    }
    void PrepareImage(DibImage&) override { calls.push_back("prepare"); }
    void ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) override {
        // Folding repeated pixel calls keeps the expected log the same for any image size, while a
        // hook called between two pixels would still split the run and show up.
        if (calls.empty() || calls.back() != "pixel") calls.push_back("pixel");
        visits.push_back({x, y, pixel});
    }
    void BeginPass(DibImage& image, RECT& pass) override {
        calls.push_back("begin");
        if (reshapeWidth >= 0) {
            image.SetContent(reshapeWidth, reshapeHeight, reshapeBits);
            // The rectangle passed in was made for the old shape, so it has to be replaced
            // together with the image for the pass to cover the new one.
            pass = RECT{0, 0, reshapeWidth, reshapeHeight};
        }
    }
    void EndPass(DibImage&) override { calls.push_back("end"); }
};

using Calls = std::vector<std::string>;

TEST(PixelFramework, HookOrderOfAFullPass) {
    DibImage image;
    image.SetContent(2, 2, 32);
    RecordingFilter filter;
    RunPixelFilter(image, filter);
    EXPECT_EQ(filter.calls, (Calls{"prepare", "accepts", "begin", "pixel", "end"}));
}

// PrepareImage runs before the question is asked, so it is called even for an image that is then
// refused. No pass is opened or closed in that case.
TEST(PixelFramework, RefusedImageOnlyPrepares) {
    DibImage image;
    image.SetContent(3, 3, 24);
    FillRandom(&image, 1);
    ImagePtr before = CloneImage(&image);
    RecordingFilter filter;
    filter.accept = false;
    RunPixelFilter(image, filter);
    EXPECT_EQ(filter.calls, (Calls{"prepare", "accepts"}));
    EXPECT_TRUE(SamePixels(&image, before.get()));
}

// The filter accepts the 0 x 0 image, yet BeginPass and EndPass are not called. A filter cannot
// count on them for an empty picture.
TEST(PixelFramework, EmptyImageEndsAfterAccepts) {
    DibImage empty;
    empty.SetContent(0, 0, 32);
    RecordingFilter filter;
    RunPixelFilter(empty, filter);
    EXPECT_EQ(filter.calls, (Calls{"prepare", "accepts"}));
}

TEST(PixelFramework, RowsFromTopPixelsFromLeft) {
    DibImage image;
    // Three 24-bit pixels take 9 bytes in a row padded to 12, so a pointer that ran on across rows
    // would miss the start of the next one.
    image.SetContent(3, 2, 24);
    RecordingFilter filter;
    RunPixelFilter(image, filter);
    ASSERT_EQ(filter.visits.size(), 6u);
    const int expected[6][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(filter.visits[i].x, expected[i][0]);
        EXPECT_EQ(filter.visits[i].y, expected[i][1]);
        EXPECT_EQ(filter.visits[i].pixel, image.PixelAddress(expected[i][0], expected[i][1]));
        // The step of 3 bytes holds only within a row. At x = 0 the pointer jumps to another row,
        // which the address check above covers.
        if (expected[i][0] > 0) {
            EXPECT_EQ(filter.visits[i].pixel - filter.visits[i - 1].pixel, 3);
        }
    }
    // Row 0 from the top is the last stored row.
    EXPECT_EQ(filter.visits[0].pixel, image.Bits() + image.Pitch());
}

TEST(PixelFramework, RegionLimitsThePass) {
    DibImage image;
    image.SetContent(5, 5, 32);
    RecordingFilter filter;
    // Right and bottom are exclusive, and the right edge 9 lies outside the image. Clipping to
    // width 5 leaves x = 3 and 4 in row 1, hence two visits. The filter's region member owns the
    // rectangle.
    filter.region.reset(new RECT{3, 1, 9, 2});
    RunPixelFilter(image, filter);
    ASSERT_EQ(filter.visits.size(), 2u);
    EXPECT_EQ(filter.visits[0].x, 3);
    EXPECT_EQ(filter.visits[1].x, 4);
    EXPECT_EQ(filter.visits[1].y, 1);
}

TEST(PixelFramework, BeginPassMayReshape) {
    struct Case {
        int width, height, bits, newWidth, newHeight, newBits;
    };
    // The driver must take size, row length and pixel step from the image after BeginPass. The
    // first case changes the depth; the second keeps the buffer at 48 bytes but changes the rows
    // from 16 bytes to 12, so an unchanged buffer size does not mean an unchanged layout; the
    // third does the same kind of turn with padded 24-bit rows.
    for (const Case& c : {Case{4, 3, 32, 5, 7, 8}, Case{4, 3, 32, 3, 4, 32}, Case{6, 2, 24, 2, 6, 24}}) {
        DibImage image;
        image.SetContent(c.width, c.height, c.bits);
        RecordingFilter filter;
        filter.reshapeWidth = c.newWidth;
        filter.reshapeHeight = c.newHeight;
        filter.reshapeBits = c.newBits;
        RunPixelFilter(image, filter);
        ASSERT_EQ(filter.visits.size(), static_cast<size_t>(c.newWidth * c.newHeight));
        for (size_t i = 0; i < filter.visits.size(); ++i) {
            const Visit& v = filter.visits[i];
            EXPECT_EQ(v.pixel, image.PixelAddress(v.x, v.y));
            if (v.x > 0) {
                EXPECT_EQ(v.pixel - filter.visits[i - 1].pixel, c.newBits / 8);
            }
        }
    }
}

// Below 8 bits a pixel is less than a byte: the pointer does not advance.
TEST(PixelFramework, PixelsBelowOneByteShareTheRowAddress) {
    DibImage image;
    // At 4 bits the byte step 4 / 8 is 0 in whole numbers. A filter has to pick the half byte from
    // x itself, and each of the 5 pixels in a row is still visited once.
    image.SetContent(5, 2, 4);
    RecordingFilter filter;
    RunPixelFilter(image, filter);
    ASSERT_EQ(filter.visits.size(), 10u);
    for (const Visit& v : filter.visits) EXPECT_EQ(v.pixel, image.PixelAddress(0, v.y)) << v.x;
    EXPECT_EQ(filter.calls, (Calls{"prepare", "accepts", "begin", "pixel", "end"}));
}

// A hook that leaves a rectangle beyond the re-shaped image is held inside it.
TEST(PixelFramework, PassRectangleBeyondTheImageIsClipped) {
    class Overreach : public RecordingFilter {
        // The override is private here but is still reached, as the driver calls it through the
        // virtual function of the base. It does not log, so only the visits are checked: 3 x 2 =
        // 6.
        void BeginPass(DibImage&, RECT& pass) override { pass = RECT{-5, -5, 1000, 1000}; }
    } filter;
    DibImage image;
    image.SetContent(3, 2, 32);
    RunPixelFilter(image, filter);
    EXPECT_EQ(filter.visits.size(), 6u);
}

TEST(PixelFramework, KeepSourceCopyHoldsThePictureAsItWas) {
    DibImage image;
    image.SetContent(4, 3, 32);
    FillRandom(&image, 7);
    ImagePtr before = CloneImage(&image);
    RecordingFilter filter;
    // A null image is accepted and leaves no copy.
    filter.KeepSourceCopy(nullptr);
    EXPECT_EQ(filter.sourceCopy, nullptr);
    filter.KeepSourceCopy(&image);
    // Painting over the image after the copy was taken shows that the copy has its own pixels.
    FillBgra(&image, {1, 2, 3, 4});
    ASSERT_NE(filter.sourceCopy, nullptr);
    EXPECT_TRUE(SamePixels(filter.sourceCopy.get(), before.get()));
    filter.KeepSourceCopy(&image);  // replaces the copy
    EXPECT_TRUE(SamePixels(filter.sourceCopy.get(), &image));
}

TEST(PixelFramework, ExpandWithMarginsKeepsThePictureInTheMiddle) {
    for (bool stretch : {false, true}) {
        for (int bits : {24, 32}) {
            DibImage picture;
            picture.SetContent(4, 4, bits);
            FillRandom(&picture, 3);
            FCObjImage copy(picture);
            // Margins of 2 on each side turn 4 x 4 into 8 x 8, with the picture starting at (2,
            // 2). The flag decides what fills the margin: zero bytes, or the picture stretched
            // over the larger area.
            ASSERT_TRUE(copy.ExpandWithMargins(stretch, 2, 2, 2, 2));
            ASSERT_EQ(copy.Width(), 8);
            ASSERT_EQ(copy.Height(), 8);
            const int step = bits / 8;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool inside = x >= 2 && x < 6 && y >= 2 && y < 6;
                    const uint8_t* p = copy.PixelAddress(x, y);
                    if (inside) {
                        EXPECT_EQ(0, std::memcmp(p, picture.PixelAddress(x - 2, y - 2), step));
                    } else if (!stretch) {
                        for (int k = 0; k < step; ++k) EXPECT_EQ(p[k], 0) << x << "," << y;
                    }
                }
            }
            if (stretch) {
                // The corners hold the stretched picture's corners.
                EXPECT_EQ(0, std::memcmp(copy.PixelAddress(0, 0), picture.PixelAddress(0, 0), step));
                EXPECT_EQ(0, std::memcmp(copy.PixelAddress(7, 7), picture.PixelAddress(3, 3), step));
            }
        }
    }
}

TEST(PixelFramework, ExpandWithMarginsRefusesNegativeAndHugeMargins) {
    DibImage picture;
    picture.SetContent(4, 4, 32);
    FillRandom(&picture, 4);
    FCObjImage copy(picture);
    EXPECT_FALSE(copy.ExpandWithMargins(false, -1, 0, 0, 0));
    // Two margins of INT32_MAX overflow a 32-bit sum. In the next call the sides, 200004 each,
    // still fit, but their product does not, so the area has to be checked as well. A refusal
    // leaves the size and the pixels as they were.
    EXPECT_FALSE(copy.ExpandWithMargins(true, INT32_MAX, 0, INT32_MAX, 0));
    EXPECT_FALSE(copy.ExpandWithMargins(false, 100000, 100000, 100000, 100000));
    EXPECT_EQ(copy.Width(), 4);
    EXPECT_TRUE(SamePixels(&copy, &picture));
}

class DoublingTable final : public FCPixelLUTRoutine {
public:
    using FCPixelLUTRoutine::FCPixelLUTRoutine;
    // Counts table builds; the test below expects exactly one for each pass, whichever driver runs
    // it.
    int builds = 0;
    void BuildTable() override {
        ++builds;
        // Entries are ints wider than a byte on purpose. For 200 the entry is 400 + 4096 = 4496,
        // whose low byte is 144, the same as 2 * 200 cut to a byte.
        for (int i = 0; i < 256; ++i) table[i] = 2 * i + 0x1000;  // only the low byte counts
    }
};

TEST(PixelFramework, LookupTableChannelFlags) {
    for (int flags = 0; flags < 8; ++flags) {
        for (bool typed : {false, true}) {
            DibImage image;
            image.SetContent(5, 3, 32);
            FillRandom(&image, 11);
            ImagePtr before = CloneImage(&image);
            DoublingTable filter(flags);
            if (typed) {
                RunPixelFilterAs(image, filter);
            } else {
                RunPixelFilter(image, filter);
            }
            EXPECT_EQ(filter.builds, 1);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 5; ++x) {
                    const uint8_t* p = image.PixelAddress(x, y);
                    const uint8_t* o = PixelAt(before.get(), x, y);
                    // Flag 4 switches blue, 2 green and 1 red, in the order the bytes are stored.
                    // Flags 5, for example, changes blue and red and leaves green; the fourth byte
                    // is not changed by any combination.
                    const bool switched[3] = {(flags & 4) != 0, (flags & 2) != 0, (flags & 1) != 0};
                    for (int k = 0; k < 3; ++k) {
                        const uint8_t want = switched[k] ? static_cast<uint8_t>(2 * o[k]) : o[k];
                        EXPECT_EQ(p[k], want) << "flags " << flags << " byte " << k;
                    }
                    EXPECT_EQ(p[3], o[3]);
                }
            }
        }
    }
}

// The typed driver keeps the contract of RunPixelFilter.
TEST(PixelFramework, TypedDriverKeepsHookAndPixelOrder) {
    // A final class of its own gives the typed driver a concrete type to work with, while the
    // hooks stay those of the recording filter.
    class Typed final : public RecordingFilter {};
    DibImage a, b;
    a.SetContent(4, 3, 24);
    b.SetContent(4, 3, 24);
    Typed typed;
    RecordingFilter plain;
    RunPixelFilterAs(a, typed);
    RunPixelFilter(b, plain);
    EXPECT_EQ(typed.calls, plain.calls);
    ASSERT_EQ(typed.visits.size(), plain.visits.size());
    for (size_t i = 0; i < typed.visits.size(); ++i) {
        EXPECT_EQ(typed.visits[i].x, plain.visits[i].x);
        EXPECT_EQ(typed.visits[i].y, plain.visits[i].y);
        // The two images have separate buffers, so offsets from the start of each are compared
        // instead of addresses.
        EXPECT_EQ(typed.visits[i].pixel - a.Bits(), plain.visits[i].pixel - b.Bits());
    }
}

// A header that a host edited to describe rows beyond the buffer is never
// walked.
TEST(PixelFramework, HeaderBeyondTheBufferIsNotWalked) {
    DibImage image;
    image.SetContent(2, 2, 32);
    // The buffer still holds 2 x 2 pixels, 16 bytes, while the header now describes 64,000,000.
    // The pass is opened and closed as usual and only the walk over the pixels is skipped, so a
    // filter sees BeginPass and EndPass with no pixel between them.
    image.Header()->biWidth = 4000;
    image.Header()->biHeight = 4000;
    RecordingFilter filter;
    RunPixelFilter(image, filter);
    EXPECT_TRUE(filter.visits.empty());
    EXPECT_EQ(filter.calls, (Calls{"prepare", "accepts", "begin", "end"}));
}

}  // namespace
