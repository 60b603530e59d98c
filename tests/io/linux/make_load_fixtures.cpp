// Writes the small files in tests/io/fixtures with the reference codec
// libraries, for the Windows suite, whose platform cannot write most of these
// kinds (indexed and grey PNGs, 16-bit samples, CMYK JPEG, GIF transparency,
// WebP). The pictures are those of the Linux loading tests. Run by hand when
// a fixture is added:  make_load_fixtures tests/io/fixtures
#include <png.h>
#include <tiffio.h>

#include <cstdio>
#include <cstring>

#include "IoTestSupport.h"

namespace {

std::string folder;

std::string At(const std::string& name) { return folder + "/" + name; }

std::vector<uint8_t> PackRow(const std::vector<int>& indices, int depth) {
    std::vector<uint8_t> row((indices.size() * depth + 7) / 8, 0);
    for (size_t x = 0; x < indices.size(); ++x)
        row[x * depth / 8] |= static_cast<uint8_t>(indices[x] << (8 - depth - (x * depth) % 8));
    return row;
}

// 7 x 5, entry i = red 10 + i, green 100 + i / 2, blue 250 - i, entry 1 with
// alpha 77; pixel (x, y) holds index (3x + y) mod the colour count.
void Palette(int depth, bool interlaced) {
    PngFixture png;
    png.width = 7;
    png.height = 5;
    png.colourType = PNG_COLOR_TYPE_PALETTE;
    png.bitDepth = depth;
    png.interlaced = interlaced;
    const int colours = 1 << depth;
    for (int i = 0; i < colours; ++i)
        png.paletteRgb.insert(png.paletteRgb.end(), {uint8_t(10 + i), uint8_t(100 + i / 2), uint8_t(250 - i)});
    png.paletteAlpha = {255, 77};
    for (int y = 0; y < png.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < png.width; ++x) row.push_back((x * 3 + y) % colours);
        png.rows.push_back(PackRow(row, depth));
    }
    WritePng(At("palette-" + std::to_string(depth) + (interlaced ? "-interlaced" : "") + ".png"), png);
}

// 6 x 3, level (x + 2y) mod the level count; the brightest level transparent.
void Grey(int depth) {
    PngFixture png;
    png.width = 6;
    png.height = 3;
    png.colourType = PNG_COLOR_TYPE_GRAY;
    png.bitDepth = depth;
    const int levels = 1 << depth;
    png.transparentGrey = levels - 1;
    for (int y = 0; y < png.height; ++y) {
        std::vector<int> row;
        for (int x = 0; x < png.width; ++x) row.push_back((x + 2 * y) % levels);
        png.rows.push_back(PackRow(row, depth));
    }
    WritePng(At("grey-" + std::to_string(depth) + ".png"), png);
}

void Samples() {
    PngFixture rgb16;
    rgb16.width = rgb16.height = 1;
    rgb16.colourType = PNG_COLOR_TYPE_RGB;
    rgb16.bitDepth = 16;
    rgb16.rows = {{0xAB, 0xAB, 0x12, 0x12, 0xFF, 0xFF}};
    WritePng(At("rgb16.png"), rgb16);
    PngFixture rgba16 = rgb16;
    rgba16.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba16.rows = {{0x00, 0x00, 0x40, 0x40, 0x80, 0x80, 0x33, 0x33}};
    WritePng(At("rgba16.png"), rgba16);
    PngFixture greyAlpha;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    greyAlpha.rows = {{90, 200, 7, 1}};
    WritePng(At("grey-alpha.png"), greyAlpha);
}

// 16 x 8 of one colour each: grey 77; red 200, green 100, blue 40; and CMYK
// stored inverted as libjpeg writes it, which is red 200, green 100, blue 0.
void Jpegs() {
    const int w = 16, h = 8;
    WriteJpeg(At("grey.jpg"), w, h, 1, std::vector<uint8_t>(w * h, 77));
    std::vector<uint8_t> rgb, cmyk;
    for (int i = 0; i < w * h; ++i) {
        rgb.insert(rgb.end(), {200, 100, 40});
        cmyk.insert(cmyk.end(), {255, 128, 0, 200});
    }
    WriteJpeg(At("rgb.jpg"), w, h, 3, rgb);
    WriteJpeg(At("cmyk.jpg"), w, h, 4, cmyk);
}

// The framed GIF that the Linux load tests write, checked in for the other target.
void Gif() {
    WriteGif(At("frame.gif"), FramedGif());
}

void Tiffs() {
    // Samples in native (little-endian) order: red 0xFFFF, green 0x8000, blue 0.
    const std::vector<uint16_t> samples = {0xFFFF, 0x8000, 0x0000, 0x1234, 0x5678, 0x9ABC};
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    WriteTiff(At("rgb16.tif"), 2, 1, 3, bytes, COMPRESSION_NONE, 16);
}

void Webps() {
    const std::vector<uint8_t> bgra = {10, 20, 30, 128, 40, 50, 60, 0, 70, 80, 90, 255, 1, 2, 3, 4};
    WriteWebpLossless(At("alpha.webp"), 2, 2, bgra, true);
    WriteWebpLossless(At("opaque.webp"), 2, 2, bgra, false);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_load_fixtures FOLDER\n");
        return 2;
    }
    folder = argv[1];
    for (int depth : {1, 2, 4, 8}) Palette(depth, false);
    Palette(8, true);
    for (int depth : {1, 2, 4, 8}) Grey(depth);
    Samples();
    Jpegs();
    Gif();
    Tiffs();
    Webps();
    return 0;
}
