/*
 * Vets a bitmap header field by field, then derives the size of the rows from width, depth and
 * height. The layout is written only after every test has passed, so a rejected header leaves it
 * untouched.
 */
#include "image/PackedDescription.h"

#include "image/CheckedSize.h"

namespace kelto {

bool CheckPackedDescription(const BITMAPINFOHEADER& h, StatedPixelBytes rule,
                            PackedLayout* layout) {
    if (h.biSize != 40 || h.biWidth < 0 || h.biHeight < 0) return false;
    if (!IsStoredBitCount(h.biBitCount) || h.biCompression != 0) return false;
    // Only depths up to 8 bits limit biClrUsed: at 4 bits, 16 passes and 17 fails.
    if (h.biBitCount <= 8 && h.biClrUsed > (uint32_t{1} << h.biBitCount)) return false;
    int32_t pitch = 0;
    int64_t pixelBytes = 0;
    if (!ComputePitch(h.biWidth, h.biBitCount, &pitch) ||
        !ComputeImageBytes(pitch, h.biHeight, &pixelBytes))
        return false;
    const int64_t stated = h.biSizeImage;
    const bool statedFits = rule == StatedPixelBytes::AtMostRows
                                ? stated <= pixelBytes
                                : stated == 0 || stated == pixelBytes;
    if (!statedFits) return false;
    layout->infoBytes = ColourTableRuleSize(h.biBitCount, h.biClrUsed);
    layout->pixelBytes = pixelBytes;
    return true;
}

}  // namespace kelto
