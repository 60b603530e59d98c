/*
 * Rearranges pixels either through filter classes that work on the image itself or through free
 * functions that fill a separate destination. The flips swap mirror pairs in place, so they act on
 * one half of the picture and skip the other. The quarter turn, whirl-and-pinch and ribbon need
 * BeginPass first: it fills sourceCopy, works out the geometry and empties the pass rectangle when
 * the copy does not match. Their per-pixel calls then read sourceCopy while they overwrite the
 * image, so no pixel is read after it was changed.
 */
#include "filters/effects/Geometric.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "filters/effects/TurnRows.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Pixels are moved as BitCount() / 8 whole bytes, which would be 0 for 1-bit and 4-bit pictures.
bool HasHeaderAndAtLeast8Bits(const DibImage& image) {
    return !image.IsEmpty() && image.BitCount() >= 8;
}

// The copy a pass reads from must match the picture it was taken of.
bool CopyMatches(const FCObjImage* copy, const DibImage& image) {
    // Size and depth must both agree, because the per-pixel code uses the image's byte count on
    // addresses taken from the copy. Each BeginPass here answers a mismatch with an empty pass.
    return copy != nullptr && copy->HasPixels() && copy->Width() == image.Width() &&
           copy->Height() == image.Height() && copy->BitCount() == image.BitCount();
}

void SwapBytes(uint8_t* a, uint8_t* b, int count) {
    for (int i = 0; i < count; ++i) std::swap(a[i], b[i]);
}

// trunc(v) for a value inside the image's coordinate range.
int TruncToInt(double v) { return static_cast<int>(v); }

}  // namespace

bool FCPixelFlip::AcceptsImage(const DibImage& image) { return HasHeaderAndAtLeast8Bits(image); }

void FCPixelFlip::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    // Swapping from both halves would undo the flip. For a height of 5 the limit is 2: rows 0 and
    // 1 swap with 4 and 3, and the middle row 2 stays.
    const int height = image.Height();
    if (y >= height / 2) return;
    SwapBytes(pixel, image.PixelAddress(x, height - 1 - y), image.BitCount() / 8);
}

void FCPixelFlip::ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row,
                             int step) {
    const int height = image.Height();
    if (y >= height / 2) return;
    // The early return keeps y above the middle, so the mirror is always another row and the two
    // swapped ranges cannot overlap. right is exclusive.
    uint8_t* mirror = image.PixelAddress(left, height - 1 - y);
    std::swap_ranges(row, row + static_cast<ptrdiff_t>(right - left) * step, mirror);
}

bool FCPixelFlipHorz::AcceptsImage(const DibImage& image) {
    return HasHeaderAndAtLeast8Bits(image);
}

void FCPixelFlipHorz::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    // With an odd width the middle column is its own mirror and stays: a width of 7 swaps columns
    // 0 to 2 with 6 to 4.
    const int width = image.Width();
    if (x >= width / 2) return;
    SwapBytes(pixel, image.PixelAddress(width - 1 - x, y), image.BitCount() / 8);
}

bool FCPixelRotate90::AcceptsImage(const DibImage& image) {
    return HasHeaderAndAtLeast8Bits(image);
}

void FCPixelRotate90::BeginPass(DibImage& image, RECT& pass) {
    // Emptied first, so that both early returns below leave no pixels to visit. The rectangle is
    // set again only once the image has its turned shape.
    pass = RECT{0, 0, 0, 0};
    KeepSourceCopy(&image);
    if (!CopyMatches(sourceCopy.get(), image)) return;
    const FCObjImage& old = *sourceCopy;
    // The copy has to be taken before this call, since the image's width and height are exchanged
    // here and the old pixels are from then on read from the copy alone.
    if (!image.SetContent(old.Height(), old.Width(), old.BitCount())) return;
    if (image.BitCount() <= 8) {
        // Indexed pictures keep their colours.
        const int entries = std::min(image.ColourTableCapacity(), old.ColourTableCapacity());
        std::memcpy(image.ColourTable(), old.ColourTable(), static_cast<size_t>(entries) * 4);
        // The counts are capped at the entries really copied, so the header never claims more
        // colours than were carried over. A count of 0 stays 0.
        image.Header()->biClrUsed = std::min<uint32_t>(old.Header()->biClrUsed, entries);
        image.Header()->biClrImportant = std::min<uint32_t>(old.Header()->biClrImportant, entries);
    }
    pass = RECT{0, 0, image.Width(), image.Height()};
}

