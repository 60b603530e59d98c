#include "filters/engine/PixelFilter.h"

#include <new>

#include "filters/engine/PixelFilterDriver.h"
#include "filters/engine/RectHelpers.h"

namespace kelto {

bool FCSinglePixelProcessBase::AcceptsImage(const DibImage& image) {
    return !image.IsEmpty() && image.BitCount() >= 24;
}

void FCSinglePixelProcessBase::PrepareImage(DibImage&) {}
void FCSinglePixelProcessBase::BeginPass(DibImage&, RECT&) {}
void FCSinglePixelProcessBase::EndPass(DibImage&) {}

void FCSinglePixelProcessBase::KeepSourceCopy(const DibImage* image) {
    if (image == nullptr) return;
    sourceCopy.reset();
    sourceCopy.reset(new (std::nothrow) FCObjImage(*image));
}

namespace detail {

bool BeginFilterPass(DibImage& image, FCSinglePixelProcessBase& filter, RECT& pass) {
    filter.PrepareImage(image);
    if (!filter.AcceptsImage(image)) return false;
    const RECT whole{0, 0, image.Width(), image.Height()};
    const RECT wanted = filter.region ? *filter.region : whole;
    if (!IntersectRect(pass, whole, wanted)) return false;

    filter.BeginPass(image, pass);

    // A hook that re-shapes the image must leave the rectangle inside it; an
    // image whose header no longer matches its buffer is never addressed.
    // Below 8 bits the step is 0 bytes: every pixel of a row gets the address
    // of the row's first pixel, which stays inside the row.
    const RECT reshaped{0, 0, image.Width(), image.Height()};
    if (!image.HasPixels()) {
        pass = RECT{0, 0, 0, 0};
    } else {
        IntersectRect(pass, pass, reshaped);
    }
    return true;
}

}  // namespace detail

void RunPixelFilter(DibImage& image, FCSinglePixelProcessBase& filter) {
    RECT pass;
    if (!detail::BeginFilterPass(image, filter, pass)) return;
    detail::WalkPassRows(image, pass, [&](int y, uint8_t* row, int step) {
        for (int x = pass.left; x < pass.right; ++x, row += step)
            filter.ApplyToPixel(image, x, y, row);
    });
    filter.EndPass(image);
}

}  // namespace kelto
