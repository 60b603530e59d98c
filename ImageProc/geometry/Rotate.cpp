#include "geometry/Rotate.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "geometry/SamplingGrid.h"

namespace kelto {
namespace {

constexpr double kPi = 3.1415926535;  // the ten-decimal constant, not full precision
constexpr float kEdgeEpsilon = 0.0001f;
constexpr uint32_t kTransparentWhite = 0x00FFFFFF;

// A 32-bit source addressed by (column, row from the top).
struct SourceView {
    const uint8_t* bits;
    ptrdiff_t pitch;
    int width;
    int height;
    const uint8_t* Pixel(int x, int y) const {
        return bits + static_cast<ptrdiff_t>(height - 1 - y) * pitch + 4 * static_cast<ptrdiff_t>(x);
    }
};

// Where (x, y) falls, shared by the four channels of one pixel.
struct BilinearSpot {
    bool outside;
    bool atRight;
    bool atBottom;
    float fx;
    float fy;
    const uint8_t* p00;  // (ix, iy)
    const uint8_t* p10;  // (ix + 1, iy), when not at the right edge
    const uint8_t* p01;  // (ix, iy + 1), when not at the bottom edge
    const uint8_t* p11;
};

inline BilinearSpot LocateSpot(const SourceView& view, float x, float y) {
    BilinearSpot spot{};
    const int w = view.width, h = view.height;
    // Written as "not inside" so that a position that is not a number is
    // outside too and never reaches the conversion to a column.
    if (!(x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1)) {
        spot.outside = true;
        return spot;
    }
    const int ix = static_cast<int>(x), iy = static_cast<int>(y);
    spot.fx = x - ix;
    spot.fy = y - iy;
    spot.atRight = std::fabs(x - (w - 1)) <= kEdgeEpsilon;
    spot.atBottom = std::fabs(y - (h - 1)) <= kEdgeEpsilon;
    // Past 2^24 a float may round w - 1 up to w; the last column and row are
    // then the edge, so no neighbour beyond the picture is read.
    if (ix >= w - 1) spot.atRight = true;
    if (iy >= h - 1) spot.atBottom = true;
    spot.p00 = view.Pixel(std::min(ix, w - 1), std::min(iy, h - 1));
    // Off the edge the neighbour is never read; point it at p00 to stay inside.
    spot.p10 = spot.atRight ? spot.p00 : spot.p00 + 4;
    spot.p01 = spot.atBottom ? spot.p00 : spot.p00 - view.pitch;
    spot.p11 = spot.atRight ? spot.p01 : spot.p01 + 4;
    return spot;
}

// Each stage is truncated to an integer before the next uses it.
inline uint8_t ChannelAt(const BilinearSpot& spot, int k) {
    if (spot.outside) return 255;
    const int p00 = spot.p00[k];
    if (spot.atRight && spot.atBottom) return static_cast<uint8_t>(p00);
    if (spot.atRight) return static_cast<uint8_t>(static_cast<int>(p00 + (spot.p01[k] - p00) * spot.fy));
    if (spot.atBottom) return static_cast<uint8_t>(static_cast<int>(p00 + (spot.p10[k] - p00) * spot.fx));
    const int a = static_cast<int>(p00 + (spot.p10[k] - p00) * spot.fx);
    const int p01 = spot.p01[k];
    const int b = static_cast<int>(p01 + (spot.p11[k] - p01) * spot.fx);
    return static_cast<uint8_t>(static_cast<int>(a + (b - a) * spot.fy));
}

// The column terms x0 + cos*j and y0 - sin*j, the same for every row.
struct ColumnTerms {
    std::unique_ptr<double[]> x;
    std::unique_ptr<double[]> y;
};

bool MakeColumnTerms(const RotationFrame& frame, ColumnTerms* terms) {
    const size_t n = static_cast<size_t>(frame.width);
    terms->x = NewArray<double>(n);
    terms->y = NewArray<double>(n);
    if (!terms->x || !terms->y) return false;
    for (int32_t j = 0; j < frame.width; ++j) {
        terms->x[j] = double{frame.x0} + double{frame.cosine} * j;
        terms->y[j] = double{frame.y0} - double{frame.sine} * j;
    }
    return true;
}

bool IsRotatableSource(const DibImage& source) {
    return !source.IsEmpty() && source.BitCount() == 32 && source.HasPixels();
}

// Builds the turned image beside the destination, so a refusal or a failed
// allocation leaves the destination as it was and the destination may be the
// source itself; fill(view, frame, terms, rotated) writes every pixel.
template <class Fill>
int Rotate(DibImage& destination, const DibImage& source, int angle, Fill fill) {
    if (!IsRotatableSource(source)) return 0;
    RotationFrame frame;
    if (!MakeRotationFrame(source.Width(), source.Height(), angle, &frame)) return 0;
    DibImage rotated;
    if (!rotated.SetContent(frame.width, frame.height, 32)) return 0;
    if (frame.width == 0) {
        destination.Swap(rotated);
        return 1;
    }
    ColumnTerms terms;
    if (!MakeColumnTerms(frame, &terms)) return 0;
    const SourceView view{source.Bits(), source.Pitch(), source.Width(), source.Height()};
    for (int32_t i = 0; i < frame.height; ++i) {
        const double rowX = double{frame.sine} * i, rowY = double{frame.cosine} * i;
        uint8_t* out = rotated.Row(i);
        for (int32_t j = 0; j < frame.width; ++j)
            fill(view, terms.x[j] + rowX, terms.y[j] + rowY, out + 4 * j);
    }
    destination.Swap(rotated);
    return 1;
}

}  // namespace

bool MakeRotationFrame(int sourceWidth, int sourceHeight, int angle, RotationFrame* frame) {
    const float theta = static_cast<float>(angle * kPi / 180.0);
    const float s = static_cast<float>(std::sin(double{theta}));
    const float c = static_cast<float>(std::cos(double{theta}));

    // Half-extents in whole pixels: for an even width 2 * hx is width - 2.
    const float hx = static_cast<float>((sourceWidth - 1) / 2);
    const float hy = static_cast<float>((sourceHeight - 1) / 2);
    struct Corner {
        float x, y;
    };
    auto turn = [s, c](float a, float b) { return Corner{a * c + b * s, b * c - a * s}; };
    const Corner k1 = turn(-hx, hy), k2 = turn(hx, hy), k3 = turn(-hx, -hy), k4 = turn(hx, -hy);
    const double width = std::max(std::fabs(k4.x - k1.x), std::fabs(k3.x - k2.x)) + 0.5;
    const double height = std::max(std::fabs(k4.y - k1.y), std::fabs(k3.y - k2.y)) + 0.5;
    if (!(width < 2147483648.0) || !(height < 2147483648.0)) return false;

    frame->sine = s;
    frame->cosine = c;
    frame->width = static_cast<int32_t>(width);
    frame->height = static_cast<int32_t>(height);
    const double hw = (frame->width - 1) * 0.5, hh = (frame->height - 1) * 0.5;
    frame->x0 = static_cast<float>((sourceWidth - 1) * 0.5 - (c * hw + s * hh));
    frame->y0 = static_cast<float>((sourceHeight - 1) * 0.5 + s * hw - c * hh);
    return true;
}

int RotateNearest(DibImage& destination, const DibImage& source, int angle) {
    return Rotate(destination, source, angle,
                  [](const SourceView& view, double x, double y, uint8_t* out) {
                      // trunc(x + 0.5) lies in 0 .. width - 1 exactly when
                      // -1 < x + 0.5 < width; tested before converting.
                      const double px = x + 0.5, py = y + 0.5;
                      if (px > -1.0 && px < view.width && py > -1.0 && py < view.height)
                          std::memcpy(out, view.Pixel(static_cast<int>(px), static_cast<int>(py)), 4);
                      else
                          std::memcpy(out, &kTransparentWhite, 4);
                  });
}

int RotateSmooth(DibImage& destination, const DibImage& source, int angle) {
    return Rotate(destination, source, angle,
                  [](const SourceView& view, double x, double y, uint8_t* out) {
                      const BilinearSpot spot =
                          LocateSpot(view, static_cast<float>(x), static_cast<float>(y));
                      for (int k = 0; k < 4; ++k) out[k] = ChannelAt(spot, k);
                  });
}

uint8_t SampleChannelBilinear(const DibImage& source, int width, int height, float x, float y,
                              int channel) {
    // The size given must be the image's own: it bounds every row and column read.
    if (channel < 0 || channel > 3 || !IsRotatableSource(source) || width != source.Width() ||
        height != source.Height())
        return 255;
    const SourceView view{source.Bits(), source.Pitch(), width, height};
    return ChannelAt(LocateSpot(view, x, y), channel);
}

}  // namespace kelto
