// Shared by the loading and saving tests: a scratch folder, UTF-16 paths, and
// fixtures written and read back with the codec libraries themselves.
#pragma once

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "TestImages.h"

std::u16string U16(const std::string& utf8);

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    std::u16string Path16(const std::string& name) const { return U16(Path(name)); }
    // Names of the entries, sorted, without "." and "..".
    std::vector<std::string> Entries() const;

private:
    std::string folder_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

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

// A decoded picture as blue, green, red, alpha bytes, top-down.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    Bgra At(int x, int y) const {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};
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

// Little-endian byte builder for hand-made files.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u8(unsigned v) {
        data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& u16(unsigned v) { return u8(v).u8(v >> 8); }
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& raw(const std::vector<uint8_t>& v) {
        data.insert(data.end(), v.begin(), v.end());
        return *this;
    }
};

// A bitmap file built field by field.
struct BmpDescription {
    uint32_t headerSize = 40;
    int32_t width = 2;
    int32_t height = 2;
    int bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<uint32_t> masks;        // after a 40-byte header, or inside larger ones
    std::vector<uint8_t> table;         // colour table bytes
    std::vector<uint8_t> pixels;        // as stored
    int64_t offBitsDelta = 0;
};
std::vector<uint8_t> MakeBmp(const BmpDescription& bmp);

// Both loaders refuse the file, into a shaped image and into an empty one,
// leave both as they were and print nothing.
void ExpectRefused(const std::u16string& path, const std::string& what);

// A snapshot of an image's header block and pixels, to show it unchanged.
struct ImageSnapshot {
    explicit ImageSnapshot(DibImage* image);
    bool Matches(DibImage* image) const;
    std::vector<uint8_t> info, bits;
    const void* infoAddress;
    const void* bitsAddress;
};