void FCPixelRotate90::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    const FCObjImage& old = *sourceCopy;
    // For an old picture 3 wide and 2 high, new pixel (0, 0) reads old (0, 1), the bottom left,
    // and new (1, 0) reads old (0, 0) above it.
    std::memcpy(pixel, old.PixelAddress(y, old.Height() - 1 - x), image.BitCount() / 8);
}

namespace {
// Step is a template argument so that each memcpy has a constant size and can become a plain load
// and store.
template <int Step>
void CopyColumnUpward(uint8_t* row, const uint8_t* source, int n, ptrdiff_t sourceStep) {
    for (int i = 0; i < n; ++i, row += Step, source += sourceStep) std::memcpy(row, source, Step);
}
}  // namespace

void FCPixelRotate90::ApplyToRow(DibImage&, int y, int left, int right, uint8_t* row, int step) {
    const FCObjImage& old = *sourceCopy;
    const uint8_t* source = old.PixelAddress(y, old.Height() - 1 - left);
    // Each next pixel reads the source row above: one step against RowStep.
    const ptrdiff_t up = -old.RowStep();
    const int n = right - left;
    // Picks the loop for the pixel size in bytes; a step outside 1 to 4 writes nothing.
    switch (step) {
        case 1: CopyColumnUpward<1>(row, source, n, up); break;
        case 2: CopyColumnUpward<2>(row, source, n, up); break;
        case 3: CopyColumnUpward<3>(row, source, n, up); break;
        case 4: CopyColumnUpward<4>(row, source, n, up); break;
        default: break;
    }
}

namespace {

// The bytes after the pixels of a row stay those of the copied source row.
void CopyRowPadding(DibImage& destination, const DibImage& source, int y) {
    // The destination's width and pitch are applied to both pictures, so the two must share them.
    // A 24-bit row 3 pixels wide uses 9 bytes; with a pitch of 12 the last 3 are copied.
    const size_t used = static_cast<size_t>(destination.Width()) * (destination.BitCount() / 8);
    const size_t pitch = static_cast<size_t>(destination.Pitch());
    if (pitch > used) std::memcpy(destination.Row(y) + used, source.Row(y) + used, pitch - used);
}

// out and in must be separate rows: within one row the second half would read pixels already
// overwritten.
template <int Bpp>
void MirrorRow(uint8_t* out, const uint8_t* in, int width) {
    const uint8_t* from = in + static_cast<ptrdiff_t>(width - 1) * Bpp;
    if constexpr (Bpp == 4) {
        // Whole words, so that the reversal is a shuffle of vectors.
        uint32_t* words = reinterpret_cast<uint32_t*>(out);
        const uint32_t* source = reinterpret_cast<const uint32_t*>(in);
        for (int x = 0; x < width; ++x) words[x] = source[width - 1 - x];
    } else {
        for (int x = 0; x < width; ++x, out += Bpp, from -= Bpp) std::memcpy(out, from, Bpp);
    }
}

// Square tiles of this many pixels: a tile's source rows and destination rows
// stay in the cache while it is turned.
constexpr int kTurnTile = 32;

// Tiles at the right and bottom edges are cut by the min calls, so a width of 70 is done as 32, 32
// and 6 pixels.
template <int Bpp>
void TurnTiles(DibImage& destination, const DibImage& source) {
    // Destination pixel (x, y) is source pixel (y, H - 1 - x).
    const int width = destination.Width(), height = destination.Height();
    const int last = source.Height() - 1;
    const ptrdiff_t up = -source.RowStep();
    for (int ty = 0; ty < height; ty += kTurnTile) {
        const int yEnd = std::min(height, ty + kTurnTile);
        for (int tx = 0; tx < width; tx += kTurnTile) {
            const int xEnd = std::min(width, tx + kTurnTile);
            for (int y = ty; y < yEnd; ++y) {
                uint8_t* out = destination.PixelAddress(tx, y);
                // A destination row within the tile is one source column, read upward: it starts
                // at source row last - tx, and each further pixel moves one row up.
                const uint8_t* in = source.PixelAddress(y, last - tx);
                for (int x = tx; x < xEnd; ++x, out += Bpp, in += up) std::memcpy(out, in, Bpp);
            }
        }
    }
}

// All entries take the same TurnRows argument, so Rotate90Into calls the chosen one without
// knowing its level. Only 32-bit pixels go this way.
const KernelSet<turn_rows::TurnFn> kTurnKernels{
    turn_rows::TurnPlain, KELTO_SSE2_KERNEL(turn_rows::TurnSse2), nullptr};

}  // namespace

