/*
 * Turns a header and pixel buffer into a region, filled only once every check has passed, so a
 * refused header leaves null bits for RegionRectInside to reject.
 */
#include "geometry/ImageRegion.h"

#include "image/CheckedSize.h"

namespace kelto {

ImageRegion MakeImageRegion(const BITMAPINFOHEADER* header, uint8_t* bits) {
    ImageRegion region;
    if (header == nullptr) return region;
    int32_t pitch = 0;
    int64_t bytes = 0;
    // Negative heights mark top-down rows, whereas RegionRow counts from the bottom.
    if (header->biWidth < 0 || header->biHeight < 0 ||
        !ComputePitch(header->biWidth, header->biBitCount, &pitch) ||
        !ComputeImageBytes(pitch, header->biHeight, &bytes))
        return region;
    region.bits = bits;
    region.imageWidth = header->biWidth;
    region.imageHeight = header->biHeight;
    region.pitch = pitch;
    region.bitCount = header->biBitCount;
    region.width = header->biWidth;
    region.height = header->biHeight;
    return region;
}

ImageRegion MakeImageRegion(DibImage& image) {
    ImageRegion region = MakeImageRegion(image.Header(), image.Bits());
    // Only bits is cleared; the sizes stay filled, so callers must test bits.
    if (!image.HasPixels() || region.pitch != image.Pitch()) region.bits = nullptr;
    return region;
}

int RegionPixelBytes(const ImageRegion& region) {
    return region.bitCount == 32 ? 4 : (region.bitCount == 24 ? 3 : 0);
}

bool RegionRectInside(const ImageRegion& region, int minSize) {
    if (region.bits == nullptr) return false;
    if (region.left < 0 || region.top < 0) return false;
    // A positive minSize also stops negative sizes, which the sums below would accept: left 5,
    // width -3 gives 2.
    if (region.width < minSize || region.height < minSize) return false;
    // Left 2147483647 plus width 1 gives 2147483648, beyond any imageWidth.
    return int64_t{region.left} + region.width <= region.imageWidth &&
           int64_t{region.top} + region.height <= region.imageHeight;
}

}  // namespace kelto
