// Inner parts of the Linux imaging platform: what a bitmap is here, the
// decoders (one per file format, chosen by the file's signature) and the
// encoders, each over its reference codec library except BMP.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/CheckedSize.h"
#include "image/DibImage.h"
#include "platform/ImagingPlatform.h"
#include "platform/OutputFile.h"

namespace kelto::platform {

// What a decoder reports for a file before any pixel is decoded.
struct PictureInfo {
    PixelFormat format = PixelFormat::Unknown;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> palette;  // 0xAARRGGBB, indexed formats only
};

// Decoders work on the whole file in memory. Probe reads only what the format
// needs to report its picture; Read decodes it afresh into the caller's rows,
// in info.format (when at most 32 bits per pixel) or Argb32.
struct Decoder {
    bool (*matches)(const uint8_t* data, size_t size);
    bool (*probe)(const uint8_t* data, size_t size, PictureInfo* info);
    bool (*read)(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
                 uint8_t* top, ptrdiff_t stride);
};

extern const Decoder kBmpDecoder;
extern const Decoder kPngDecoder;
extern const Decoder kJpegDecoder;
extern const Decoder kGifDecoder;
extern const Decoder kTiffDecoder;
extern const Decoder kWebpDecoder;

struct Bitmap {
    enum class Kind { File, Image, Memory };
    Kind kind = Kind::Memory;
    PictureInfo info;
    // Kind::File: the file's bytes and the decoder that accepted them.
    std::vector<uint8_t> file;
    const Decoder* decoder = nullptr;
    // Kind::Image: the borrowed image.
    const DibImage* image = nullptr;
    // Kind::Memory: Argb32 rows, top-down.
    std::unique_ptr<uint8_t[]> pixels;
    ptrdiff_t stride = 0;
    bool locked = false;
};

// The pixel format a depth of a bitmap header stands for (Unknown if none).
PixelFormat FormatOfImageDepth(int bitCount);

// Reads an image bitmap's rows in its own format or Argb32.
bool ReadImagePixels(const DibImage& image, PixelFormat format, uint8_t* top, ptrdiff_t stride);

// The rows of any bitmap as 32-bit blue, green, red, alpha, top-down, for the
// encoders. Rows that are stored so already are handed out in place.
class ArgbRows {
public:
    explicit ArgbRows(const Bitmap& bitmap);
    bool Ok() const { return ok_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    // False when the fourth byte of every pixel carries no information.
    bool HasAlpha() const { return hasAlpha_; }
    // Valid until the next call.
    const uint8_t* Row(int y);

private:
    const Bitmap& bitmap_;
    int width_ = 0;
    int height_ = 0;
    bool hasAlpha_ = false;
    bool ok_ = false;
    std::unique_ptr<uint8_t[]> owned_;  // a decoded file's pixels
    std::vector<uint8_t> scratch_;      // one converted row of an image
    std::vector<uint32_t> lookup_;
};

// Encoders: the picture's rows to the file in their format.
bool EncodeBmp(ArgbRows& rows, OutputFile& out);
bool EncodeJpeg(ArgbRows& rows, OutputFile& out);
bool EncodeGif(ArgbRows& rows, OutputFile& out);
bool EncodeTiff(ArgbRows& rows, OutputFile& out);
bool EncodePng(ArgbRows& rows, OutputFile& out);
bool EncodeWebp(ArgbRows& rows, OutputFile& out);

// Quiets the process-wide message handlers of codecs that have them while the
// platform is started, and puts the previous ones back.
void SilenceCodecMessages();
void RestoreCodecMessages();

// Byte helpers for the readers and writers of little- and big-endian fields.
inline uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}
inline void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v);
    PutLe16(p + 2, v >> 16);
}

// Expands count packed pixels of bitsPerPixel (1, 2, 4 or 8, most significant
// first) into one index byte each; in and out may be the same row, as the
// expansion runs from the end.
void ExpandIndices(const uint8_t* in, int count, int bitsPerPixel, uint8_t* out);
// 8-bit indices to Argb32 through a 256-entry table; out may overlay in when it
// starts at the same address, as the conversion runs from the end.
void IndicesToArgb(const uint8_t* in, int count, const uint32_t* lookup, uint8_t* out);
// 16-bit 5-5-5, 24-bit and 32-bit rows to Argb32 with alpha 255.
void Rgb555ToArgb(const uint8_t* in, int count, uint8_t* out);
// in and out do not overlap, except that the 32-bit conversion may run in place.
void Rgb24ToArgb(const uint8_t* in, int count, uint8_t* out);
void Rgb32ToArgb(const uint8_t* in, int count, uint8_t* out);
// The palette padded with opaque black to 256 entries.
std::vector<uint32_t> LookupTable(const std::vector<uint32_t>& palette);

}  // namespace kelto::platform