// Pixels come from the mirrored row but the padding from row y itself, because the in-place flip
// swaps pixel bytes only and leaves each row's padding where it was.
void FlipVerticalInto(DibImage& destination, const DibImage& source) {
    const int height = source.Height();
    const size_t used = static_cast<size_t>(source.Width()) * (source.BitCount() / 8);
    for (int y = 0; y < height; ++y) {
        std::memcpy(destination.Row(y), source.Row(height - 1 - y), used);
        CopyRowPadding(destination, source, y);
    }
}

void FlipHorizontalInto(DibImage& destination, const DibImage& source) {
    const int width = source.Width();
    for (int y = 0; y < source.Height(); ++y) {
        // Every depth other than 32 is handled as 3 bytes a pixel, which relies on the caller
        // passing 24 or 32 bits.
        if (source.BitCount() == 32)
            MirrorRow<4>(destination.Row(y), source.Row(y), width);
        else
            MirrorRow<3>(destination.Row(y), source.Row(y), width);
        CopyRowPadding(destination, source, y);
    }
}

void Rotate90Into(DibImage& destination, const DibImage& source) {
    const int width = source.Width(), height = source.Height(), bitCount = source.BitCount();
    // The turned shape replaces the copy's; a shape refused leaves the copy.
    if (!destination.SetContent(height, width, bitCount)) {
        if (!destination.IsEmpty()) destination.CopyFrom(source);
        return;
    }
    // A square keeps the buffer, and with it the bytes after each row's pixels.
    if (width == height)
        for (int y = 0; y < height; ++y) CopyRowPadding(destination, source, y);
    if (bitCount == 32) {
        // The sizes are those of the turned picture, so the kernel finds the source height in
        // width and the source width in height.
        const turn_rows::TurnRows rows{source.Row(0), source.RowStep(), destination.Row(0),
                                       destination.RowStep(), destination.Width(),
                                       destination.Height()};
        kTurnKernels.Get()(rows);
    } else {
        TurnTiles<3>(destination, source);
    }
}

// Does the work of TurnTiles on raw addresses. t.width is the source's height, hence source row
// t.width - 1 - x and source column y.
void turn_rows::TurnPlain(const TurnRows& t) {
    for (int ty = 0; ty < t.height; ty += kTurnTile) {
        const int yEnd = std::min(t.height, ty + kTurnTile);
        for (int tx = 0; tx < t.width; tx += kTurnTile) {
            const int xEnd = std::min(t.width, tx + kTurnTile);
            for (int y = ty; y < yEnd; ++y)
                for (int x = tx; x < xEnd; ++x)
                    std::memcpy(t.destination + y * t.destinationStep + 4 * x,
                                t.source + (t.width - 1 - x) * t.sourceStep + 4 * y, 4);
        }
    }
}

