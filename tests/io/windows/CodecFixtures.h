// Fixtures written and read back with the platform's own codecs (the GDI+
// flat interface, started here for the tests), independently of the
// library's use of them. Included by IoTestSupport.h, which defines Decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Rows top-down in a GDI+ pixel format, each padded to four bytes as GDI+
// strides are; a palette of 0xAARRGGBB values for the indexed formats.
struct PlatformPicture {
    int width = 0, height = 0;
    int format = 0;
    std::vector<uint8_t> rows;
    std::vector<uint32_t> palette;
};
// A picture of 32-bit ARGB rows, blue, green, red, alpha, top-down.
PlatformPicture Argb32Picture(int width, int height, const std::vector<uint8_t>& bgra);
// An 8-bit indexed picture (rows padded to four bytes), its palette filled up
// to 256 entries with opaque black.
PlatformPicture Indexed8Picture(int width, int height, const std::vector<uint8_t>& rows,
                                std::vector<uint32_t> palette);

// A file of tests/io/fixtures, copied beside the test program by the build.
std::string FixturePath(const std::string& name);

// Saved by the platform's encoder for the MIME type; false when it refuses.
bool WriteWithPlatform(const std::string& path, const wchar_t* mimeType, const PlatformPicture& picture);
// Decoded by the platform as 32-bit ARGB; empty when it cannot be.
Decoded ReadWithPlatform(const std::string& path);
// The pixel format the platform decodes the file to; 0 when it cannot.
int PlatformFormatOf(const std::string& path);
