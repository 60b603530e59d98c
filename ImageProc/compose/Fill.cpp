#include "compose/Fill.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "compose/FillRows.h"
#include "compose/PixelMath.h"
#include "image/KernelLevel.h"
#include "image/PixelRect.h"

namespace kelto {
namespace {

bool IsFillable(const DibImage& image) { return image.HasPixels() && image.BitCount() == 32; }

// Pixels are whole aligned words: the buffer comes from the allocator and every
// pitch is a multiple of 4.
uint32_t* Words(uint8_t* p) { return reinterpret_cast<uint32_t*>(p); }

const KernelSet<fill_rows::FillFn> kFillKernels{
    fill_rows::FillPlain, KELTO_SSE2_KERNEL(fill_rows::FillSse2),
    KELTO_AVX2_KERNEL(fill_rows::FillAvx2)};

// Fills larger than this go past the caches: they would only push out what
// the caches hold, and streamed stores skip reading the lines first.
constexpr uint64_t kBypassCacheBytes = uint64_t{8} << 20;

// Fills a rectangle already inside the image.
void FillPixels(DibImage& image, uint32_t colour, const PixelRect& r) {
    // Nothing is addressed for an empty rectangle: row 0 of an image without
    // rows would lie before its buffer, and so would a step past the top row.
    if (r.Empty()) return;
    const fill_rows::FillFn fill = kFillKernels.Get();
    const size_t words = static_cast<size_t>(r.width);
    const size_t rows = static_cast<size_t>(r.height);
    const bool bypassCache = uint64_t{words} * rows * 4 >= kBypassCacheBytes;
    // Rows are stored bottom-up: the bottom row has the lowest address, and
    // rising addresses are what the processor's prefetch follows best.
    uint8_t* row = image.PixelAddress(r.left, r.top + r.height - 1);
    if (words * 4 == static_cast<size_t>(image.Pitch())) {
        // Whole rows without padding lie end to end: one span.
        fill(Words(row), words * rows, colour, bypassCache);
        return;
    }
    const ptrdiff_t step = -image.RowStep();
    for (size_t y = 0;;) {
        fill(Words(row), words, colour, bypassCache);
        if (++y == rows) break;
        row += step;
    }
}

// The pixels a rectangle fill covers inside a W x H image. A width or height
// of -1 means the image's; the rectangle is clipped to the far edges first and
// refused when it lies wholly right of or below the image, or wholly left of
// or above it; what is left may be empty. 64 bits, so any int arguments are
// safe.
bool ClipFillRect(int64_t W, int64_t H, int64_t x, int64_t y, int64_t width, int64_t height,
                  PixelRect* r) {
    int64_t w = width == -1 ? W : width;
    int64_t h = height == -1 ? H : height;
    w = std::min(w, W - x);
    h = std::min(h, H - y);
    if (x >= W || y >= H) return false;
    const int64_t right = x + w, bottom = y + h;
    if (right < 0 || bottom < 0) return false;
    // Every bound lies in 0 .. W or 0 .. H here, so each difference fits.
    const int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
    r->left = static_cast<int32_t>(left);
    r->top = static_cast<int32_t>(top);
    r->width = static_cast<int32_t>(std::min(right, W) - left);
    r->height = static_cast<int32_t>(std::min(bottom, H) - top);
    return true;
}

// Colour of pixel column x in a checkerboard whose cell column 0 starts at
// origin (origin <= x): cells alternate from there.
bool OddCell(int64_t x, int64_t origin, int64_t cell) { return ((x - origin) / cell) & 1; }

// Rows of cell-row parity 0 and 1 are the same for every row of that parity:
// build the two rows once and copy them.
int FillChecker(DibImage& image, int cellWidth, int cellHeight, uint32_t colourA,
                uint32_t colourB, int64_t originX, int64_t originY) {
    const int w = image.Width(), h = image.Height();
    // An image without columns may still have two billion rows to walk.
    if (w == 0 || h == 0) return 1;
    std::vector<uint32_t> even(static_cast<size_t>(w)), odd(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        const bool oddColumn = OddCell(x, originX, cellWidth);
        even[static_cast<size_t>(x)] = oddColumn ? colourB : colourA;
        odd[static_cast<size_t>(x)] = oddColumn ? colourA : colourB;
    }
    const size_t bytes = sizeof(uint32_t) * static_cast<size_t>(w);
    for (int y = 0; y < h; ++y) {
        const std::vector<uint32_t>& pattern = OddCell(y, originY, cellHeight) ? odd : even;
        if (bytes != 0) std::memcpy(image.Row(y), pattern.data(), bytes);
    }
    return 1;
}

// A positive offset moves left or up by a whole even number of cells, to a
// value in [-2 * cell, 0), which keeps every cell's colour in place.
int64_t NormaliseOffset(int64_t offset, int64_t cell) {
    if (offset > 0) offset -= 2 * cell * (offset / (2 * cell) + 1);
    return offset;
}

}  // namespace

void fill_rows::FillPlain(uint32_t* p, size_t count, uint32_t colour, bool) {
    std::fill_n(p, count, colour);
}

int FillColor32(DibImage& image, uint32_t colour) {
    if (!IsFillable(image)) return 0;
    FillPixels(image, colour, PixelRect{0, 0, image.Width(), image.Height()});
    return 1;
}

int FillColor32Ex(DibImage& image, uint32_t colour, int x, int y, int width, int height) {
    PixelRect r;
    if (!ClipFillRect(image.Width(), image.Height(), x, y, width, height, &r)) return 0;
    if (!IsFillable(image)) return 0;
    FillPixels(image, colour, r);
    return 1;
}

int FillPatchColor32(DibImage& image, int cellWidth, int cellHeight, uint32_t colourA,
                     uint32_t colourB) {
    return FillPatchColor32Ex(image, cellWidth, cellHeight, colourA, colourB, 0, 0);
}

int FillPatchColor32Ex(DibImage& image, int cellWidth, int cellHeight, uint32_t colourA,
                       uint32_t colourB, int offsetX, int offsetY) {
    if (!IsFillable(image)) return 0;
    // A negative cell would walk away from the image and -1 is the fill's
    // whole-image marker: only positive cells make a checkerboard.
    if (cellWidth <= 0 || cellHeight <= 0) return 0;
    return FillChecker(image, cellWidth, cellHeight, colourA, colourB,
                       NormaliseOffset(offsetX, cellWidth), NormaliseOffset(offsetY, cellHeight));
}

int MaskImage(DibImage& image, const RECT& rect, uint32_t colour) {
    if (image.IsEmpty()) return 1;
    if (!IsFillable(image)) return 0;
    // An image without columns may still have two billion rows to walk.
    if (image.Width() == 0 || image.Height() == 0) return 1;
    // The outside is merged with the colour at opacities 100/100; the inside is
    // merged with transparent black, which keeps every pixel except those of
    // alpha 0, whose weight sum is 0 and which therefore become 0, 0, 0, 0.
    // The hole is the fill of (left, top, right - left, bottom - top), with the
    // fill's own rules: a difference of -1 stands for the whole width or height.
    const int64_t W = image.Width(), H = image.Height();
    PixelRect hole;
    const bool hasInside = ClipFillRect(W, H, rect.left, rect.top, int64_t{rect.right} - rect.left,
                                        int64_t{rect.bottom} - rect.top, &hole) &&
                           !hole.Empty();
    const int64_t left = hole.left, top = hole.top;
    const int64_t right = left + hole.width, bottom = top + hole.height;

    // The colour's alpha is the same for every outside pixel, so the merge
    // weights depend on the destination alpha alone: one entry per alpha.
    struct OutsideWeights {
        uint32_t wDst = 0, aOut = 0, sum = 0;
        SmallDivisor bySum;
    };
    const uint32_t wSrc = colour >> 24;
    const uint32_t sc[3] = {colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF};
    OutsideWeights weights[256];
    for (uint32_t da = 0; da < 256; ++da) {
        OutsideWeights& w = weights[da];
        w.wDst = da - (da * wSrc) / 255;
        w.aOut = wSrc + ((255 - wSrc) * da) / 255;
        w.sum = w.wDst + wSrc;
        if (w.sum != 0) w.bySum = SmallDivisor(w.sum);
    }

    for (int64_t y = 0; y < H; ++y) {
        uint8_t* p = image.Row(static_cast<int>(y));
        const bool rowHasInside = hasInside && y >= top && y < bottom;
        for (int64_t x = 0; x < W; ++x, p += 4) {
            if (rowHasInside && x >= left && x < right) {
                if (p[3] == 0) p[0] = p[1] = p[2] = 0;
                continue;
            }
            const OutsideWeights& w = weights[p[3]];
            if (w.sum == 0) {
                p[0] = p[1] = p[2] = p[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<uint8_t>(w.bySum.Divide(sc[c] * wSrc + p[c] * w.wDst));
            p[3] = static_cast<uint8_t>(w.aOut);
        }
    }
    return 1;
}

}  // namespace kelto
