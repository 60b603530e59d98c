// A rectangle of an image together with a borrowed view of the image's pixel
// buffer: the common currency of the resampling kernels. Built on the stack,
// never owns.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/DibImage.h"
#include "image/PixelRect.h"

namespace kelto {

struct ImageRegion : PixelRect {
    uint8_t* bits = nullptr;  // the image's pixel buffer (not owned)
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    int32_t pitch = 0;  // bytes per stored row
    int32_t bitCount = 0;
};

// Fills the record from a header and its buffer with the rectangle set to the
// whole image. A missing header or a header whose rows cannot be described
// leaves bits null, which every kernel refuses. The caller vouches that bits
// holds pitch x height bytes.
ImageRegion MakeImageRegion(const BITMAPINFOHEADER* header, uint8_t* bits);

// The same for an image object; an image whose header describes rows beyond
// its buffer gives a region without bits.
ImageRegion MakeImageRegion(DibImage& image);

// Bytes per pixel of a region the kernels can address (24 or 32 bits), else 0.
int RegionPixelBytes(const ImageRegion& region);

// True when the rectangle is at least minSize x minSize pixels and lies inside
// the image, and the region has a buffer. Sums are taken in 64 bits, so host
// values anywhere in the int range are judged correctly.
bool RegionRectInside(const ImageRegion& region, int minSize);

// Address of the first byte of row y (from the top) of the whole image.
inline uint8_t* RegionRow(const ImageRegion& region, int y) {
    return region.bits + static_cast<ptrdiff_t>(region.imageHeight - 1 - y) * region.pitch;
}

}  // namespace kelto
