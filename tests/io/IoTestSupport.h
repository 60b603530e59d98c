// Shared by the loading and saving tests: a scratch folder, UTF-16 paths,
// hand-made files, and (from CodecFixtures.h, one per target) fixtures written
// and read back with the target's own codecs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "TestImages.h"
#include "Utf16Text.h"

// Paths are UTF-8 in the tests and UTF-16 for the entries.
KeltoString U16(const std::string& utf8);

// A folder of its own for each test, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    std::string Path(const std::string& name) const;
    KeltoString Path16(const std::string& name) const { return U16(Path(name)); }
    // Names of the entries, sorted, without "." and "..".
    std::vector<std::string> Entries() const;

private:
    std::string folder_;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// A decoded picture as blue, green, red, alpha bytes, top-down.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> bgra;
    Bgra At(int x, int y) const {
        const uint8_t* p = &bgra[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};
// The index of pixel (x, y) of an indexed image, and colour table entry i.
int IndexAt(DibImage* image, int x, int y);
Bgra TableEntry(DibImage* image, int i);

// A 32-bit picture, 4 x 2, with a spread of alphas: 128, 0 (over a colour),
// 128 over black, 255; 1, 254, 77, 0.
ImagePtr AlphaPicture();
// (image byte x a + 255 x (255 - a)) / 255, truncated; alpha 255.
Bgra OverWhite(Bgra p);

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
void ExpectRefused(const KeltoString& path, const std::string& what);

// A snapshot of an image's header block and pixels, to show it unchanged.
struct ImageSnapshot {
    explicit ImageSnapshot(DibImage* image);
    bool Matches(DibImage* image) const;
    std::vector<uint8_t> info, bits;
    const void* infoAddress;
    const void* bitsAddress;
};

// What each target's CodecFixtures.cpp tells of its encoders and codecs:
// the encoders the platform lists, in its order;
std::vector<KeltoString> PlatformEncoders();
// the lossless types besides PNG, each with a file name to save to;
struct LosslessType {
    KeltoString type;
    const char* name;
};
const std::vector<LosslessType>& LosslessTypes();
// a file an encoder wrote, decoded again by the target's own codecs.
Decoded ReadEncoded(const std::string& path);

// Writers and readers of real files in the formats the target's codecs take.
#include "CodecFixtures.h"
