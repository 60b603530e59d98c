// The EXIF orientation of JPEG, WebP and TIFF files: which way the stored
// pixels must be turned or mirrored to show the picture upright.
#pragma once

#include <string>

#include "Image.h"

namespace imageproc {

// 1 (as stored) to 8, as the EXIF Orientation tag numbers them; 1 when the
// file has no such tag or is of another format.
int ReadOrientation(const std::string& path);

// True for files whose decoder already turns the picture upright (TIFF).
bool DecodedUpright(const std::string& path);

// Orientations 5 to 8 exchange width and height.
inline bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The decoded picture of the file at path, turned upright (or, with
// keepStored, as the file stores it).
Image ApplyOrientation(Image decoded, const std::string& path, bool keepStored);

}  // namespace imageproc
