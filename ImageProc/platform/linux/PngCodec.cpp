// PNG through libpng. libpng reports errors by a long jump back into the
// function that set it up; those functions hold no C++ objects, and the
// structures live in owners made by their callers, so every path releases them.
#include <png.h>

#include "platform/linux/LinuxBitmap.h"
#include "platform/linux/MemoryInput.h"

namespace kelto::platform {
namespace {

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
    auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
    // libpng expects exactly n bytes and this callback has no way to report fewer, so a short file
    // must end in png_error, which does not return.
    if (n > in->Left()) png_error(png, "truncated");
    in->ReadSome(out, n);
}

// The 1 makes the setjmp of the running function return nonzero, and that function then returns
// false. The message is dropped.
[[noreturn]] void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadStructs() {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    // Also runs when only part of the construction worked, so info is passed only if it was made.
    ~ReadStructs() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
    bool Ok() const { return png && info; }
};

void Prepare(png_structp png, MemoryInput* in) {
    png_set_read_fn(png, in, ReadFromMemory);
    // Lifts libpng's default limit of a million pixels a side to the largest side PNG allows.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
}

bool ProbeWithJump(ReadStructs& s, MemoryInput* in, PictureInfo* out) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    Prepare(s.png, in);
    // Reads the chunks up to the first image data, so palette and transparency are known without
    // decompressing a pixel.
    png_read_info(s.png, s.info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);

    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparentGrey = nullptr;
    const bool hasTrns = png_get_tRNS(s.png, s.info, &alphas, &alphaCount, &transparentGrey) != 0;

    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_colorp colours = nullptr;
        int count = 0;
        if (!png_get_PLTE(s.png, s.info, &colours, &count) || count <= 0) return false;
        for (int i = 0; i < count && i < 256; ++i) {
            // tRNS may list fewer alphas than there are colours, and the rest are opaque: with 3
            // alphas for 16 colours, entries 3 to 15 get 255.
            const uint32_t a = (hasTrns && alphas && i < alphaCount) ? alphas[i] : 255;
            out->palette.push_back((a << 24) | (uint32_t{colours[i].red} << 16) |
                                   (uint32_t{colours[i].green} << 8) | colours[i].blue);
        }
        // A depth of 2 is reported as Indexed4; Read repacks such rows with WidenTwoBitRow.
        out->format = depth == 1   ? PixelFormat::Indexed1
                      : depth == 8 ? PixelFormat::Indexed8
                                   : PixelFormat::Indexed4;
        return true;
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && depth <= 8) {
        // A grey ramp; the single transparent grey of tRNS gets alpha 0.
        const int levels = 1 << depth;
        // The stored grey levels serve as palette indices, so the ramp has one entry per level:
        // depth 2 gives 0, 85, 170 and 255.
        for (int i = 0; i < levels; ++i) {
            const uint32_t g = static_cast<uint32_t>(i * 255 / (levels - 1));
            const bool clear = hasTrns && transparentGrey && transparentGrey->gray == i;
            out->palette.push_back((clear ? 0u : 0xFF000000u) | (g << 16) | (g << 8) | g);
        }
        out->format = depth == 1   ? PixelFormat::Indexed1
                      : depth == 8 ? PixelFormat::Indexed8
                                   : PixelFormat::Indexed4;
        return true;
    }
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    // These formats tell the file's depth. They exceed 32 bits per pixel, so the pixels are read
    // as Argb32 and scaled to 8 bits a sample.
    if (depth == 16) {
        out->format = alpha ? PixelFormat::Argb64 : PixelFormat::Rgb48;
    } else {
        out->format = alpha || colourType != PNG_COLOR_TYPE_RGB ? PixelFormat::Argb32
                                                                : PixelFormat::Rgb24;
    }
    return true;
}

// Packs 2-bit indices (the start of the row) into 4-bit ones, from the end.
void WidenTwoBitRow(uint8_t* row, int width) {
    auto pixel = [row, width](int i) -> unsigned {
        return i < width ? (row[i / 4] >> ((3 - i % 4) * 2)) & 3u : 0u;
    };
    // Byte j takes pixels 2j and 2j + 1 from byte j / 2, so going down never overwrites pixels
    // still to be read. The row byte 0xE4 holds 3, 2, 1, 0 and becomes 0x32, 0x10. With an odd
    // width the last low half is 0.
    for (int j = (width + 1) / 2 - 1; j >= 0; --j)
        row[j] = static_cast<uint8_t>((pixel(2 * j) << 4) | pixel(2 * j + 1));
}

