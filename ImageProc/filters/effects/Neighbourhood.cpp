#include "filters/effects/Neighbourhood.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "filters/effects/DropShadow.h"
#include "filters/effects/EmbossRows.h"
#include "filters/effects/GreyWindowCounts.h"
#include "image/CheckedSize.h"
#include "image/KernelLevel.h"

namespace kelto {
namespace {

uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A change of 256 or more saturates every channel whichever way it goes, so
// larger factors give the same bytes and cannot overflow.
int SaturatingFactor(int32_t v) { return v < -256 ? -256 : (v > 256 ? 256 : v); }

int ChannelSum(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// ------------------------------------------------------------------ emboss

// out may be here.
void EmbossPixel(uint8_t* out, const uint8_t* here, const uint8_t* right, int depth) {
    // Truncating division, as (here - right) may be negative.
    const uint8_t v = ClampByte(128 + (ChannelSum(here) - ChannelSum(right)) / 3 * depth);
    out[3] = here[3];
    out[0] = out[1] = out[2] = v;
}

// ---------------------------------------------------------------- mosaic

template <typename Acc>
void BlockColour(const DibImage& picture, int x0, int y0, int x1, int y1, uint8_t* out) {
    Acc sb = 0, sg = 0, sr = 0, sa = 0;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* p = picture.PixelAddress(x0, y);
        for (int x = x0; x < x1; ++x, p += 4) {
            const Acc a = p[3];
            sb += p[0] * a;
            sg += p[1] * a;
            sr += p[2] * a;
            sa += a;
        }
    }
    const Acc count = static_cast<Acc>(x1 - x0) * static_cast<Acc>(y1 - y0);
    out[0] = static_cast<uint8_t>(sa ? sb / sa : 0);
    out[1] = static_cast<uint8_t>(sa ? sg / sa : 0);
    out[2] = static_cast<uint8_t>(sa ? sr / sa : 0);
    out[3] = static_cast<uint8_t>(sa / count);
}

// ------------------------------------------------------------------- grid

// Divisibility of x + k by n, for the grid's truncated remainders: only
// whether a remainder is 0 matters, and that does not depend on signs.
bool Divides(int64_t n, int64_t v) { return v % n == 0; }

struct GridRow {
    bool darkRow, lightRow, betweenLines;
};

GridRow GridRowRules(int64_t n, int64_t y) {
    return {Divides(n, y - 1), Divides(n, y + 2), !Divides(n, y) && !Divides(n, y + 1)};
}

// The change of a pixel from its column's position on the grid; rows first.
int GridChange(const GridRow& row, bool betweenColumns, bool lightColumn, bool darkColumn,
               int d) {
    if (row.darkRow && betweenColumns) return -d;
    if (row.lightRow && betweenColumns) return d;
    if (lightColumn && row.betweenLines) return d;
    if (darkColumn && row.betweenLines) return -d;
    return 0;
}

void ShiftChannels(uint8_t* pixel, int e) {
    pixel[0] = ClampByte(pixel[0] + e);
    pixel[1] = ClampByte(pixel[1] + e);
    pixel[2] = ClampByte(pixel[2] + e);
}

// ------------------------------------------------------------------ frame

constexpr uint8_t kBand[4] = {192, 192, 192, 255};
constexpr uint8_t kLight[4] = {255, 255, 255, 255};
constexpr uint8_t kDark[4] = {128, 128, 128, 255};

// The frame colour of pixel (x, y), or null inside the frame.
const uint8_t* FrameColour(int64_t x, int64_t y, int64_t w, int64_t h, int64_t f, int64_t b) {
    if (f <= x && x < w - f && f <= y && y < h - f) return nullptr;
    const bool inBandArea = b <= x && x < w - b && b <= y && y < h - b;
    const bool insideBand = f - b <= x && x <= w - f + b && f - b <= y && y <= h - f + b;
    if (inBandArea && !insideBand) return kBand;
    // Bevels. Above the diagonal from the bottom-left to the top-right corner:
    // the outer bevel is light along the top and left, the inner one dark.
    if (h - y > h * x / w) return (x < b && y < h - x) || (y < b && x < w - y) ? kLight : kDark;
    // On and below it the same bevel in mirror image: the outer bevel dark
    // along the bottom and right, the inner one light, so the frame stands out.
    const bool outer = x < b || y < b || x >= w - b || y >= h - b;
    return outer ? kDark : kLight;
}

}  // namespace

// ------------------------------------------------------------------ emboss

void FCPixelEmboss::ApplyToPixel(DibImage& image, int x, int, uint8_t* pixel) {
    if (x == image.Width() - 1) {
        pixel[0] = pixel[1] = pixel[2] = 128;
        return;
    }
    EmbossPixel(pixel, pixel, pixel + image.BitCount() / 8, SaturatingFactor(depth));
}

void emboss_rows::EmbossPlain(uint8_t* out, const uint8_t* in, int count, int depth) {
    for (int i = 0; i < count; ++i, out += 4, in += 4) EmbossPixel(out, in, in + 4, depth);
}

namespace {

const KernelSet<emboss_rows::EmbossFn> kEmbossKernels{
    emboss_rows::EmbossPlain, KELTO_SSE2_KERNEL(emboss_rows::EmbossSse2),
    KELTO_AVX2_KERNEL(emboss_rows::EmbossAvx2)};

}  // namespace

void FCPixelEmboss::ApplyToRow(DibImage& image, int, int left, int right, uint8_t* row,
                               int step) {
    const int last = image.Width() - 1;
    const int d = SaturatingFactor(depth);
    const int end = std::min(right, last);
    uint8_t* p = row;
    if (step == 4 && end > left) {
        kEmbossKernels.Get()(p, p, end - left, d);
        p += static_cast<ptrdiff_t>(end - left) * 4;
    } else {
        for (int x = left; x < end; ++x, p += step) EmbossPixel(p, p, p + step, d);
    }
    if (right > last && left <= last) p[0] = p[1] = p[2] = 128;
}

void EmbossInto(DibImage& destination, const DibImage& source, int32_t depth) {
    const int d = SaturatingFactor(depth);
    const int last = source.Width() - 1;
    if (last < 0) return;
    const emboss_rows::EmbossFn emboss = kEmbossKernels.Get();
    // Rows in the order of memory, the bottom row first.
    for (int y = source.Height() - 1; y >= 0; --y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = destination.Row(y);
        emboss(out, in, last, d);
        // The last pixel has no neighbour: the middle grey.
        out += static_cast<ptrdiff_t>(last) * 4;
        out[0] = out[1] = out[2] = 128;
        out[3] = in[static_cast<ptrdiff_t>(last) * 4 + 3];
    }
}

// ---------------------------------------------------------------- mosaic

bool FCPixelMosaic::AcceptsImage(const DibImage& image) {
    return !image.IsEmpty() && image.BitCount() == 32 && blockSize >= 1;
}

void FCPixelMosaic::BeginPass(DibImage& image, RECT&) {
    KeepSourceCopy(&image);
    failed_ = image.HasPixels() && !(sourceCopy && sourceCopy->HasPixels());
}

void FCPixelMosaic::WriteBlockColour(int x, int y, uint8_t* pixel) const {
    const DibImage& picture = *sourceCopy;
    const int x1 = static_cast<int>(std::min<int64_t>(int64_t{x} + blockSize, picture.Width()));
    const int y1 = static_cast<int>(std::min<int64_t>(int64_t{y} + blockSize, picture.Height()));
    if (x >= x1 || y >= y1) {
        std::memset(pixel, 0, 4);
        return;
    }
    // Sums of 255 * 255 products fit 32 bits for up to 66051 pixels.
    if (int64_t{x1 - x} * (y1 - y) <= 66051)
        BlockColour<uint32_t>(picture, x, y, x1, y1, pixel);
    else
        BlockColour<uint64_t>(picture, x, y, x1, y1, pixel);
}

void FCPixelMosaic::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    if (failed_) return;
    const int n = blockSize;
    if (x % n == 0 && y % n == 0) {
        WriteBlockColour(x, y, pixel);
        return;
    }
    std::memcpy(pixel, image.PixelAddress(x / n * n, y / n * n), 4);
}

