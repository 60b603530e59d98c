// Reading the EXIF Orientation tag, and what the target's TIFF decoder does
// with it. Each target has its own ExifOrientation.cpp: over libexif on Linux,
// a reader of its own on Windows.
#pragma once

#include <cstddef>
#include <string>

namespace imageproc {

// The orientation (1 to 8) in the EXIF segment of a JPEG file; 1 when there
// is none or it cannot be read.
int JpegOrientation(const std::string& path);

// The orientation in EXIF held as a TIFF structure (a WebP "EXIF" chunk, a
// TIFF file itself), with or without the "Exif\0\0" header before it.
int TiffStructureOrientation(const unsigned char* bytes, std::size_t size);

// True when the library's TIFF decoder on this target turns pictures upright.
extern const bool kTiffDecoderTurnsUpright;

}  // namespace imageproc