FCPixelWhirlPinch::FCPixelWhirlPinch(double whirlAngle, double pinchFraction) {
    whirl = std::max(std::min(whirlAngle, kTwoPi), -kTwoPi);
    pinch = std::max(std::min(pinchFraction, 1.0), -1.0);
}

void FCPixelWhirlPinch::BeginPass(DibImage& image, RECT& pass) {
    KeepSourceCopy(&image);
    if (!CopyMatches(sourceCopy.get(), image)) {
        pass = RECT{0, 0, 0, 0};
        return;
    }
    const int width = image.Width(), height = image.Height();
    centreX = width * 0.5;
    centreY = height * 0.5;
    // The shorter axis is stretched to the length of the longer, which turns the inscribed ellipse
    // into a circle. For 200 x 100, scaleY is 2 and radius 100: the pixel (100, 0) has dy = -50 *
    // 2, so it lies exactly on the rim.
    scaleX = scaleY = 1.0;
    if (width < height) {
        scaleX = static_cast<double>(height) / width;
    } else if (height < width) {
        scaleY = static_cast<double>(width) / height;
    }
    radius = std::max(centreX, centreY);
}

WhirlPinchSample FCPixelWhirlPinch::MapWhirlPinch(double x, double y) const {
    const double dx = (x - centreX) * scaleX;
    const double dy = (y - centreY) * scaleY;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d >= radius) return {x, y, false};
    // Without this exit a positive pinch would raise 0 to a negative power and multiply the
    // infinite result by 0.
    if (d == 0.0) return {centreX, centreY, true};
    const double e = d / radius;
    // At the rim the sine is 1 and the whirl angle 0, so the effect fades into the untouched
    // surroundings without a seam. With pinch 0.5 and e = 1/3 the sine is 0.5 and f about 1.41:
    // the sample lies farther out, which draws the picture inward.
    const double f = std::pow(std::sin(e * (kPi / 2)), -pinch);
    const double pdx = f * dx, pdy = f * dy;
    const double rim = (1 - e) * (1 - e);
    const double a = whirl * rim;
    const double c = std::cos(a), s = std::sin(a);
    return {(c * pdx - s * pdy) / scaleX + centreX, (s * pdx + c * pdy) / scaleY + centreY,
            true};
}

void SampleBilinear(double fractionX, double fractionY, bool alphaCounts,
                    const uint8_t* const pixels[4], uint8_t out[4]) {
    // fmod keeps the sign of its argument, so a negative position is lifted by 1: -0.25 becomes
    // 0.75.
    double fx = std::fmod(fractionX, 1.0);
    if (fx < 0) fx += 1;
    double fy = std::fmod(fractionY, 1.0);
    if (fy < 0) fy += 1;
    double a[4];
    for (int i = 0; i < 4; ++i) a[i] = alphaCounts ? pixels[i][3] : 255;
    const int alpha = static_cast<int>((1 - fy) * ((1 - fx) * a[0] + fx * a[1]) +
                                       fy * ((1 - fx) * a[2] + fx * a[3]));
    out[3] = static_cast<uint8_t>(alpha);
    // Fully transparent results become white with alpha 0, which also avoids the division by alpha
    // below.
    if (alpha == 0) {
        out[0] = out[1] = out[2] = 255;
        return;
    }
    for (int k = 0; k < 3; ++k) {
        const double c0 = pixels[0][k], c1 = pixels[1][k], c2 = pixels[2][k], c3 = pixels[3][k];
        // Weighting by alpha keeps the colour of transparent neighbours out of the result. Take fx
        // = 0.5, fy = 0, a colour of 255 at alpha 255 beside a transparent pixel: 255 * 127.5 /
        // 127 is just over 256, and is held at 255.
        const double v = (((c1 * fx * a[1]) + c0 * a[0] * (1 - fx)) * (1 - fy) +
                          ((c3 * fx * a[3]) + c2 * a[2] * (1 - fx)) * fy) /
                         alpha;
        // The truncated alpha can be up to one below the weights' sum, which
        // would lift a colour past 255; such a colour is saturated, not wrapped.
        out[k] = static_cast<uint8_t>(std::min(static_cast<int>(v), 255));
    }
}

