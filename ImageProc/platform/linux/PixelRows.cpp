// Rows of borrowed images and of bitmaps in memory, as the readers and the
// encoders need them.
#include <algorithm>
#include <cstring>
#include <new>

#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// Copies bytes because out need not be aligned for a uint32_t.
void PutPixel(uint8_t* out, uint32_t argb) { std::memcpy(out, &argb, 4); }

// Widens a 5-bit level to 8 bits by repeating its high bits: 0 stays 0 and 31
// becomes 255.
inline uint32_t Widen5(uint32_t v) { return (v << 3) | (v >> 2); }

}  // namespace

void Rgb555ToArgb(const uint8_t* in, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        // The top bit is ignored. 0x7C00 has red 31 and green and blue 0, which gives 0xFFFF0000.
        const uint32_t v = Le16(in + 2 * i);
        PutPixel(out + 4 * i, kOpaque | (Widen5((v >> 10) & 31) << 16) |
                                  (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31));
    }
}

void Rgb24ToArgb(const uint8_t* in, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        out[4 * i] = in[3 * i];
        out[4 * i + 1] = in[3 * i + 1];
        out[4 * i + 2] = in[3 * i + 2];
        out[4 * i + 3] = 255;
    }
}

void Rgb32ToArgb(const uint8_t* in, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i) {
        out[4 * i] = in[4 * i];
        out[4 * i + 1] = in[4 * i + 1];
        out[4 * i + 2] = in[4 * i + 2];
        out[4 * i + 3] = 255;
    }
}

namespace {

// Above 8 bits per pixel the table is empty, which is harmless because ImageRowToArgb looks
// colours up only for depths 1, 4 and 8.
std::vector<uint32_t> ImageLookup(const DibImage& image) {
    std::vector<uint32_t> palette;
    if (image.BitCount() > 8) return palette;
    // Four bytes an entry after the first 40: an InfoSize of 104 declares 16 entries. The smallest
    // of this, the number of colours the depth can index and the table's capacity bounds the loop,
    // so no entry beyond any of them is read.
    const int64_t declared = (image.InfoSize() - 40) / 4;
    const int64_t entries = std::min<int64_t>(
        {declared, int64_t{1} << image.BitCount(), int64_t{image.ColourTableCapacity()}});
    const RGBQUAD* table = image.ColourTable();
    for (int64_t i = 0; i < entries; ++i)
        palette.push_back(kOpaque | (uint32_t{table[i].rgbRed} << 16) |
                          (uint32_t{table[i].rgbGreen} << 8) | table[i].rgbBlue);
    return LookupTable(palette);
}

// One stored row of an image as Argb32; out holds 4 * width bytes.
void ImageRowToArgb(const DibImage& image, int y, const uint32_t* lookup, uint8_t* out) {
    const uint8_t* row = image.Row(y);
    const int width = image.Width();
    switch (image.BitCount()) {
        case 1:
        case 4:
        case 8:
            // The indices fill the first width bytes of out and are then widened in place to 4
            // bytes each, so no second buffer is needed.
            ExpandIndices(row, width, image.BitCount(), out);
            IndicesToArgb(out, width, lookup, out);
            break;
        case 16: Rgb555ToArgb(row, width, out); break;
        case 24: Rgb24ToArgb(row, width, out); break;
        default: Rgb32ToArgb(row, width, out); break;
    }
}

}  // namespace

void ExpandIndices(const uint8_t* in, int count, int bitsPerPixel, uint8_t* out) {
    if (bitsPerPixel == 8) {
        if (in != out) std::memmove(out, in, static_cast<size_t>(count));
        return;
    }
    const int perByte = 8 / bitsPerPixel;
    const unsigned mask = (1u << bitsPerPixel) - 1;
    // Pixel i is read from byte i / perByte, which is never after i, so going down keeps packed
    // bytes intact until they are read; going up would overwrite them. With 4 bits, pixel 0 has
    // shift 4 (the high half) and pixel 1 has shift 0.
    for (int i = count - 1; i >= 0; --i) {
        const int shift = (perByte - 1 - i % perByte) * bitsPerPixel;
        out[i] = static_cast<uint8_t>((in[i / perByte] >> shift) & mask);
    }
}

void IndicesToArgb(const uint8_t* in, int count, const uint32_t* lookup, uint8_t* out) {
    // Pixel i writes bytes 4i to 4i + 3, so the indices before i are still whole when their turn
    // comes.
    for (int i = count - 1; i >= 0; --i) PutPixel(out + 4 * static_cast<ptrdiff_t>(i), lookup[in[i]]);
}