bool ReadWithJump(ReadStructs& s, MemoryInput* in, PixelFormat format, uint8_t* top,
                  ptrdiff_t stride, size_t rowBytes, bool* twoBit) {
    // The jump returns here, so this must be set before any libpng call that can fail, and in each
    // function anew, as the jump target has to be a function still running.
    if (setjmp(png_jmpbuf(s.png))) return false;
    Prepare(s.png, in);
    png_read_info(s.png, s.info);
    const int colourType = png_get_color_type(s.png, s.info);
    const int depth = png_get_bit_depth(s.png, s.info);
    const png_uint_32 height = png_get_image_height(s.png, s.info);
    // Each step applies to one kind of file, and together they bring all of them to 8-bit blue,
    // green, red, alpha. Adding alpha 255 affects only pictures that have none by then, so alpha
    // from the file or from tRNS is kept.
    if (format == PixelFormat::Argb32) {
        if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(s.png);
        if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(s.png);
        if (png_get_valid(s.png, s.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(s.png);
        if (depth == 16) png_set_scale_16(s.png);
        if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(s.png);
        png_set_bgr(s.png);
        png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    } else if (format == PixelFormat::Rgb24) {
        png_set_bgr(s.png);
    }
    *twoBit = format != PixelFormat::Argb32 && depth == 2;
    // One pass for a plain picture, seven for an interlaced one. Every pass goes over all rows and
    // adds its pixels to what earlier passes left there, so rows must stay untouched until the
    // last; that is why two-bit rows are widened only in Read. It must be called before
    // png_read_update_info.
    const int passes = png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    // The row size after the transformations, checked before libpng writes into the caller's rows.
    // Two-bit rows pass: 10 pixels take 3 bytes, while Indexed4 allows 5.
    if (png_get_rowbytes(s.png, s.info) > rowBytes) return false;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(s.png, top + static_cast<ptrdiff_t>(y) * stride, nullptr);
    return true;
}

bool Matches(const uint8_t* data, size_t size) {
    return size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    // Every call starts a new reader at byte 0, so Probe leaves nothing behind that Read depends
    // on.
    ReadStructs s;
    MemoryInput in{data, size, 0};
    return s.Ok() && ProbeWithJump(s, &in, info);
}

bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    ReadStructs s;
    MemoryInput in{data, size, 0};
    const size_t rowBytes = (static_cast<size_t>(info.width) * BitsPerPixel(format) + 7) / 8;
    bool twoBit = false;
    if (!s.Ok() || !ReadWithJump(s, &in, format, top, stride, rowBytes, &twoBit)) return false;
    if (twoBit)
        for (int y = 0; y < info.height; ++y) WidenTwoBitRow(top + y * stride, info.width);
    return true;
}

// Encoding.

void WriteToFile(png_structp png, png_bytep data, size_t n) {
    // A failed write jumps back to EncodeWithJump, which ends the encoding with false.
    if (!static_cast<OutputFile*>(png_get_io_ptr(png))->Write(data, n)) png_error(png, "write");
}
// Given because with a null function libpng would use its own flush, which takes the io pointer
// for a FILE.
void FlushNothing(png_structp) {}

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    WriteStructs() {
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (png) info = png_create_info_struct(png);
    }
    ~WriteStructs() { png_destroy_write_struct(&png, info ? &info : nullptr); }
    bool Ok() const { return png && info; }
};

bool EncodeWithJump(WriteStructs& s, ArgbRows& rows, OutputFile& out) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_write_fn(s.png, &out, WriteToFile, FlushNothing);
    const bool alpha = rows.HasAlpha();
    png_set_IHDR(s.png, s.info, static_cast<png_uint_32>(rows.Width()),
                 static_cast<png_uint_32>(rows.Height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header goes out before the transformations are set, as the filler goes by the colour
    // type recorded with it.
    png_write_info(s.png, s.info);
    png_set_bgr(s.png);
    // Rows are always 4 bytes a pixel; without alpha the fourth byte is dropped.
    if (!alpha) png_set_filler(s.png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < rows.Height(); ++y) png_write_row(s.png, rows.Row(y));
    // Writes the closing chunk. True means only that libpng handed over all its data; the target
    // changes once OutputFile::Commit succeeds.
    png_write_end(s.png, nullptr);
    return true;
}

}  // namespace

const Decoder kPngDecoder = {Matches, Probe, Read};

bool EncodePng(ArgbRows& rows, OutputFile& out) {
    WriteStructs s;
    return s.Ok() && EncodeWithJump(s, rows, out);
}

}  // namespace kelto::platform
