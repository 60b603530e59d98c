// The imaging side of the platform: decoding files into platform bitmaps,
// reading their pixels, wrapping images as bitmaps, and encoding. The loaders,
// the savers and the conversion call only what is declared here; each target
// implements it once beside this header (over the codec libraries on Linux).
//
// Every bitmap is owned by a BitmapPtr, so it is disposed of on every path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kelto_ImageProc.h"
#include "image/DibImage.h"

namespace kelto {
struct FileName;
}

namespace kelto::platform {

class OutputFile;

// Starts and stops the platform where it needs it; the library's load and
// unload hooks call them, and StartImaging may be called any number of times
// from any thread. Where the platform may not start at load time (Windows),
// DecodeFile, WrapImage and ListEncoders start it on first use.
void StartImaging();
void StopImaging();

// Pixel formats: bits per pixel in bits 8-15, the flags above them.
enum class PixelFormat : uint32_t {
    Unknown = 0,
    Indexed1 = 0x30101,
    Indexed4 = 0x30402,
    Indexed8 = 0x30803,
    Gray16 = 0x101004,
    Rgb555 = 0x21005,
    Rgb565 = 0x21006,
    Argb1555 = 0x61007,
    Rgb24 = 0x21808,
    Rgb32 = 0x22009,
    Argb32 = 0x26200A,
    PArgb32 = 0xE200B,
    Rgb48 = 0x10300C,
    Argb64 = 0x34400D,
    PArgb64 = 0x1C400E,
};

constexpr int BitsPerPixel(PixelFormat format) {
    return static_cast<int>((static_cast<uint32_t>(format) >> 8) & 0xFF);
}

// A platform bitmap; its layout belongs to the implementation.
struct Bitmap;
struct BitmapDisposer {
    void operator()(Bitmap* bitmap) const noexcept;
};
using BitmapPtr = std::unique_ptr<Bitmap, BitmapDisposer>;

// Decodes the file (chosen by its content, not its name); null when the file
// is missing or unreadable or no decoder accepts it. Nothing is allocated for
// the pixels yet: the caller judges the picture's size before reading them.
BitmapPtr DecodeFile(const FileName& path);

// A bitmap showing the image upright, borrowing its header block and pixels:
// the image must outlive the bitmap and stay unchanged meanwhile. Null for
// images without pixels, compressed ones, or depths other than 1, 4, 8, 16
// (5-5-5), 24 and 32 (no alpha: a bitmap header carries none for the platform).
BitmapPtr WrapImage(const DibImage& image);

// A new bitmap of the same picture in Argb32, alpha 255 where the source has
// none; null on failure. The caller has judged the picture's size acceptable
// (IsAcceptedPictureSize).
BitmapPtr CloneToArgb32(const Bitmap& bitmap);

PixelFormat GetPixelFormat(const Bitmap& bitmap);
int GetWidth(const Bitmap& bitmap);
int GetHeight(const Bitmap& bitmap);

// The colours of an indexed bitmap as 0xAARRGGBB values (empty for others).
std::vector<uint32_t> GetPalette(const Bitmap& bitmap);

// Reads the whole picture, whose size the caller has judged acceptable
// (IsAcceptedPictureSize), into rows the caller owns: the top row at top, row y
// at top + y * stride (stride may be negative, so rows can land bottom-up).
// Each row receives GetWidth pixels in format, which is the bitmap's own format
// when it has at most 32 bits per pixel, or Argb32 (4 bytes blue, green, red,
// alpha; 255 where the source has no alpha). False when the format is refused
// or the pixel data turn out to be corrupt; rows may then be partly written.
bool ReadPixels(const Bitmap& bitmap, PixelFormat format, uint8_t* top, ptrdiff_t stride);

// Write access to the pixels of an Argb32 bitmap: rows top-down at Stride().
// Written pixels reach the bitmap when the lock ends.
class PixelLock {
public:
    ~PixelLock();
    PixelLock(const PixelLock&) = delete;
    PixelLock& operator=(const PixelLock&) = delete;
    uint8_t* Row(int y) const { return top_ + y * stride_; }
    ptrdiff_t Stride() const { return stride_; }

private:
    friend std::unique_ptr<PixelLock> LockArgb32(Bitmap& bitmap);
    PixelLock(Bitmap& bitmap, uint8_t* top, ptrdiff_t stride)
        : bitmap_(bitmap), top_(top), stride_(stride) {}
    Bitmap& bitmap_;
    uint8_t* top_;
    ptrdiff_t stride_;
};

// Null unless the bitmap holds Argb32 pixels of its own (one CloneToArgb32
// made) and is not locked already.
std::unique_ptr<PixelLock> LockArgb32(Bitmap& bitmap);

using MimeType = std::basic_string<KeltoChar>;

// Names an encoder when saving.
struct EncoderId {
    uint8_t bytes[16];
    bool operator==(const EncoderId& other) const;
};

struct EncoderInfo {
    EncoderId id;
    MimeType mimeType;
};

// The encoders in the platform's order.
std::vector<EncoderInfo> ListEncoders();

// Encodes the bitmap into out; false when the encoder is unknown, refuses the
// picture or a write fails.
bool SaveBitmap(const Bitmap& bitmap, const EncoderId& encoder, OutputFile& out);

}  // namespace kelto::platform
