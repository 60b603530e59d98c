// Filters that generate content: the halo level map and the radial gradient.
#pragma once

#include <cmath>
#include <cstdint>

#include "filters/engine/GradientFilter.h"
#include "filters/engine/PixelFilter.h"

namespace kelto {

// Replaces the image by a square 8-bit map of side 2R + 1 whose levels run
// linearly from the centre level at the centre to the edge level at distance R
// and beyond. The bytes are levels for a mask, not colours.
class FCPixelCreateHalo final : public FCSinglePixelProcessBase {
public:
    FCPixelCreateHalo(int radius, int centreLevel, int edgeLevel);
    // Any image: the pass replaces it entirely.
    bool AcceptsImage(const DibImage&) override { return true; }
    // Re-shapes the image; when the map cannot be allocated the pass is empty,
    // the image unchanged, and Failed() reports it.
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) override {
        const double dx = x - centreX, dy = y - centreY;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d <= radius) {
            const double v = d * (static_cast<double>(edgeLevel) - centreLevel) / radius + centreLevel;
            *pixel = static_cast<uint8_t>(static_cast<int64_t>(v < 0 ? v - 0.5 : v + 0.5));
        } else {
            *pixel = static_cast<uint8_t>(edgeLevel);
        }
    }
    bool Failed() const { return failed_; }
    // False when the map for this radius value (side 2R + 1) could not be
    // made or exceeds the growth limit of GrowthFits (a side of 4096 pixels),
    // so a request can be refused before anything is changed.
    static bool MapFits(int radiusValue);

    double radius;
    int32_t centreLevel;
    int32_t edgeLevel;
    int32_t centreX, centreY;

private:
    bool failed_ = false;
};

// An elliptical gradient over the rectangle: the start colour at its centre,
// the end colour on its inscribed ellipse.
class FCPixelGradientRadial final : public FCPixelGradientBase {
public:
    FCPixelGradientRadial(const RECT& rect, const uint8_t startColour[4],
                          const uint8_t endColour[4], int repeatMode);
    void ApplyToPixel(DibImage&, int x, int y, uint8_t* pixel) override {
        PaintPixel(pixel, FCPixelGradientRadial::GradientPosition(x, y));
    }
    double GradientPosition(int x, int y) override {
        const double u = (x - centreX) / radiusX, v = (y - centreY) / radiusY;
        return std::sqrt(u * u + v * v);
    }

    double centreX, centreY, radiusX, radiusY;
};

}  // namespace kelto
