// Per-pixel filters whose result depends on other pixels or on the pixel's
// place in a pattern: emboss, mosaic, oil paint, splash, 3-D grid and frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "filters/engine/PixelFilter.h"

namespace kelto {

class GreyWindowCounts;

// Grey relief from the brightness step to the right-hand neighbour, which the
// visiting order leaves unwritten until after this pixel.
class FCPixelEmboss final : public FCSinglePixelProcessBase {
public:
    explicit FCPixelEmboss(int depth) : depth(depth) {}
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);

    int32_t depth;
};

// The emboss from a separate 32-bit source into a destination of its shape
// whose rows lie in its buffer, in one pass: the bytes FCPixelEmboss gives
// over a copy of the source.
void EmbossInto(DibImage& destination, const DibImage& source, int32_t depth);

// Square blocks of the alpha-weighted block colour, 32-bit images only.
class FCPixelMosaic final : public FCSinglePixelProcessBase {
public:
    explicit FCPixelMosaic(int blockSize) : blockSize(blockSize) {}
    // 32 bits, and a block size of at least 1: a block size below 1 describes
    // no blocks, and the picture is left as it is rather than wiped.
    bool AcceptsImage(const DibImage& image) override;
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);
    // True when the source copy could not be made and nothing was written.
    bool Failed() const { return failed_; }

    int32_t blockSize;

private:
    void WriteBlockColour(int x, int y, uint8_t* pixel) const;
    bool failed_ = false;
};

// The mosaic's result from a 32-bit source whose rows can be addressed into a
// destination of its shape, block size at least 1: every pixel the colour of
// its block, as FCPixelMosaic gives it over a copy of the source. destination
// may be source.
void MosaicInto(DibImage& destination, const DibImage& source, int blockSize);

// Each pixel takes the colour of the neighbourhood's most frequent grey level.
class FCPixelOilPaint final : public FCSinglePixelProcessBase {
public:
    explicit FCPixelOilPaint(int radius);
    ~FCPixelOilPaint() override;
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);
    void EndPass(DibImage& image) override;
    bool Failed() const { return failed_; }

    // Whether a width x height picture of bitCount bits can be painted with
    // this radius value: the enlarged copy must fit the pixel limit, and a
    // radius above the catalogue's largest (10) is taken only while its
    // margins fit the growth limit (GrowthFits) and the pass visits at most
    // kMaxWindowVisits window pixels in all (width x height x window^2).
    static bool WorkFits(int width, int height, int bitCount, int radiusValue);
    static constexpr int kCatalogueMaxRadius = 10;
    static constexpr int64_t kMaxWindowVisits = int64_t{1} << 32;
    // Windows too large for the sliding counts are visited pixel by pixel:
    // at most this many visits in all, a fraction of a second.
    static constexpr int64_t kMaxDirectVisits = int64_t{1} << 28;

    int32_t radius;
    int32_t window = 0;
    std::unique_ptr<FCObjImage> greyCopy;

private:
    bool Ready() const;
    // The chosen pixel of the window whose top-left pixel is (x, y) in the
    // enlarged copies, found by visiting the window directly.
    const uint8_t* ChooseDirect(int x, int y) const;
    void CopyColour(const uint8_t* chosen, uint8_t* pixel) const;

    bool failed_ = false;
    std::unique_ptr<GreyWindowCounts> histogram_;
    std::vector<uint8_t> chosen_;  // a row's chosen pixels, for small windows
};

// Each pixel copies a random pixel at most half a spread away, read from the
// picture as it was; two draws of rand per pixel in visiting order.
class FCPixelSplash final : public FCSinglePixelProcessBase {
public:
    // Spreads of 3 and less become 3.
    explicit FCPixelSplash(int spread)
        : half((spread > 3 ? spread : 3) / 2), spread(spread > 3 ? spread : 3) {}
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    bool Failed() const { return failed_; }

    int32_t half;
    int32_t spread;

private:
    bool failed_ = false;
};

// Two-pixel grid lines with a darkened and a lightened line beside each.
class FCPixel3DGrid final : public FCSinglePixelProcessBase {
public:
    FCPixel3DGrid(int gridSize, int depth) : gridSize(gridSize), depth(depth) {}
    // A grid size of 0 has no lines (and would divide by zero): refused.
    bool AcceptsImage(const DibImage& image) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);

    int32_t gridSize;
    int32_t depth;
};

// A light-grey band with bevels: light outside and dark inside along the top
// and left, dark outside and light inside along the bottom and right.
class FCPixelSolidFrame final : public FCSinglePixelProcessBase {
public:
    FCPixelSolidFrame(int frameWidth, int bevelWidth)
        : frameWidth(frameWidth), bevelWidth(bevelWidth) {}
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);

    int32_t frameWidth;
    int32_t bevelWidth;
};

}  // namespace kelto
