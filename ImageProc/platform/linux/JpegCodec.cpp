// JPEG through libjpeg-turbo. Errors leave libjpeg by a long jump into the
// function that set up the jump; the decompressor and compressor are owned by
// objects of the callers, so they are destroyed on every path.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/linux/LinuxBitmap.h"

namespace kelto::platform {
namespace {

struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

// Warnings that scan data is missing or unreadable are failures: the decoder
// would otherwise make up the pixels it could not read (a scan that stops at a
// marker, the end of the data, a lost restart interval, a code that decodes to
// nothing, a refinement without the scan before it). Warnings that lose no pixels, such as bytes between a finished scan
// and the next marker, stay silent.
bool LosesScanData(int code) {
    switch (code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
            return true;
        default:
            return false;
    }
}

void OnMessage(j_common_ptr cinfo, int level) {
    if (level < 0 && LosesScanData(cinfo->err->msg_code)) OnError(cinfo);
}
void OnOutput(j_common_ptr) {}

void SetUpErrors(ErrorJump* errors) {
    jpeg_std_error(&errors->manager);
    errors->manager.error_exit = OnError;
    errors->manager.emit_message = OnMessage;
    errors->manager.output_message = OnOutput;
}

struct Decompressor {
    jpeg_decompress_struct cinfo{};
    ErrorJump errors{};
    bool created = false;
    ~Decompressor() {
        if (created) jpeg_destroy_decompress(&cinfo);
    }
};

bool StartWithJump(Decompressor& d, const uint8_t* data, size_t size) {
    SetUpErrors(&d.errors);
    d.cinfo.err = &d.errors.manager;
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    d.created = true;
    d.cinfo.mem->max_memory_to_use = kMaxCodecMemory;
    jpeg_mem_src(&d.cinfo, data, static_cast<unsigned long>(size));
    return jpeg_read_header(&d.cinfo, TRUE) == JPEG_HEADER_OK;
}

bool IsCmyk(const jpeg_decompress_struct& cinfo) {
    return cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
}

// (x + 127) / 255 for products of two bytes.
inline uint32_t Div255Round(uint32_t x) { return (x + 127) / 255; }

// Files with an Adobe marker store CMYK inverted (0 is full ink), which is how
// libjpeg writes them too; others store plain ink amounts.
void CmykRowToBgra(uint8_t* row, int width, bool inverted) {
    for (int i = 0; i < width; ++i) {
        uint8_t* p = row + 4 * i;
        uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        p[0] = static_cast<uint8_t>(Div255Round(y * k));
        p[1] = static_cast<uint8_t>(Div255Round(m * k));
        p[2] = static_cast<uint8_t>(Div255Round(c * k));
        p[3] = 255;
    }
}

bool ReadWithJump(Decompressor& d, PixelFormat format, uint8_t* top, ptrdiff_t stride) {
    if (setjmp(d.errors.jump)) return false;
    const bool cmyk = IsCmyk(d.cinfo);
    if (cmyk) {
        d.cinfo.out_color_space = JCS_CMYK;
    } else if (format == PixelFormat::Argb32) {
        d.cinfo.out_color_space = JCS_EXT_BGRA;
    } else if (format == PixelFormat::Rgb24) {
        d.cinfo.out_color_space = JCS_EXT_BGR;
    } else {
        d.cinfo.out_color_space = JCS_GRAYSCALE;
    }
    jpeg_start_decompress(&d.cinfo);
    const int width = static_cast<int>(d.cinfo.output_width);
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = top + static_cast<ptrdiff_t>(d.cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) return false;
        if (cmyk) CmykRowToBgra(row, width, d.cinfo.saw_Adobe_marker);
    }
    return true;
}

bool Matches(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool Probe(const uint8_t* data, size_t size, PictureInfo* info) {
    Decompressor d;
    if (!StartWithJump(d, data, size)) return false;
    if (d.cinfo.image_width > 0x7FFFFFFF || d.cinfo.image_height > 0x7FFFFFFF) return false;
    info->width = static_cast<int>(d.cinfo.image_width);
    info->height = static_cast<int>(d.cinfo.image_height);
    if (d.cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        info->format = PixelFormat::Indexed8;
        for (uint32_t g = 0; g < 256; ++g)
            info->palette.push_back(0xFF000000u | (g << 16) | (g << 8) | g);
    } else {
        info->format = IsCmyk(d.cinfo) ? PixelFormat::Rgb32 : PixelFormat::Rgb24;
    }
    return true;
}

bool Read(const uint8_t* data, size_t size, const PictureInfo& info, PixelFormat format,
          uint8_t* top, ptrdiff_t stride) {
    Decompressor d;
    if (!StartWithJump(d, data, size)) return false;
    if (static_cast<int64_t>(d.cinfo.image_width) != info.width ||
        static_cast<int64_t>(d.cinfo.image_height) != info.height)
        return false;
    return ReadWithJump(d, format, top, stride);
}

// Encoding: 24-bit colour at quality 90, straight from the 4-byte rows.

struct FileDestination {
    jpeg_destination_mgr manager;
    OutputFile* out;
    JOCTET buffer[64 * 1024];
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    if (!dest->out->Write(dest->buffer, sizeof dest->buffer)) OnError(j_common_ptr(cinfo));
    dest->manager.next_output_byte = dest->buffer;
    dest->manager.free_in_buffer = sizeof dest->buffer;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<FileDestination*>(cinfo->dest);
    const size_t used = sizeof dest->buffer - dest->manager.free_in_buffer;
    if (!dest->out->Write(dest->buffer, used)) OnError(j_common_ptr(cinfo));
}

struct Compressor {
    jpeg_compress_struct cinfo{};
    ErrorJump errors{};
    FileDestination destination{};
    bool created = false;
    ~Compressor() {
        if (created) jpeg_destroy_compress(&cinfo);
    }
};

bool EncodeWithJump(Compressor& c, ArgbRows& rows, OutputFile& out) {
    SetUpErrors(&c.errors);
    c.cinfo.err = &c.errors.manager;
    if (setjmp(c.errors.jump)) return false;
    jpeg_create_compress(&c.cinfo);
    c.created = true;
    c.destination.out = &out;
    c.destination.manager.init_destination = InitDestination;
    c.destination.manager.empty_output_buffer = EmptyBuffer;
    c.destination.manager.term_destination = TermDestination;
    c.cinfo.dest = &c.destination.manager;
    c.cinfo.image_width = static_cast<JDIMENSION>(rows.Width());
    c.cinfo.image_height = static_cast<JDIMENSION>(rows.Height());
    c.cinfo.input_components = 4;
    c.cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&c.cinfo);
    jpeg_set_quality(&c.cinfo, 90, TRUE);
    jpeg_start_compress(&c.cinfo, TRUE);
    while (c.cinfo.next_scanline < c.cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.Row(static_cast<int>(c.cinfo.next_scanline)));
        jpeg_write_scanlines(&c.cinfo, &row, 1);
    }
    jpeg_finish_compress(&c.cinfo);
    return true;
}

}  // namespace

const Decoder kJpegDecoder = {Matches, Probe, Read};

bool EncodeJpeg(ArgbRows& rows, OutputFile& out) {
    if (rows.Width() > JPEG_MAX_DIMENSION || rows.Height() > JPEG_MAX_DIMENSION) return false;
    Compressor c;
    return EncodeWithJump(c, rows, out);
}

}  // namespace kelto::platform
