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

// "-" stands for standard input and standard output.
bool IsStandardStream(const std::string& path);
// A format by its extension without the dot ("png", "JPG"); no result when unknown.
std::optional<OutputFormat> FormatForName(const std::string& name);

// Refuses, before any work is done, an output that is a folder, whose
// extension names no format or whose folder does not exist; "-" needs the
// format given. Returns the format the output will be written in.
OutputFormat CheckOutputPath(const std::string& path,
                             std::optional<OutputFormat> format = std::nullopt);

// Pictures with an EXIF orientation are turned upright on load unless this
// is set (--no-rotate).
void SetKeepStoredOrientation(bool keep);

// Decodes at 32 bits per pixel, straight alpha, turned upright.
Image LoadImage32(const std::string& path);
// Decodes at the file's own depth, as far as a bitmap can hold it, and as
// the file stores it (whatever its orientation).
Image LoadImageAsStored(const std::string& path);

// Writes the image in the given format, or else the one of the path's
// extension. The file is written under a temporary name in the target folder
// and renamed when complete, so a failure leaves any earlier file of that
// name as it was. Opaque pictures become PNG files without an alpha channel.
void SaveImage(DibImage* image, const std::string& path,
               std::optional<OutputFormat> format = std::nullopt);

// Replaces a file with the given text in the same all-or-nothing way.
void SaveText(const std::string& text, const std::string& path);

}  // namespace imageproc
