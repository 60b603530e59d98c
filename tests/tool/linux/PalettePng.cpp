// Palette PNG files written with libpng.
#include <png.h>

#include <cstdio>

#include "ToolTestSupport.h"

namespace tooltest {

// The file comes out as IHDR, PLTE, an optional tRNS and then the rows, so the tables must be set
// on info before png_write_info is called.
void WritePalettePng(const std::string& path, int width, int height,
                     const std::vector<uint32_t>& palette,
                     const std::function<int(int x, int y)>& index) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    bool translucent = false;
    for (uint32_t c : palette) {
        // A palette entry is split between two libpng tables: 0x80FF1020 gives the colour {0xFF,
        // 0x10, 0x20} and the alpha 0x80, both at the same index.
        colours.push_back({static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                           static_cast<png_byte>(c)});
        alphas.push_back(static_cast<png_byte>(c >> 24));
        translucent |= (c >> 24) != 255;
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    if (translucent) png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_byte> row(width);
    for (int y = 0; y < height; ++y) {
        // At bit depth 8 each pixel takes one byte, which is the palette index itself, so index
        // must return 0 to 255 and stay below the palette size.
        for (int x = 0; x < width; ++x) row[x] = static_cast<png_byte>(index(x, y));
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

}  // namespace tooltest