void FCPixelMosaic::ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int) {
    if (failed_) return;
    const int n = blockSize;
    const bool cornerRow = y % n == 0;
    const int cornerY = y / n * n;
    // Block by block: the corner pixel, then its copies along the row.
    for (int64_t bx = left / n * int64_t{n}; bx < right; bx += n) {
        int x = static_cast<int>(std::max<int64_t>(bx, left));
        const int end = static_cast<int>(std::min<int64_t>(bx + n, right));
        uint8_t* p = row + static_cast<ptrdiff_t>(x - left) * 4;
        const uint8_t* corner;
        if (cornerRow && bx >= left) {
            WriteBlockColour(x, y, p);
            corner = p;
            ++x;
            p += 4;
        } else {
            corner = image.PixelAddress(static_cast<int>(bx), cornerY);
        }
        uint8_t colour[4];
        std::memcpy(colour, corner, 4);
        for (; x < end; ++x, p += 4) std::memcpy(p, colour, 4);
    }
}

// -------------------------------------------------------------- oil paint

FCPixelOilPaint::FCPixelOilPaint(int radius) : radius(radius) {}

bool FCPixelOilPaint::WorkFits(int width, int height, int bitCount, int radiusValue) {
    const int64_t r = std::max(radiusValue, 1);
    const int64_t enlargedWidth = int64_t{width} + 2 * r, enlargedHeight = int64_t{height} + 2 * r;
    int32_t pitch = 0;
    int64_t bytes = 0;
    if (!ComputePitch(enlargedWidth, bitCount, &pitch) ||
        !ComputeImageBytes(pitch, enlargedHeight, &bytes))
        return false;
    if (r <= kCatalogueMaxRadius) return true;
    const int64_t window = 2 * r + 1;
    const int64_t limit =
        window <= GreyWindowCounts::kMaxWindow ? kMaxWindowVisits : kMaxDirectVisits;
    int64_t visits = 0;
    return GrowthFits(width, height, enlargedWidth, enlargedHeight) &&
           CheckedProduct(int64_t{width} * height, window * window, limit, &visits);
}
FCPixelOilPaint::~FCPixelOilPaint() = default;

