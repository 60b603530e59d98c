// Reading and writing image files through the library, with the checks and
// messages a person at a shell expects.
#pragma once

#include <optional>
#include <string>

#include "Image.h"

namespace imageproc {

enum class OutputFormat { Bmp, Png, Jpeg, Gif, Tiff, Webp };

// The format an output path asks for through its extension (any letter case).
std::optional<OutputFormat> FormatForPath(const std::string& path);
const char* FormatName(OutputFormat format);
// "bmp, png, jpg, jpeg, gif, tif, tiff, webp": for messages and help texts.
const char* SupportedExtensions();

// Refuses, before any work is done, an output whose extension names no
// format or whose folder does not exist.
void CheckOutputPath(const std::string& path);

// Decodes at 32 bits per pixel, straight alpha.
Image LoadImage32(const std::string& path);
// Decodes at the file's own depth, as far as a bitmap can hold it.
Image LoadImageNative(const std::string& path);

// Writes the image in the format of the path's extension. The file is written
// under a temporary name in the target folder and renamed when complete, so a
// failure leaves any earlier file of that name as it was.
void SaveImage(DibImage* image, const std::string& path);

// Replaces a file with the given text in the same all-or-nothing way.
void SaveText(const std::string& text, const std::string& path);

}  // namespace imageproc
