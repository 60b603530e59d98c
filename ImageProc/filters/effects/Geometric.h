// Geometric pixel filters: flips, the quarter turn, whirl-and-pinch and the
// ribbon wave. They move pixels instead of recolouring them; all but the flips
// read a private copy of the picture taken when the pass begins.
#pragma once

#include <cstdint>
#include <memory>

#include "filters/engine/PixelFilter.h"

namespace kelto {

// Swaps pixel (x, y) of the top half with its mirror (x, H - 1 - y).
class FCPixelFlip final : public FCSinglePixelProcessBase {
public:
    bool AcceptsImage(const DibImage& image) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    // A row of the top half swaps with its mirrored row in one run of bytes.
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);
};

// Swaps pixel (x, y) of the left half with its mirror (W - 1 - x, y).
class FCPixelFlipHorz final : public FCSinglePixelProcessBase {
public:
    bool AcceptsImage(const DibImage& image) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
};

// A quarter turn clockwise: the new top row is the old left column read
// upward. Indexed images keep their colour table.
class FCPixelRotate90 final : public FCSinglePixelProcessBase {
public:
    bool AcceptsImage(const DibImage& image) override;
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;
    // Walks the source column upward, one pitch per pixel.
    void ApplyToRow(DibImage& image, int y, int left, int right, uint8_t* row, int step);
};

// The flips and the quarter turn from a separate source of at least 24 bits
// into a destination of its shape whose rows lie in its buffer: the bytes that
// the filters above give when they run over a copy of the source.
void FlipVerticalInto(DibImage& destination, const DibImage& source);
void FlipHorizontalInto(DibImage& destination, const DibImage& source);
void Rotate90Into(DibImage& destination, const DibImage& source);

// Where a whirl-and-pinch pixel samples the picture.
struct WhirlPinchSample {
    double x, y;
    bool inside;
};

// Whirls the picture inside its inscribed ellipse by an angle that is largest
// at the centre and pinches it toward (positive) or away from the centre.
class FCPixelWhirlPinch final : public FCSinglePixelProcessBase {
public:
    // Whirl angle in radians, clamped to -2π .. 2π; pinch clamped to -1 .. 1.
    FCPixelWhirlPinch(double whirl, double pinch);
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;

    // The inverse mapping. The centre itself (d = 0, where the pinch factor
    // has no value) samples the centre.
    WhirlPinchSample MapWhirlPinch(double x, double y) const;

    double whirl;
    double pinch;
    double centreX = 0, centreY = 0;
    double scaleX = 1, scaleY = 1;
    double radius = 0;
};

// Bilinear sample of four pixels p[0] (x0, y0), p[1] (x0 + 1, y0), p[2]
// (x0, y0 + 1), p[3] (x0 + 1, y0 + 1), each a 4-byte cell, with colours
// weighted by alpha when alphaCounts (else every alpha is 255). fractionX and
// fractionY are source positions; only their fractional parts count.
void SampleBilinear(double fractionX, double fractionY, bool alphaCounts,
                    const uint8_t* const pixels[4], uint8_t out[4]);

// Moves each column up by a cosine-shaped shift; what moves in is zero bytes.
class FCPixelRibbon final : public FCSinglePixelProcessBase {
public:
    // swing clamped to 0 .. 100; a negative frequency becomes 0.
    FCPixelRibbon(int swing, int frequency);
    void BeginPass(DibImage& image, RECT& pass) override;
    void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) override;

    int32_t swing;
    int32_t frequency;
    // One shift per column, made by BeginPass.
    std::unique_ptr<int32_t[]> shift;
    int32_t shiftCount = 0;
};

}  // namespace kelto
