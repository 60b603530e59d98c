// The per-pixel filter contract: a filter says what happens to one pixel and,
// optionally, what to do before and after a pass; RunPixelFilter walks the image.
//
// A pass runs on one image in place. Filters that must read the picture as it
// was before the pass (neighbourhood filters, geometric moves) take a private
// copy with KeepSourceCopy in BeginPass.
#pragma once

#include <cstdint>
#include <memory>

#include "Kelto_ImageProc.h"
#include "filters/engine/ObjImage.h"
#include "image/DibImage.h"

namespace kelto {

class FCSinglePixelProcessBase {
public:
    FCSinglePixelProcessBase() = default;
    FCSinglePixelProcessBase(const FCSinglePixelProcessBase&) = delete;
    FCSinglePixelProcessBase& operator=(const FCSinglePixelProcessBase&) = delete;

    // Virtual operations, in the order of the filter contract.
    virtual ~FCSinglePixelProcessBase() = default;
    // Default: a header and at least 24 bits per pixel.
    virtual bool AcceptsImage(const DibImage& image);
    virtual void PrepareImage(DibImage& image);
    // x from the left, y from the top; pixel addresses bit count / 8 bytes of
    // pixel (x, y) of image (blue, green, red, alpha).
    virtual void ApplyToPixel(DibImage& image, int x, int y, uint8_t* pixel) = 0;
    // May take the source copy, build tables, re-shape the image or replace the
    // pass rectangle (which must then lie inside the re-shaped image).
    virtual void BeginPass(DibImage& image, RECT& pass);
    virtual void EndPass(DibImage& image);

    // Replaces sourceCopy by a fresh copy of image; null does nothing.
    void KeepSourceCopy(const DibImage* image);

    // Limits a pass to this rectangle (right and bottom exclusive, rows from the
    // top); null means the whole image. No filter of the library sets it.
    std::unique_ptr<RECT> region;
    // The picture as KeepSourceCopy found it; null until then.
    std::unique_ptr<FCObjImage> sourceCopy;
};

// Runs one pass through the virtual operations: PrepareImage, AcceptsImage,
// BeginPass, ApplyToPixel for every pixel of the pass rectangle (rows from the
// top, pixels from the left), EndPass. For filters known only by their base;
// the dispatcher uses RunPixelFilterAs (PixelFilterDriver.h) instead.
void RunPixelFilter(DibImage& image, FCSinglePixelProcessBase& filter);

}  // namespace kelto
