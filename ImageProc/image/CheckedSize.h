// Checked size arithmetic for every width, height, pitch and buffer size.
//
// Host values reach these helpers unfiltered. Each helper either produces a
// value that is safe to allocate and address with, or refuses; none of them can
// overflow, on 32-bit targets included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/Limits.h"

namespace kelto {

inline bool IsStoredBitCount(int bitCount) {
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
           bitCount == 24 || bitCount == 32;
}

// Row pitch: ((bitCount * width + 31) >> 3) with the two low bits cleared.
// Refuses negative inputs and products that do not fit in 32 bits.
inline bool ComputePitch(int64_t width, int64_t bitCount, int32_t* pitch) {
    if (width < 0 || bitCount < 0 || bitCount > 32) return false;
    const int64_t bits = width * bitCount + 31;
    if (bits > INT32_MAX) return false;
    *pitch = static_cast<int32_t>((bits >> 3) & ~int64_t{3});
    return true;
}

// pitch * height, refused when it exceeds kMaxPixelBytes.
inline bool ComputeImageBytes(int64_t pitch, int64_t height, int64_t* bytes) {
    if (pitch < 0 || height < 0) return false;
    if (height != 0 && pitch > kMaxPixelBytes / height) return false;
    *bytes = pitch * height;
    return true;
}

// Entries of the colour table that a header of this bit count carries when it
// is shaped by the library: 2^bitCount up to 8 bits, none above.
inline int64_t DefaultPaletteEntries(int64_t bitCount) {
    return bitCount > 8 ? 0 : (int64_t{1} << (bitCount < 0 ? 0 : bitCount));
}

// Size of header plus colour table: 40 above 8 bits, else 40 + 4 * n where n is
// biClrUsed, or 2^bitCount when that is 0. Computed in 64 bits.
inline int64_t ColourTableRuleSize(int64_t bitCount, uint32_t clrUsed) {
    if (bitCount > 8) return 40;
    const int64_t n = clrUsed != 0 ? int64_t{clrUsed} : DefaultPaletteEntries(bitCount);
    return 40 + 4 * n;
}

// a * b for sizes, refused when it overflows or exceeds limit.
inline bool CheckedProduct(int64_t a, int64_t b, int64_t limit, int64_t* out) {
    if (a < 0 || b < 0) return false;
    if (a != 0 && b > limit / a) return false;
    *out = a * b;
    return true;
}

// True when a picture of width x height has a 32-bit pixel buffer (rows
// padded to 4 bytes) within kMaxPictureBytes and both sizes are positive.
inline bool IsAcceptedPictureSize(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return false;
    int32_t pitch = 0;
    int64_t bytes = 0;
    return ComputePitch(width, 32, &pitch) && ComputeImageBytes(pitch, height, &bytes) &&
           bytes <= kMaxPictureBytes;
}

// Effects whose working or output images grow with a request value (margins
// of a radius, shadow offsets, a generated map) may add to the picture at
// most its own pixel count or kMaxGrowthPixels, whichever is more. A value far
// outside the catalogue's range is then refused before anything changes,
// instead of costing seconds and gigabytes for a picture of a few pixels.
constexpr int64_t kMaxGrowthPixels = int64_t{1} << 24;

inline bool GrowthFits(int64_t pictureWidth, int64_t pictureHeight, int64_t grownWidth,
                       int64_t grownHeight) {
    if (pictureWidth < 0 || pictureHeight < 0 || grownWidth < 0 || grownHeight < 0 ||
        pictureWidth > INT32_MAX || pictureHeight > INT32_MAX || grownWidth > INT32_MAX ||
        grownHeight > INT32_MAX)
        return false;
    const int64_t picture = pictureWidth * pictureHeight;
    const int64_t allowed = picture > kMaxGrowthPixels ? picture : kMaxGrowthPixels;
    return grownWidth * grownHeight - picture <= allowed;
}

// Saturates a 64-bit intermediate to the int range, for clipping sums whose
// exact value only matters up to the size of an image.
inline int ClampToInt(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}

}  // namespace kelto