void FCPixelOilPaint::BeginPass(DibImage& image, RECT&) {
    radius = std::max(radius, 1);
    // Margins beyond this could not be allocated around any picture.
    if (radius > (INT32_MAX - 1) / 2 || !image.HasPixels()) {
        failed_ = image.HasPixels();
        return;
    }
    window = 2 * radius + 1;
    // The enlarged source copy straight from the image and the grey copy
    // straight from that: the bytes that copying and then converting give.
    sourceCopy.reset();
    sourceCopy.reset(new (std::nothrow) FCObjImage());
    if (!sourceCopy || !sourceCopy->ExpandFrom(image, true, radius, radius, radius, radius)) {
        failed_ = true;
        return;
    }
    try {
        greyCopy.reset(new FCObjImage());
        if (!GreyLevelsInto(*sourceCopy, greyCopy.get())) {
            failed_ = true;
            greyCopy.reset();
            return;
        }
        // Counts for any window they can hold; a larger one is visited
        // directly, at the cost WorkFits has bounded.
        if (window <= GreyWindowCounts::kMaxWindow) {
            histogram_.reset(new GreyWindowCounts(*greyCopy, window));
            if (histogram_->ChoosesRows()) chosen_.assign(static_cast<size_t>(image.Width()), 0);
        }
    } catch (const std::bad_alloc&) {
        failed_ = true;
        greyCopy.reset();
    }
}

void FCPixelOilPaint::EndPass(DibImage&) {
    greyCopy.reset();
    histogram_.reset();
    chosen_ = std::vector<uint8_t>();
}

bool FCPixelOilPaint::Ready() const { return !failed_ && greyCopy; }

const uint8_t* FCPixelOilPaint::ChooseDirect(int x, int y) const {
    int counts[256] = {};
    int best = 0, column = x, row = y;
    for (int j = 0; j < window; ++j) {
        const uint8_t* r = greyCopy->Row(y + j);
        for (int i = 0; i < window; ++i) {
            const int c = ++counts[r[x + i]];
            if (c > best) {
                best = c;
                column = x + i;
                row = y + j;
            }
        }
    }
    return sourceCopy->PixelAddress(column, row);
}

void FCPixelOilPaint::CopyColour(const uint8_t* chosen, uint8_t* pixel) const {
    pixel[0] = chosen[0];
    pixel[1] = chosen[1];
    pixel[2] = chosen[2];
}

void FCPixelOilPaint::ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) {
    if (Ready()) CopyColour(ChooseDirect(x, y), pixel);
}

void FCPixelOilPaint::ApplyToRow(DibImage&, int y, int left, int right, uint8_t* row, int step) {
    if (!Ready() || left >= right) return;
    if (!histogram_) {
        for (int x = left; x < right; ++x, row += step) CopyColour(ChooseDirect(x, y), row);
        return;
    }
    GreyWindowCounts& h = *histogram_;
    if (h.ChoosesRows()) {
        const int count = right - left;
        h.ChooseRow(y, left, count, chosen_.data());
        const ptrdiff_t sourceStep = sourceCopy->BitCount() / 8;
        const uint8_t* sourceRows[8];
        for (int j = 0; j < 8; ++j)
            sourceRows[j] = sourceCopy->PixelAddress(left, y + std::min(j, window - 1));
        for (int k = 0; k < count; ++k, row += step) {
            const uint8_t pixel = chosen_[static_cast<size_t>(k)];
            CopyColour(sourceRows[pixel >> 3] + (k + (pixel & 7)) * sourceStep, row);
        }
        return;
    }
    const int last = right - 1;
    int x = left, direction = 1;
    if (h.valid && h.y == y - 1 && (h.x == left || h.x == last)) {
        h.MoveDown();
        if (h.x == last && last != left) {
            x = last;
            direction = -1;
        }
    } else {
        h.Rebuild(left, y);
    }
    for (int n = left; n <= last; ++n, x += direction) {
        if (n != left) {
            if (direction > 0)
                h.MoveRight();
            else
                h.MoveLeft();
        }
        int column = 0, sourceRow = 0;
        h.Choose(&column, &sourceRow);
        CopyColour(sourceCopy->PixelAddress(column, sourceRow),
                   row + static_cast<ptrdiff_t>(x - left) * step);
    }
}