std::vector<uint32_t> LookupTable(const std::vector<uint32_t>& palette) {
    // With 256 entries any index byte has a colour, so the conversion needs no range check, even
    // when a picture uses indices beyond its palette.
    std::vector<uint32_t> table(256, kOpaque);
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), table.begin());
    return table;
}

bool ReadImagePixels(const DibImage& image, PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    const int width = image.Width();
    const int height = image.Height();
    if (format == PixelFormat::Argb32) {
        const std::vector<uint32_t> lookup = ImageLookup(image);
        for (int y = 0; y < height; ++y) ImageRowToArgb(image, y, lookup.data(), top + y * stride);
        return true;
    }
    // Its own format: the stored rows as they are, except that 32-bit rows carry
    // no alpha for the platform.
    if (format == PixelFormat::Rgb32) {
        for (int y = 0; y < height; ++y) Rgb32ToArgb(image.Row(y), width, top + y * stride);
        return true;
    }
    // The bits of a row rounded up to whole bytes, without the stored row's padding: 10 pixels of
    // 1 bit take 2 bytes, 5 pixels of 24 bits take 15. Nothing is converted here, so format has to
    // be the image's own.
    const size_t rowBytes = (static_cast<size_t>(width) * image.BitCount() + 7) / 8;
    for (int y = 0; y < height; ++y) std::memcpy(top + y * stride, image.Row(y), rowBytes);
    return true;
}

ArgbRows::ArgbRows(const Bitmap& bitmap) : bitmap_(bitmap) {
    width_ = bitmap.info.width;
    height_ = bitmap.info.height;
    // ok_ stays false on each early return, so callers must check Ok() before asking for rows. The
    // size is checked before the buffer sizes below are computed from it.
    if (!IsAcceptedPictureSize(width_, height_)) return;
    switch (bitmap.kind) {
        case Bitmap::Kind::Memory:
            hasAlpha_ = true;
            ok_ = true;
            return;
        case Bitmap::Kind::Image:
            // A 32-bit image needs no conversion, so scratch_ stays empty, and Row takes that as
            // the sign to hand out the stored row. hasAlpha_ stays false for images of every
            // depth.
            if (bitmap.image->BitCount() != 32) {
                lookup_ = ImageLookup(*bitmap.image);
                scratch_.resize(static_cast<size_t>(width_) * 4);
            }
            ok_ = true;
            return;
        case Bitmap::Kind::File: {
            const size_t bytes = static_cast<size_t>(width_) * 4 * static_cast<size_t>(height_);
            // A file is decoded whole here, not row by row. Running out of memory for its pixels
            // ends in Ok() being false instead of an exception.
            owned_.reset(new (std::nothrow) uint8_t[bytes]);
            if (!owned_) return;
            ok_ = ReadPixels(bitmap, PixelFormat::Argb32, owned_.get(),
                             static_cast<ptrdiff_t>(width_) * 4);
            const PixelFormat f = bitmap.info.format;
            // Judged by the format and palette, not by the pixels: an Argb32 file whose pixels are
            // all opaque still counts as having alpha. For indexed formats one palette entry with
            // alpha below 255 is enough.
            hasAlpha_ = f == PixelFormat::Argb32 || f == PixelFormat::PArgb32 ||
                        f == PixelFormat::Argb64 || f == PixelFormat::PArgb64 ||
                        f == PixelFormat::Argb1555 ||
                        std::any_of(bitmap.info.palette.begin(), bitmap.info.palette.end(),
                                    [](uint32_t c) { return (c >> 24) != 255; });
            return;
        }
    }
}

// y is not checked; it must lie between 0 and Height() - 1.
const uint8_t* ArgbRows::Row(int y) {
    switch (bitmap_.kind) {
        case Bitmap::Kind::Memory: return bitmap_.pixels.get() + y * bitmap_.stride;
        case Bitmap::Kind::File: return owned_.get() + static_cast<ptrdiff_t>(y) * width_ * 4;
        case Bitmap::Kind::Image:
            if (scratch_.empty()) return bitmap_.image->Row(y);
            // Each call overwrites the same scratch row, so a caller that needs two rows at once
            // must copy the first.
            ImageRowToArgb(*bitmap_.image, y, lookup_.data(), scratch_.data());
            return scratch_.data();
    }
    return nullptr;
}

}  // namespace kelto::platform
