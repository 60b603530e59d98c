// Fixtures written and read back with the reference codec libraries
// themselves, independently of the library's own use of them. Included by
// IoTestSupport.h, which defines Decoded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Raw rows, top-down, as the codec takes them.
struct PngFixture {
    int width = 0, height = 0;
    int colourType = 0, bitDepth = 8;
    bool interlaced = false;
    std::vector<std::vector<uint8_t>> rows;
    std::vector<uint8_t> paletteRgb;      // 3 bytes an entry
    std::vector<uint8_t> paletteAlpha;    // tRNS of a palette
    int transparentGrey = -1;             // tRNS of a grey picture
};
void WritePng(const std::string& path, const PngFixture& png);

Decoded ReadPngBgra(const std::string& path);
Decoded ReadJpegBgra(const std::string& path);
Decoded ReadTiffBgra(const std::string& path);
Decoded ReadWebpBgra(const std::string& path);
// The first frame's indices and colour map.
struct GifPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
    std::vector<uint32_t> colours;  // 0xRRGGBB
    int transparent = -1;
};
GifPicture ReadGif(const std::string& path);

// components 1 (grey), 3 (RGB) or 4 (CMYK, stored with the Adobe marker).
void WriteJpeg(const std::string& path, int width, int height, int components,
               const std::vector<uint8_t>& samples, int quality = 100);
// samplesPerPixel 3 or 4 (straight alpha), 8 bits, top-down rows.
void WriteTiff(const std::string& path, int width, int height, int samplesPerPixel,
               const std::vector<uint8_t>& samples, int compression, int bitsPerSample = 8);
// Any layout libtiff writes: samples interleaved per pixel, top-down rows,
// 8 or 16 bits a sample (16-bit samples in native order).
struct TiffFixture {
    int width = 0, height = 0;
    int samples = 3;
    int bitsPerSample = 8;
    int photometric = 2;           // RGB
    int planar = 1;                // one plane; 2 writes a plane per sample
    int compression = 1;           // none
    int orientation = 1;
    int extraSample = 2;           // type of a fourth sample: unassociated alpha
    int rowsPerStrip = 2;
    int tileSize = 0;              // tiles of tileSize x tileSize instead of strips
    std::vector<uint8_t> pixels;
};
// A layout without pixels yet: RGB for three samples or more, else grey.
TiffFixture TiffLayout(int width, int height, int samples, int bitsPerSample, int compression,
                       int planar = 1, int rowsPerStrip = 4);
void WriteTiffFixture(const std::string& path, const TiffFixture& tiff);
// A little-endian TIFF laid out again with its first directory and the values
// it points to ahead of the strips or tiles, as many writers lay files out, so
// that a cut loses pixel data and not the directory.
std::vector<uint8_t> DirectoryFirst(const std::vector<uint8_t>& tiff);
void WriteWebpLossless(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& bgra, bool keepAlpha);
struct GifFixture {
    int screenWidth = 0, screenHeight = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<uint8_t> indices;   // width x height, top-down
    std::vector<uint32_t> colours;  // 0xRRGGBB, a power of two of them
    int transparent = -1;
    int background = 0;
};
void WriteGif(const std::string& path, const GifFixture& gif);
// A 6 x 9 screen with an interlaced 4 x 7 frame at (1, 1): index (x + y) mod 3
// inside, transparent index 3 around it.
GifFixture FramedGif();