// ----------------------------------------------------------------- splash

void FCPixelSplash::BeginPass(DibImage& image, RECT&) {
    KeepSourceCopy(&image);
    failed_ = image.HasPixels() && !(sourceCopy && sourceCopy->HasPixels());
}

void FCPixelSplash::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    // Both draws happen for every pixel, so the generator advances the same
    // way whatever the pixel turns out to be.
    const int r1 = std::rand();
    const int r2 = std::rand();
    if (failed_ || !sourceCopy) return;
    const int64_t w = sourceCopy->Width(), h = sourceCopy->Height();
    int64_t sx = int64_t{x} + r1 % spread - half;
    int64_t sy = int64_t{y} + r2 % spread - half;
    sx = std::max<int64_t>(std::min(sx, w - 1), 0);
    sy = std::max<int64_t>(std::min(sy, h - 1), 0);
    std::memcpy(pixel, sourceCopy->PixelAddress(static_cast<int>(sx), static_cast<int>(sy)),
                static_cast<size_t>(image.BitCount() / 8));
}

// ------------------------------------------------------------------- grid

bool FCPixel3DGrid::AcceptsImage(const DibImage& image) {
    return FCSinglePixelProcessBase::AcceptsImage(image) && gridSize != 0;
}

void FCPixel3DGrid::ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) {
    const int64_t n = gridSize, cx = x;
    const GridRow row = GridRowRules(n, y);
    const bool between = !Divides(n, cx) && !Divides(n, cx + 1);
    const int e = GridChange(row, between, Divides(n, cx - 1), Divides(n, cx + 2),
                             SaturatingFactor(depth));
    if (e != 0) ShiftChannels(pixel, e);
}

void FCPixel3DGrid::ApplyToRow(DibImage&, int y, int left, int right, uint8_t* row, int step) {
    const int64_t n = gridSize < 0 ? -int64_t{gridSize} : int64_t{gridSize};
    const GridRow rules = GridRowRules(n, y);
    const int d = SaturatingFactor(depth);
    // Columns x - 1, x + 1 and x + 2 are multiples of n exactly when x mod n
    // takes these values; x mod n is stepped, not divided, along the row.
    const int64_t lightAt = 1 % n, lineEndAt = n - 1, darkAt = (n - 2 % n) % n;
    int64_t m = left % n;
    for (int x = left; x < right; ++x, row += step) {
        const bool between = m != 0 && m != lineEndAt;
        const int e = GridChange(rules, between, m == lightAt, m == darkAt, d);
        if (e != 0) ShiftChannels(row, e);
        if (++m == n) m = 0;
    }
}

// ------------------------------------------------------------------ frame

void FCPixelSolidFrame::ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) {
    const uint8_t* colour =
        FrameColour(x, y, image.Width(), image.Height(), frameWidth, bevelWidth);
    if (colour) std::memcpy(pixel, colour, static_cast<size_t>(image.BitCount() / 8));
}

void FCPixelSolidFrame::ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row,
                                   int step) {
    const int64_t w = image.Width(), h = image.Height(), f = frameWidth;
    // Rows through the inside change only left and right of it.
    int64_t skipFrom = right, skipTo = right;
    if (f <= y && y < h - f) {
        skipFrom = std::max<int64_t>(f, left);
        skipTo = std::max(skipFrom, std::min<int64_t>(w - f, right));
    }
    auto paint = [&](int64_t from, int64_t to) {
        for (int64_t x = from; x < to; ++x) {
            const uint8_t* colour = FrameColour(x, y, w, h, f, bevelWidth);
            if (colour)
                std::memcpy(row + static_cast<ptrdiff_t>(x - left) * step, colour,
                            static_cast<size_t>(step));
        }
    };
    paint(left, std::min<int64_t>(skipFrom, right));
    paint(skipTo, right);
}

}  // namespace kelto