void FCPixelWhirlPinch::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    const WhirlPinchSample sample = MapWhirlPinch(x, y);
    if (!sample.inside) return;
    const FCObjImage& source = *sourceCopy;
    const int width = source.Width(), height = source.Height();
    // The lower bound is applied last, so a width of 1, whose upper bound is -1, still gives 0.
    // Values are never negative here, and truncation therefore equals floor.
    const double sx = std::max(0.0, std::min(sample.x, width - 2.0));
    const double sy = std::max(0.0, std::min(sample.y, height - 2.0));
    const int x0 = TruncToInt(sx), y0 = TruncToInt(sy);
    // A picture one pixel wide or high has no second column or row to read.
    const int x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
    const int step = image.BitCount() / 8;
    uint8_t cells[4][4] = {};
    std::memcpy(cells[0], source.PixelAddress(x0, y0), step);
    std::memcpy(cells[1], source.PixelAddress(x1, y0), step);
    std::memcpy(cells[2], source.PixelAddress(x0, y1), step);
    std::memcpy(cells[3], source.PixelAddress(x1, y1), step);
    const uint8_t* const corners[4] = {cells[0], cells[1], cells[2], cells[3]};
    uint8_t result[4];
    SampleBilinear(sx, sy, image.BitCount() == 32, corners, result);
    // Only the image's own bytes are stored, so the computed alpha is dropped for 24-bit pixels.
    std::memcpy(pixel, result, step);
}

FCPixelRibbon::FCPixelRibbon(int swingValue, int frequencyValue)
    : swing(std::max(std::min(swingValue, 100), 0)), frequency(std::max(frequencyValue, 0)) {}

void FCPixelRibbon::BeginPass(DibImage& image, RECT& pass) {
    KeepSourceCopy(&image);
    const int width = image.Width(), height = image.Height();
    // The list is sized by the header only once the copy shows the header
    // describes real rows.
    if (CopyMatches(sourceCopy.get(), image))
        shift.reset(new (std::nothrow) int32_t[static_cast<size_t>(width)]);
    else
        shift.reset();
    shiftCount = shift ? width : 0;
    // A mismatched copy and a failed allocation both end here with an empty pass, so ApplyToPixel
    // has no shift to look up.
    if (!shift) {
        pass = RECT{0, 0, 0, 0};
        return;
    }
    // n is the largest shift, at most 75 percent of the height; 64 bits keep the product from
    // overflowing. Height 400 and swing 50 give 150.
    const int n = static_cast<int>(int64_t{height} * swing * 75 / 100 / 100);
    // Blanks the top n rows of the copy, so a column shifted by less than n begins with zero
    // bytes: with n = 150 and a shift of 50, its first 100 pixels are zero.
    for (int y = 0; y < n; ++y) std::memset(sourceCopy->Row(y), 0, sourceCopy->Pitch());
    // The angle reaches frequency * pi / 10 across the width, so frequency 20 gives one full wave,
    // and 0 shifts all columns by n. Each shift lies in 0 to n, rounded to the nearest row.
    const double k = frequency * kPi / width / 10;
    for (int i = 0; i < width; ++i)
        shift[i] = static_cast<int32_t>(n * (std::cos(i * k) + 1) * 0.5 + 0.5);
}

void FCPixelRibbon::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    const int step = image.BitCount() / 8;
    const FCObjImage& source = *sourceCopy;
    // With height 400 and shift 150, row 100 reads row 250, while row 300 would read row 450 and
    // is zeroed instead.
    const int64_t sourceY = int64_t{y} + shift[x];
    if (x >= 0 && x < source.Width() && sourceY >= 0 && sourceY < source.Height()) {
        std::memcpy(pixel, source.PixelAddress(x, static_cast<int>(sourceY)), step);
    } else {
        std::memset(pixel, 0, step);
    }
}

}  // namespace kelto
