/*
 * Builds the version text, one line for each library. libpng, libtiff, libwebp and cairo are asked
 * at run time and so answer for the library in use; the other numbers are fixed at compile time by
 * headers or the build.
 */
#include "Versions.h"

#include <cairo.h>
#include <png.h>
#include <tiffio.h>
#include <webp/decode.h>

#include <cstdio>
// The JPEG header needs FILE declared first.
#include <jpeglib.h>
#include <gif_lib.h>

#include "Kelto_ImageProc.h"

#ifndef KELTO_EXIF_VERSION
// Must be a string literal, as VersionText joins it to the literal before it.
#define KELTO_EXIF_VERSION "unknown"
#endif

namespace imageproc {
namespace {

// Two steps are needed: # alone would give the macro's name as text, while the detour through
// KELTO_TEXT expands it to its value first.
#define KELTO_TEXT_OF(x) #x
#define KELTO_TEXT(x) KELTO_TEXT_OF(x)

// 10639 for 1.6.39.
std::string PngVersion() {
    // 10639 / 10000 is 1, 106 % 100 is 6 and 10639 % 100 is 39.
    const png_uint_32 n = png_access_version_number();
    return std::to_string(n / 10000) + "." + std::to_string(n / 100 % 100) + "." +
           std::to_string(n % 100);
}

std::string WebpVersion() {
    // One byte for each part: 0x010203 reads as 1.2.3.
    const int packed = WebPGetDecoderVersion();
    return std::to_string((packed >> 16) & 0xFF) + "." + std::to_string((packed >> 8) & 0xFF) +
           "." + std::to_string(packed & 0xFF);
}

// libtiff's text is a paragraph; its first line names the version.
std::string TiffVersion() {
    std::string text = TIFFGetVersion();
    text = text.substr(0, text.find('\n'));
    // The number is taken to be the word after the last space; a line without spaces is returned
    // whole.
    const std::size_t space = text.rfind(' ');
    return space == std::string::npos ? text : text.substr(space + 1);
}

}  // namespace

std::string VersionText() {
    const std::string library = std::to_string(KELTO_IMAGEPROC_VERSION_MAJOR) + "." +
                                std::to_string(KELTO_IMAGEPROC_VERSION_MINOR);
    return "imageproc " + library + "\n" +
           "Kelto_ImageProc library " + library + "\n" +
           "libpng " + PngVersion() + "\n" +
           "libjpeg-turbo " KELTO_TEXT(LIBJPEG_TURBO_VERSION) "\n" +
           "giflib " + std::to_string(GIFLIB_MAJOR) + "." + std::to_string(GIFLIB_MINOR) + "." +
           std::to_string(GIFLIB_RELEASE) + "\n" +
           "libtiff " + TiffVersion() + "\n" +
           "libwebp " + WebpVersion() + "\n" +
           "cairo " + cairo_version_string() + "\n" +
           "libexif " KELTO_EXIF_VERSION;
}

}  // namespace imageproc
